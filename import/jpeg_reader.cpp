// JPEG images through libjpeg: grey images as one value, colour (YCbCr or
// RGB) as red, green and blue, 8 bits a sample. A file that ends before its
// image does is refused rather than shown half grey.
#include <jerror.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <jpeglib.h>
}

#include "import/columns.h"

namespace {

struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void On_Error(j_common_ptr info) {
  JpegError *e = reinterpret_cast<JpegError *>(info->err);
  (*info->err->format_message)(info, e->message);
  longjmp(e->jump, 1);
}

// Warnings are ignored, except the one for data that ends too soon.
void On_Message(j_common_ptr info, int level) {
  if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) {
    JpegError *e = reinterpret_cast<JpegError *>(info->err);
    std::snprintf(e->message, sizeof e->message, "the file is truncated");
    longjmp(e->jump, 1);
  }
}

}  // namespace

bool Read_Jpeg(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
               ImportReport *report) {
  jpeg_decompress_struct info;
  JpegError error;
  std::memset(&info, 0, sizeof info);
  error.message[0] = '\0';
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = On_Error;
  error.manager.emit_message = On_Message;
  ColumnSet *set = new ColumnSet;  // outlives a jump; deleted on both paths
  JSAMPARRAY row = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    delete set;
    report->error = error.message[0] ? error.message : "the JPEG data is corrupt";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const long long pixels =
      Checked_Pixel_Count(info.image_width, info.image_height, options.max_pixels, report);
  int channels = 0;
  if (pixels >= 0) {
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
      info.out_color_space = JCS_GRAYSCALE;
      channels = 1;
    } else if (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) {
      info.out_color_space = JCS_RGB;
      channels = 3;
    } else {
      report->error = "JPEG images in CMYK or YCCK colours are not read";
    }
  }
  if (channels == 0 || !set->Allocate(Image_Columns(channels, COLUMN_INT32), pixels, report)) {
    jpeg_destroy_decompress(&info);
    delete set;
    return false;
  }
  jpeg_start_decompress(&info);
  const JDIMENSION width = info.output_width, height = info.output_height;
  row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                  width * info.output_components, 1);
  int32_t *out[3] = {set->Ints(2), channels == 3 ? set->Ints(3) : nullptr,
                     channels == 3 ? set->Ints(4) : nullptr};
  while (info.output_scanline < info.output_height) {
    const size_t base = static_cast<size_t>(info.output_scanline) * width;
    jpeg_read_scanlines(&info, row, 1);
    for (JDIMENSION x = 0; x < width; x++)
      for (int c = 0; c < channels; c++) out[c][base + x] = row[0][x * channels + c];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  Fill_Pixel_Positions(set, width, height);
  set->Finish(evd, report);
  delete set;
  return true;
}
