/*
 * Encodes raw samples as PNG, TIFF and JPEG through libpng, libtiff and libjpeg. PNG and JPEG are
 * built in memory and returned as byte strings, while a TIFF goes straight to the given path. The
 * encoders share no state, and each sets the header fields before it writes any row. Samples are
 * read through computed offsets without a bounds check, so the caller must pass as many bytes as
 * the sizes imply.
 */
#include "import/image_fixtures.h"

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern "C" {
#include <jpeglib.h>
}

namespace {

// libpng hands over each piece of output here; the io pointer is the string given to
// png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<char *>(data), length);
}
// Does nothing, but has to exist: given a null flush function libpng falls back to its stdio one,
// which would take the string for a FILE.
void Flush(png_structp) {}

}  // namespace

std::string Make_Png(int width, int height, int color_type, int bit_depth,
                     const std::vector<uint8_t> &rows, const std::vector<uint8_t> &palette,
                     bool interlaced) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write failed");
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, width, height, bit_depth, color_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  // Only whole triples count: 7 bytes give 2 colours. Adding to i, not subtracting from the size,
  // keeps an empty palette from wrapping around.
  for (size_t i = 0; i + 2 < palette.size(); i += 3)
    colours.push_back({palette[i], palette[i + 1], palette[i + 2]});
  if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_write_info(png, info);
  // Asked of libpng after the header is set, so it includes the packing: 10 grey pixels of 1 bit
  // take 2 bytes.
  const size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> pointers;
  // libpng needs every row at once, since Adam7 goes over the image in several passes.
  for (int y = 0; y < height; y++)
    pointers.push_back(const_cast<png_bytep>(rows.data() + y * row_bytes));
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void Write_Tiff(const std::string &path, const std::vector<TiffPage> &pages, bool big,
                bool big_endian) {
  // "8" asks libtiff for BigTIFF, "b" or "l" for the byte order: both flags give "w8b", neither
  // gives "wl".
  const std::string mode = std::string("w") + (big ? "8" : "") + (big_endian ? "b" : "l");
  TIFF *tif = TIFFOpen(path.c_str(), mode.c_str());
  if (!tif) throw std::runtime_error("tiff open failed");
  for (const TiffPage &p : pages) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.spp);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, p.format);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 p.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // With 2 or 4 samples the last one is declared as alpha, not multiplied into the colours.
    if (p.spp == 4 || p.spp == 2) {
      uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const int per_pixel = p.separate ? 1 : p.spp;
    const int planes = p.separate ? p.spp : 1;
    // Rounded up to whole bytes. Five RGB pixels of 8 bits take 15 bytes together, or 5 in each of
    // 3 separate planes.
    const size_t row_bytes = (static_cast<size_t>(p.width) * per_pixel * p.bps + 7) / 8;
    const size_t plane_bytes = row_bytes * p.height;
    if (p.tiled) {
      TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
      TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
      // Tiles are filled by whole pixels, so per_pixel * bps must be a multiple of 8.
      const size_t bytes_per_pixel = per_pixel * p.bps / 8;
      std::vector<uint8_t> tile(TIFFTileSize(tif));
      for (int plane = 0; plane < planes; plane++)
        for (int y0 = 0; y0 < p.height; y0 += 16)
          for (int x0 = 0; x0 < p.width; x0 += 16) {
            // Tiles at the right and bottom edges are padded with zeros: at width 20 the second
            // tile holds 4 image columns.
            std::fill(tile.begin(), tile.end(), 0);
            for (int y = y0; y < p.height && y < y0 + 16; y++)
              for (int x = x0; x < p.width && x < x0 + 16; x++)
                for (size_t b = 0; b < bytes_per_pixel; b++)
                  tile[((y - y0) * 16 + (x - x0)) * bytes_per_pixel + b] =
                      p.samples[plane * plane_bytes + y * row_bytes + x * bytes_per_pixel + b];
            TIFFWriteTile(tif, tile.data(), x0, y0, 0, plane);
          }
    } else {
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
      // A copy of each row: libtiff swaps the bytes of the row it writes
      // into the file's order in place.
      std::vector<uint8_t> row(row_bytes);
      for (int plane = 0; plane < planes; plane++)
        for (int y = 0; y < p.height; y++) {
          const uint8_t *samples = p.samples.data() + plane * plane_bytes + y * row_bytes;
          std::copy(samples, samples + row_bytes, row.begin());
          TIFFWriteScanline(tif, row.data(), y, plane);
        }
    }
    // Ends this page; the fields set next belong to a new one.
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

std::string Make_Jpeg(int width, int height, int components, const std::vector<uint8_t> &samples,
                      const JpegCoding &coding) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer with malloc and may replace it as it grows; pointer and size are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Reads in_color_space and overwrites the coding parameters, so it stands between the two groups
  // of settings.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  info.optimize_coding = coding.optimized || coding.progressive;
  if (coding.restarts) info.restart_in_rows = 1;
  // Scan 0: every component's DC coefficients; then one scan of AC
  // coefficients per component.
  std::vector<jpeg_scan_info> scans(1 + components);
  // The vector's entries start zeroed, so scan 0 keeps Ss = Se = 0, the DC coefficient alone. RGB
  // gives 4 scans. libjpeg keeps only a pointer to them, so the vector must outlive the
  // compression.
  if (coding.progressive) {
    scans[0].comps_in_scan = components;
    for (int c = 0; c < components; c++) {
      scans[0].component_index[c] = c;
      scans[1 + c].comps_in_scan = 1;
      scans[1 + c].component_index[0] = c;
      scans[1 + c].Ss = 1;
      scans[1 + c].Se = 63;
    }
    info.scan_info = scans.data();
    info.num_scans = 1 + components;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char *>(buffer), size);
  std::free(buffer);
  return out;
}
