#include "documents/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstring>

bool Write_Png(FILE *stream, const RgbPicture &picture) {
  if (picture.rgb.size() != size_t(std::max(picture.width, 0)) * std::max(picture.height, 0) * 3)
    return false;
  return Write_Png(stream, picture.width, picture.height, picture.rgb.data());
}

bool Write_Png(FILE *stream, int width, int height, const unsigned char *rgb) {
  if (!stream || width <= 0 || height <= 0 || !rgb) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The fast zlib settings: a canvas picture is mostly flat colour, which
  // they still pack well, and the default settings took longer than
  // drawing a million points.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const bool written = png_image_write_to_stdio(&image, stream, 0, rgb, 0, nullptr) != 0;
  png_image_free(&image);
  return written && std::fflush(stream) == 0 && !std::ferror(stream);
}
