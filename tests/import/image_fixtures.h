// Small images written in the tests with the same libraries the readers use.
#ifndef REDUDUV_TESTS_IMPORT_IMAGE_FIXTURES_H
#define REDUDUV_TESTS_IMPORT_IMAGE_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

// A PNG of the given colour type and bit depth; rows holds the packed rows
// as libpng takes them (16-bit samples big-endian). palette: RGB triples.
std::string Make_Png(int width, int height, int color_type, int bit_depth,
                     const std::vector<uint8_t> &rows, const std::vector<uint8_t> &palette = {},
                     bool interlaced = false);

struct TiffPage {
  int width, height, spp, bps, format, photometric;
  bool separate = false;         // planar configuration 2
  bool tiled = false;            // 16 x 16 tiles
  std::vector<uint8_t> samples;  // native order, contiguous (or plane after plane)
};
// Writes a TIFF (BigTIFF when big; big-endian when big_endian) of the pages
// into path.
void Write_Tiff(const std::string &path, const std::vector<TiffPage> &pages, bool big = false,
                bool big_endian = false);

// How a JPEG fixture is coded: baseline with the standard Huffman tables by
// default; optimized tables (the fewest bits a sequential file can take);
// progressive in two scans per component (all DC coefficients, then all AC
// ones, so that a run of blank blocks costs next to nothing); a restart
// marker after every row of blocks.
struct JpegCoding {
  bool optimized = false;
  bool progressive = false;
  bool restarts = false;
};

// A JPEG of grey (components 1) or RGB samples, quality 95 (colour as
// YCbCr with 2 x 2 subsampled chroma).
std::string Make_Jpeg(int width, int height, int components, const std::vector<uint8_t> &samples,
                      const JpegCoding &coding = JpegCoding());

#endif
