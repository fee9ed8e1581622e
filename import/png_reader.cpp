// PNG images through libpng: grey or colour, 1 to 16 bits, with the samples'
// own values (no gamma or scaling; 1-bit pixels read as 0/1, a palette as
// its colours). Alpha is dropped.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "import/columns.h"

namespace {

struct PngSource {
  const unsigned char *data;
  size_t size;
  size_t offset;
  char message[200];
};

void Read_Bytes(png_structp png, png_bytep out, png_size_t length) {
  PngSource *source = static_cast<PngSource *>(png_get_io_ptr(png));
  if (length > source->size - source->offset) {
    std::snprintf(source->message, sizeof source->message, "the file is truncated");
    png_longjmp(png, 1);
  }
  std::memcpy(out, source->data + source->offset, length);
  source->offset += length;
}

void On_Error(png_structp png, png_const_charp message) {
  PngSource *source = static_cast<PngSource *>(png_get_error_ptr(png));
  if (source->message[0] == '\0')
    std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

void On_Warning(png_structp, png_const_charp) {}

// Everything the jump back from libpng may leave behind lives here, not in
// objects with destructors.
struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep row = nullptr;
  ~PngState() {
    png_free(png, row);
    png_destroy_read_struct(&png, &info, nullptr);
  }
};

}  // namespace

bool Read_Png(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
              ImportReport *report) {
  PngSource source{data, size, 0, ""};
  PngState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, On_Error, On_Warning);
  if (!state.png) {
    report->error = "libpng could not start";
    return false;
  }
  state.info = png_create_info_struct(state.png);
  if (!state.info) {
    report->error = "libpng could not start";
    return false;
  }
  ColumnSet *set = new ColumnSet;  // outlives a jump; deleted on both paths
  if (setjmp(png_jmpbuf(state.png))) {
    delete set;
    report->error = source.message[0] ? source.message : "the PNG data is corrupt";
    return false;
  }
  png_set_read_fn(state.png, &source, Read_Bytes);
  png_set_user_limits(state.png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(state.png, 64u << 20);
  png_read_info(state.png, state.info);
  const png_uint_32 width = png_get_image_width(state.png, state.info);
  const png_uint_32 height = png_get_image_height(state.png, state.info);
  const int color_type = png_get_color_type(state.png, state.info);
  const int bit_depth = png_get_bit_depth(state.png, state.info);
  const long long pixels = Checked_Pixel_Count(width, height, options.max_pixels, report);
  if (pixels < 0) {
    delete set;
    return false;
  }
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(state.png);
  if (bit_depth < 8) png_set_packing(state.png);  // one byte per sample, values kept
  if (color_type & PNG_COLOR_MASK_ALPHA) {
    png_set_strip_alpha(state.png);
    report->notes.push_back("the alpha channel is dropped");
  } else if (png_get_valid(state.png, state.info, PNG_INFO_tRNS)) {
    // A palette's transparency becomes an alpha channel when the palette is
    // expanded: dropped too.
    png_set_strip_alpha(state.png);
    report->notes.push_back("the transparency is dropped");
  }
  const int passes = png_set_interlace_handling(state.png);
  png_read_update_info(state.png, state.info);
  const int channels = png_get_channels(state.png, state.info);
  const int depth = png_get_bit_depth(state.png, state.info);
  if (channels != 1 && channels != 3) {
    delete set;
    report->error = "PNG pixels of " + std::to_string(channels) + " channels are not read";
    return false;
  }
  if (!set->Allocate(Image_Columns(channels, COLUMN_INT32), pixels, report)) {
    delete set;
    return false;
  }
  const size_t row_bytes = png_get_rowbytes(state.png, state.info);
  state.row = static_cast<png_bytep>(png_malloc(state.png, row_bytes));
  int32_t *out[3] = {set->Ints(2), channels == 3 ? set->Ints(3) : nullptr,
                     channels == 3 ? set->Ints(4) : nullptr};
  // Interlaced images are read whole by every pass: each pass updates the
  // row it is given, so the rows are kept in the dataset and handed back.
  for (int pass = 0; pass < passes; pass++) {
    for (png_uint_32 y = 0; y < height; y++) {
      const size_t base = static_cast<size_t>(y) * width;
      if (pass > 0) {
        for (png_uint_32 x = 0; x < width; x++)
          for (int c = 0; c < channels; c++) {
            const int32_t v = out[c][base + x];
            if (depth == 16) {
              state.row[(x * channels + c) * 2] = static_cast<png_byte>(v >> 8);
              state.row[(x * channels + c) * 2 + 1] = static_cast<png_byte>(v);
            } else {
              state.row[x * channels + c] = static_cast<png_byte>(v);
            }
          }
      }
      png_read_row(state.png, state.row, nullptr);
      for (png_uint_32 x = 0; x < width; x++)
        for (int c = 0; c < channels; c++) {
          const size_t i = static_cast<size_t>(x) * channels + c;
          out[c][base + x] =
              depth == 16 ? (state.row[2 * i] << 8) | state.row[2 * i + 1] : state.row[i];
        }
    }
  }
  png_read_end(state.png, nullptr);
  Fill_Pixel_Positions(set, width, height);
  set->Finish(evd, report);
  delete set;
  return true;
}
