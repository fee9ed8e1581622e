/*
 * Decodes a PNG with libpng's simplified API; width and height stay 0 unless every pixel was read.
 */
#include "support/png_pixels.h"

#include <png.h>

#include <cstring>

PngPixels Read_Png_Pixels(const std::string &path) {
  PngPixels picture;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // Set before PNG_IMAGE_SIZE, which derives the byte count from it: 4 by 2 pixels take 24.
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    picture.rgb.clear();
    return picture;
  }
  picture.width = int(image.width);
  picture.height = int(image.height);
  return picture;
}
