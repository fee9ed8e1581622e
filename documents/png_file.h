// Pictures as PNG files: 8-bit RGB, no alpha, written with libpng.
#ifndef REDUDUV_DOCUMENTS_PNG_FILE_H
#define REDUDUV_DOCUMENTS_PNG_FILE_H

#include <cstdio>
#include <vector>

struct RgbPicture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel
};

// Writes picture to stream as a PNG. False when libpng refused or the stream
// reported an error.
bool Write_Png(FILE *stream, const RgbPicture &picture);

// The same for the width x height pixels at rgb, rows from the top, three
// bytes a pixel.
bool Write_Png(FILE *stream, int width, int height, const unsigned char *rgb);

#endif
