// JPEG images through libjpeg: grey images as one value, colour (YCbCr or
// RGB) as red, green and blue, 8 bits a sample. A file whose image data is
// cut short, damaged or fewer than its frame claims is refused rather than
// shown with grey or garbage in place of the lost pixels.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <jpeglib.h>
}
// After jpeglib.h: the library's configuration says which messages it has.
#include <jerror.h>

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

// The warnings after which libjpeg goes on with pixels it did not read:
// grey where the data ended (a marker met inside the scan), or whatever a
// damaged stretch of the scan decodes to.
bool Means_Lost_Pixels(int code) {
#if JPEG_LIB_VERSION >= 70 || defined(D_ARITH_CODING_SUPPORTED)
  if (code == JWRN_ARITH_BAD_CODE) return true;
#endif
  return code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC ||
         code == JWRN_NOT_SEQUENTIAL;
}

// Warnings that mean lost pixels end the read with libjpeg's own words; the
// end of the data, with plainer ones. The others (extraneous bytes between
// markers, a damaged ICC profile, ...) come with many ordinary camera files
// whose pixels are whole, and are passed over.
void On_Message(j_common_ptr info, int level) {
  if (level != -1) return;
  JpegError *e = reinterpret_cast<JpegError *>(info->err);
  const int code = info->err->msg_code;
  if (code == JWRN_JPEG_EOF) {
    std::snprintf(e->message, sizeof e->message, "the file is truncated");
    longjmp(e->jump, 1);
  }
  if (Means_Lost_Pixels(code)) {
    (*info->err->format_message)(info, e->message);
    longjmp(e->jump, 1);
  }
}

// The least a sequential Huffman-coded frame's data can take: every 8 x 8
// block of every component is at least a DC code and an end-of-block code,
// one bit or more each. (A progressive or arithmetic-coded file can code a
// run of blank blocks in fewer bits, and is not bounded this way.) In bytes,
// after jpeg_read_header has laid out the components; 0 for the others.
unsigned long long Least_Data_Bytes(const jpeg_decompress_struct &info) {
  if (info.progressive_mode || info.arith_code) return 0;
  unsigned long long blocks = 0;
  for (int c = 0; c < info.num_components; c++)
    blocks += static_cast<unsigned long long>(info.comp_info[c].width_in_blocks) *
              info.comp_info[c].height_in_blocks;
  return blocks * 2 / 8;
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
  const unsigned long long least_bytes = Least_Data_Bytes(info);
  int channels = 0;
  if (pixels >= 0 && least_bytes > size) {
    // A frame that claims more pixels than the file holds data for: refused
    // before its columns are allocated.
    report->error = "its frame of " + std::to_string(info.image_width) + " x " +
                    std::to_string(info.image_height) + " pixels needs at least " +
                    std::to_string(least_bytes) + " bytes of image data; the file holds " +
                    std::to_string(size);
  } else if (pixels >= 0) {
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
