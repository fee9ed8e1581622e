// PNG files read back as 8-bit RGB, for comparing pictures pixel by pixel.
#ifndef REDUDUV_TESTS_SUPPORT_PNG_PIXELS_H
#define REDUDUV_TESTS_SUPPORT_PNG_PIXELS_H

#include <string>
#include <vector>

struct PngPixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel; empty: unreadable
};

// The picture at path, whatever its colour type, as RGB. An unreadable file
// gives an empty picture.
PngPixels Read_Png_Pixels(const std::string &path);

#endif
