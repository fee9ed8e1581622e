#include "documents/png_file.h"

#include <png.h>

#include <cstring>

bool Write_Png(FILE *stream, const RgbPicture &picture) {
  if (!stream || picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * picture.height * 3)
    return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // The fast zlib settings: a canvas picture is mostly flat colour, which
  // they still pack well, and the default settings took longer than
  // drawing a million points.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const bool written =
      png_image_write_to_stdio(&image, stream, 0, picture.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written && std::fflush(stream) == 0 && !std::ferror(stream);
}
