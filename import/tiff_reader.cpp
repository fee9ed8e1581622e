// TIFF and BigTIFF images through libtiff: grey or RGB, 1 to 32 bits of
// unsigned or signed integers, 32- and 64-bit floating point, in strips or
// tiles, either planar configuration; palette images as their colours. The
// samples keep their stored values. A multi-page file shows one page.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "import/columns.h"
#include "import/image_rows.h"
#include "import/samples.h"

namespace {

// libtiff reads through the source, a block at a time as it needs them:
// the file is neither held whole nor mapped.
struct TiffSource {
  // Borrowed, not owned: Close_Proc leaves it alone, and it must outlive the TIFF handle.
  ByteSource *source;
  // The read position libtiff sees. Read_Proc advances it and Seek_Proc sets it; it may lie past
  // the end of the source.
  toff_t offset;
  // The first message libtiff reported, or empty while there is none; Fail appends it to the
  // importer's own reason.
  std::string error;
};

// Clips the request to what is left: at offset 900 of a 1000-byte source, a request for 4096 bytes
// gives 100. At or past the end, or when the source yields nothing, it returns 0, which libtiff
// takes as a short read.
tmsize_t Read_Proc(thandle_t handle, void *out, tmsize_t length) {
  TiffSource *s = static_cast<TiffSource *>(handle);
  const size_t size = s->source->Size();
  if (length <= 0 || s->offset >= size) return 0;
  const size_t n = std::min(static_cast<size_t>(length), static_cast<size_t>(size - s->offset));
  unsigned char *buffer = static_cast<unsigned char *>(out);
  const unsigned char *bytes = s->source->Bytes(s->offset, n, buffer);
  if (!bytes) return 0;
  // Bytes may answer with a pointer to memory other than the buffer it was handed; libtiff looks
  // only in its own buffer, so the data is copied there in that case.
  if (bytes != buffer) std::memcpy(buffer, bytes, n);
  s->offset += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t Write_Proc(thandle_t, void *, tmsize_t) { return -1; }
// toff_t is unsigned, so a backward move from the current position or the end arrives as a huge
// offset, and the addition wraps round to the right place. The position isn't checked against the
// size here; Read_Proc does that.
toff_t Seek_Proc(thandle_t handle, toff_t offset, int whence) {
  TiffSource *s = static_cast<TiffSource *>(handle);
  if (whence == SEEK_CUR)
    offset += s->offset;
  else if (whence == SEEK_END)
    offset += s->source->Size();
  s->offset = offset;
  return offset;
}
int Close_Proc(thandle_t) { return 0; }
toff_t Size_Proc(thandle_t handle) { return static_cast<TiffSource *>(handle)->source->Size(); }
// Returning 0 says that no mapping is available, so libtiff keeps to Read_Proc.
int Map_Proc(thandle_t, void **, toff_t *) { return 0; }
void Unmap_Proc(thandle_t, void *, toff_t) {}

// Keeps only the first error, since later ones tend to be consequences of it. The text is cut to
// 299 characters. The nonzero result tells libtiff the message is handled, so its global handler
// doesn't print it as well.
int On_Error(TIFF *, void *user_data, const char *, const char *format, va_list args) {
  TiffSource *s = static_cast<TiffSource *>(user_data);
  if (s->error.empty()) {
    char text[300];
    std::vsnprintf(text, sizeof text, format, args);
    s->error = text;
  }
  return 1;
}
int On_Warning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

// Closes the file and frees the options on every way out of Read_Tiff, including the early
// failures where one or both are still null.
struct TiffHandle {
  TIFF *tif = nullptr;
  TIFFOpenOptions *options = nullptr;
  ~TiffHandle() {
    if (tif) TIFFClose(tif);
    if (options) TIFFOpenOptionsFree(options);
  }
};

// The page's tags as Read_Tiff settles them. Once the checks there have passed, the other
// functions rely on channels being 1 or 3 and on the bit depth and format being a pair that Sample
// can decode.
struct Layout {
  uint32_t width, height;
  uint16_t spp, bps, format, planar, photometric;
  int channels;  // 1 grey or 3 colour, as the dataset holds them
  bool palette;
  // One table each for red, green and blue, set only for palette images. The memory belongs to
  // libtiff, so it is valid only while the handle is open on this page.
  uint16_t *colormap[3];
};

// Sample i of a row of packed samples.
double Sample(const unsigned char *row, size_t i, const Layout &l) {
  switch (l.bps) {
    case 8:
      return l.format == SAMPLEFORMAT_INT ? static_cast<int8_t>(row[i]) : row[i];
    case 16: {
      // Copied out with memcpy because a row is a plain byte buffer with no promise of alignment.
      // libtiff has already put the bytes into the machine's order.
      uint16_t v;
      std::memcpy(&v, row + 2 * i, 2);
      return l.format == SAMPLEFORMAT_INT ? static_cast<int16_t>(v) : v;
    }
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + 4 * i, 4);
      if (l.format == SAMPLEFORMAT_IEEEFP) {
        float f;
        std::memcpy(&f, &v, 4);
        return f;
      }
      // Each arm as a double: the conditional of int32_t and uint32_t would
      // be uint32_t, turning every negative sample into a huge one.
      return l.format == SAMPLEFORMAT_INT ? static_cast<double>(static_cast<int32_t>(v))
                                          : static_cast<double>(v);
    }
    case 64: {
      uint64_t v;
      std::memcpy(&v, row + 8 * i, 8);
      if (l.format == SAMPLEFORMAT_IEEEFP) {
        double d;
        std::memcpy(&d, &v, 8);
        return d;
      }
      return l.format == SAMPLEFORMAT_INT ? static_cast<double>(static_cast<int64_t>(v))
                                          : static_cast<double>(v);
    }
    default: {  // 1, 2 or 4 bits, the first sample in the high bits
      // With 2-bit samples, sample 5 starts at bit 10: byte 1, bit 2 within it, so the shift is 8
      // - 2 - 2 = 4 and the mask is 3. Samples of 1, 2 or 4 bits never straddle two bytes, so one
      // byte is enough.
      const size_t bit = i * l.bps;
      const unsigned shift = 8 - l.bps - static_cast<unsigned>(bit % 8);
      const unsigned v = (row[bit / 8] >> shift) & ((1u << l.bps) - 1);
      // Sign extension by hand: the 4-bit value 13 has its top bit set and becomes 13 - 16 = -3.
      // The subtraction is done in double, as unsigned arithmetic would wrap.
      if (l.format == SAMPLEFORMAT_INT && (v >> (l.bps - 1)))
        return static_cast<double>(v) - (1u << l.bps);
      return v;
    }
  }
}

// Chooses the narrowest column that holds the samples. Palette colours are 16-bit table entries,
// so int32 is enough whatever the index depth. Unsigned 32-bit samples reach 4294967295, past
// int32, and go with the 64-bit integers into wide columns, which hold doubles.
ColumnKind Kind_Of(const Layout &l) {
  if (l.palette) return COLUMN_INT32;
  if (l.format == SAMPLEFORMAT_IEEEFP) return l.bps == 32 ? COLUMN_FLOAT : COLUMN_DOUBLE;
  if (l.bps < 32 || (l.bps == 32 && l.format == SAMPLEFORMAT_INT)) return COLUMN_INT32;
  return COLUMN_WIDE;
}

// Stores decoded samples one at a time, for layouts that have no quicker path. It keeps a
// reference to the Layout and raw column pointers, so both the Layout and the ColumnSet must
// outlive it, and the set must be allocated first.
class Writer {
 public:
  // Channel c lives in column 2 + c, here and in the other code that fills channels. Exactly one
  // of the three pointers is set for each channel, and Put picks its conversion by which one that
  // is.
  Writer(ColumnSet *set, const Layout &l) : l_(l), kind_(Kind_Of(l)) {
    for (int c = 0; c < l.channels; c++) {
      ints_[c] = kind_ == COLUMN_INT32 ? set->Ints(2 + c) : nullptr;
      floats_[c] = kind_ == COLUMN_FLOAT ? set->Floats(2 + c) : nullptr;
      wide_[c] = kind_ == COLUMN_WIDE || kind_ == COLUMN_DOUBLE ? set->Wide(2 + c) : nullptr;
    }
  }
  // Sample `sample` (of spp) of pixel p has the value v.
  void Put(size_t p, int sample, double v) {
    // A palette image has one sample per pixel, an index, and this single call fills all three
    // colour channels from it. With 8 bits each table has 256 entries.
    if (l_.palette) {
      const size_t index = static_cast<size_t>(v);
      const size_t colours = size_t{1} << l_.bps;
      for (int c = 0; c < 3; c++) ints_[c][p] = index < colours ? l_.colormap[c][index] : 0;
      return;
    }
    // Drops alpha and other extra samples. In separate planes the caller passes the plane number
    // as the sample, so whole extra planes are dropped here too.
    if (sample >= l_.channels) return;
    if (ints_[sample])
      ints_[sample][p] = static_cast<int32_t>(v);
    else if (floats_[sample])
      floats_[sample][p] = static_cast<float>(v);
    else
      wide_[sample][p] = v;
  }

 private:
  const Layout &l_;
  ColumnKind kind_;
  int32_t *ints_[3] = {};
  float *floats_[3] = {};
  double *wide_[3] = {};
};

// A row of 8- or 16-bit integer samples, pixel after pixel, straight into the
// channels' columns: the common grey and colour images, without converting
// each sample through a double.
template <typename T>
void Put_Integer_Row(const unsigned char *row, const Layout &l, size_t base, ColumnSet *set) {
  // Goes through the row once per channel, stepping over spp samples each time, so extra samples
  // are skipped. In 16-bit RGBA, channel 1 of pixel 2 is at byte (2 * 4 + 1) * 2 = 18. T carries
  // the signedness, and the columns must be int32 ones, which Kind_Of ensures for these depths.
  for (int c = 0; c < l.channels; c++) {
    int32_t *out = set->Ints(2 + c) + base;
    for (uint32_t x = 0; x < l.width; x++) {
      T v;
      std::memcpy(&v, row + (static_cast<size_t>(x) * l.spp + c) * sizeof(T), sizeof(T));
      out[x] = v;
    }
  }
}

// Whether rows of this layout go through Put_Integer_Row.
bool Has_Integer_Rows(const Layout &l, int planes) {
  // One plane is required because Put_Integer_Row steps by spp; a palette needs the look-up in
  // Writer::Put instead.
  return planes == 1 && !l.palette && (l.bps == 8 || l.bps == 16) &&
         (l.format == SAMPLEFORMAT_UINT || l.format == SAMPLEFORMAT_INT);
}

// The strips of an uncompressed image of whole-byte samples in one plane,
// as runs of rows that Fill_Image_Rows reads straight from the source with
// the sample type that keeps each value as libtiff gives it. False for any
// other image, and for strips shorter than their rows or beyond the end of
// the file: libtiff reads those, and says what is wrong with them.
bool Plain_Strips(TIFF *tif, const Layout &l, int planes, size_t file_size,
                  std::vector<RowRun> *runs, SampleType *type) {
  uint16_t compression = COMPRESSION_NONE, fill_order = FILLORDER_MSB2LSB;
  uint32_t rows_per_strip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fill_order);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
  // Each condition rules out bytes that differ from the samples themselves: compressed data,
  // reversed bit order, packed or indexed samples, or channels kept apart. A zero row count would
  // also keep the loop below from advancing.
  if (TIFFIsTiled(tif) || compression != COMPRESSION_NONE || fill_order != FILLORDER_MSB2LSB ||
      planes != 1 || l.palette || l.bps % 8 != 0 || rows_per_strip == 0)
    return false;
  type->kind = l.format == SAMPLEFORMAT_IEEEFP ? 'f' : l.format == SAMPLEFORMAT_INT ? 'i' : 'u';
  type->size = l.bps / 8;
  // Single bytes have no order, so only wider samples are swapped.
  type->swap = TIFFIsByteSwapped(tif) && type->size > 1;
  const size_t row_bytes = static_cast<size_t>(l.width) * l.spp * type->size;
  const uint32_t strips = TIFFNumberOfStrips(tif);
  runs->clear();
  // A height of 100 with 40 rows per strip gives runs starting at rows 0, 40 and 80, the last one
  // cut to 20 rows. After a false result the runs may be partly filled and must not be used.
  for (uint32_t strip = 0, row = 0; row < l.height; strip++, row += rows_per_strip) {
    if (strip >= strips) return false;
    const size_t rows = std::min(rows_per_strip, l.height - row);
    const uint64_t offset = TIFFGetStrileOffset(tif, strip);
    const uint64_t length = TIFFGetStrileByteCount(tif, strip);
    // The offset is compared first so that the subtraction can't go below zero; adding offset and
    // length instead could overflow on a damaged file.
    if (length < rows * row_bytes || offset > file_size || rows * row_bytes > file_size - offset)
      return false;
    runs->push_back({static_cast<size_t>(offset), row, rows});
    // Leaves before row is advanced past the height. A file without the rows-per-strip tag gets
    // the default of 4294967295, and adding that to row could wrap and keep the loop going.
    if (rows_per_strip >= l.height - row) break;
  }
  return true;
}

bool Fail(ImportReport *report, const TiffSource &source, const std::string &why) {
  report->error = source.error.empty() ? why : why + ": " + source.error;
  return false;
}

}  // namespace

bool Read_Tiff(ByteSource *bytes, const ImportOptions &options, EVD *evd, ImportReport *report) {
  // Declared before the handle so that it is destroyed after it: the callbacks still use the
  // source while TIFFClose runs.
  TiffSource source{bytes, 0, ""};
  TiffHandle h;
  h.options = TIFFOpenOptionsAlloc();
  if (!h.options) return Fail(report, source, "libtiff could not start");
  // A single allocation inside libtiff may take at most 512 MiB, so a damaged tag can't make it
  // ask for far more.
  TIFFOpenOptionsSetMaxSingleMemAlloc(h.options, tmsize_t{512} << 20);
  TIFFOpenOptionsSetErrorHandlerExtR(h.options, On_Error, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(h.options, On_Warning, &source);
  // In the mode, r opens for reading and m turns memory mapping off.
  h.tif = TIFFClientOpenExt("tiff", "rm", &source, Read_Proc, Write_Proc, Seek_Proc, Close_Proc,
                            Size_Proc, Map_Proc, Unmap_Proc, h.options);
  if (!h.tif) return Fail(report, source, "not a readable TIFF file");

  const tdir_t pages = TIFFNumberOfDirectories(h.tif);
  // Pages count from 1 for the user and from 0 for libtiff. The test for less than 1 comes first,
  // so the cast to unsigned never sees a negative number.
  if (options.page < 1 || static_cast<unsigned>(options.page) > pages) {
    report->error = "it has " + std::to_string(pages) + (pages == 1 ? " page" : " pages") +
                    ", no page " + std::to_string(options.page);
    return false;
  }
  if (!TIFFSetDirectory(h.tif, static_cast<tdir_t>(options.page - 1)))
    return Fail(report, source, "can't read page " + std::to_string(options.page));
  if (pages > 1)
    report->notes.push_back("a TIFF of " + std::to_string(pages) + " pages: this is page " +
                            std::to_string(options.page) + " (--page K picks another)");

  // Zeroed, so a missing width or height tag leaves 0 for the pixel count check to judge.
  Layout l{};
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(h.tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
  TIFFGetFieldDefaulted(h.tif, TIFFTAG_BITSPERSAMPLE, &l.bps);
  TIFFGetFieldDefaulted(h.tif, TIFFTAG_SAMPLEFORMAT, &l.format);
  TIFFGetFieldDefaulted(h.tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(h.tif, TIFFTAG_COMPRESSION, &compression);
  // This tag has no default in libtiff, so a missing one is guessed from the sample count: three
  // or more mean RGB, fewer mean grey.
  if (!TIFFGetField(h.tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
    l.photometric = l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  // The JPEG codec converts to RGB itself when asked. This has to come before any tile or scanline
  // size is requested, because subsampled YCbCr data has other sizes than the RGB it turns into.
  if (l.photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
    TIFFSetField(h.tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    l.photometric = PHOTOMETRIC_RGB;
  }
  // Comes before the columns are allocated, so the size of the image is judged before memory is
  // spent on it.
  const long long pixels = Checked_Pixel_Count(l.width, l.height, options.max_pixels, report);
  if (pixels < 0) return false;
  // Sample depends on this: its default case is right only for 1, 2 and 4 bits, and a depth such
  // as 12 would make its shift wrong.
  const bool bits_ok = (l.format == SAMPLEFORMAT_IEEEFP && (l.bps == 32 || l.bps == 64)) ||
                       ((l.format == SAMPLEFORMAT_UINT || l.format == SAMPLEFORMAT_INT) &&
                        (l.bps == 1 || l.bps == 2 || l.bps == 4 || l.bps == 8 || l.bps == 16 ||
                         l.bps == 32 || l.bps == 64));
  if (!bits_ok) {
    report->error = "samples of " + std::to_string(l.bps) + " bits in sample format " +
                    std::to_string(l.format) + " are not read";
    return false;
  }
  // Min-is-white images aren't inverted: their samples stay as stored, like all others. Samples
  // after the first count as extra.
  if (l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE) {
    l.channels = 1;
  } else if (l.photometric == PHOTOMETRIC_RGB && l.spp >= 3) {
    l.channels = 3;
  } else if (l.photometric == PHOTOMETRIC_PALETTE && l.spp == 1 && l.bps <= 16 &&
             TIFFGetField(h.tif, TIFFTAG_COLORMAP, &l.colormap[0], &l.colormap[1],
                          &l.colormap[2])) {
    l.channels = 3;
    l.palette = true;
  } else {
    report->error = "photometric interpretation " + std::to_string(l.photometric) + " with " +
                    std::to_string(l.spp) + " samples per pixel is not read";
    return false;
  }
  if (l.spp < 1 || l.spp > 64) {
    report->error = std::to_string(l.spp) + " samples per pixel are not read";
    return false;
  }
  if (l.spp > l.channels && !l.palette)
    report->notes.push_back(l.spp - l.channels == 1 ? "the alpha (extra) sample is dropped"
                                                    : "the extra samples are dropped");

  ColumnSet set;
  if (!set.Allocate(Image_Columns(l.channels, Kind_Of(l)), pixels, report)) return false;
  Writer writer(&set, l);
  // With one sample per pixel both planar configurations have the same layout, so that case is
  // treated as contiguous.
  const bool contig = l.planar != PLANARCONFIG_SEPARATE || l.spp == 1;
  // RGB stored together gives one plane with three samples per pixel; stored separately, three
  // planes with one each. The loops below cover both with the same code.
  const int planes = contig ? 1 : l.spp;
  const int per_pixel = contig ? l.spp : 1;

  std::vector<RowRun> runs;
  SampleType type;
  if (TIFFIsTiled(h.tif)) {
    uint32_t tw = 0, th = 0;
    TIFFGetField(h.tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(h.tif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tile_size = TIFFTileSize(h.tif);
    if (tw == 0 || th == 0 || tile_size <= 0) return Fail(report, source, "bad tile layout");
    std::vector<unsigned char> tile(static_cast<size_t>(tile_size));
    // Each tile row is padded to a whole byte, and its length follows from the tile's width, not
    // the image's: 16 pixels of three 4-bit samples are 192 bits, 24 bytes.
    const size_t tile_row_bytes = (static_cast<size_t>(tw) * per_pixel * l.bps + 7) / 8;
    // Keeps the loops below inside the buffer when the size libtiff gives doesn't agree with the
    // tags.
    if (tile_row_bytes * th > tile.size()) return Fail(report, source, "bad tile layout");
    for (int plane = 0; plane < planes; plane++)
      for (uint32_t y0 = 0; y0 < l.height; y0 += th)
        for (uint32_t x0 = 0; x0 < l.width; x0 += tw) {
          if (TIFFReadTile(h.tif, tile.data(), x0, y0, 0, static_cast<uint16_t>(plane)) < 0)
            return Fail(report, source, "the image data is truncated or corrupt");
          // Tiles at the right and bottom edges are stored at full size, so the loops stop at the
          // image's edge and leave the padding unread.
          for (uint32_t y = y0; y < l.height && y < y0 + th; y++) {
            const unsigned char *row = tile.data() + (y - y0) * tile_row_bytes;
            for (uint32_t x = x0; x < l.width && x < x0 + tw; x++)
              for (int s = 0; s < per_pixel; s++)
                writer.Put(static_cast<size_t>(y) * l.width + x, contig ? s : plane,
                           Sample(row, static_cast<size_t>(x - x0) * per_pixel + s, l));
          }
        }
  } else if (Plain_Strips(h.tif, l, planes, bytes->Size(), &runs, &type)) {
    // The common uncompressed image: rows straight from the file, on every
    // core, positions and ranges with them.
    const PixelLayout layout{l.width, l.height, l.spp, static_cast<size_t>(l.channels), type};
    // Returns from this branch, since the positions are filled already and the step shared by the
    // other two must not run again.
    if (!Fill_Image_Rows(*bytes, runs, layout, &set, report)) return false;
    set.Finish(evd, report);
    return true;
  } else {
    const tmsize_t line_size = TIFFScanlineSize(h.tif);
    if (line_size <= 0) return Fail(report, source, "bad strip layout");
    std::vector<unsigned char> row(static_cast<size_t>(line_size));
    const bool integer_rows = Has_Integer_Rows(l, planes);
    // A row of ten 1-bit samples needs (10 + 7) / 8 = 2 bytes. A scanline buffer shorter than the
    // tags call for is refused before anything is read from it.
    if ((static_cast<size_t>(l.width) * per_pixel * l.bps + 7) / 8 > row.size())
      return Fail(report, source, "bad strip layout");
    // Planes outside, rows inside and ascending: compressed strips can only be decoded forwards,
    // so another order would make libtiff start strips again or fail.
    for (int plane = 0; plane < planes; plane++)
      for (uint32_t y = 0; y < l.height; y++) {
        if (TIFFReadScanline(h.tif, row.data(), y, static_cast<uint16_t>(plane)) < 0)
          return Fail(report, source, "the image data is truncated or corrupt");
        const size_t base = static_cast<size_t>(y) * l.width;
        const bool is_signed = l.format == SAMPLEFORMAT_INT;
        // The sample type is chosen once per row, which keeps the inner loop of Put_Integer_Row
        // free of branches on format. Every other layout goes sample by sample through Sample and
        // Writer::Put.
        if (integer_rows && l.bps == 8 && is_signed)
          Put_Integer_Row<int8_t>(row.data(), l, base, &set);
        else if (integer_rows && l.bps == 8)
          Put_Integer_Row<uint8_t>(row.data(), l, base, &set);
        else if (integer_rows && is_signed)
          Put_Integer_Row<int16_t>(row.data(), l, base, &set);
        else if (integer_rows)
          Put_Integer_Row<uint16_t>(row.data(), l, base, &set);
        else
          for (uint32_t x = 0; x < l.width; x++)
            for (int s = 0; s < per_pixel; s++)
              writer.Put(base + x, contig ? s : plane,
                         Sample(row.data(), static_cast<size_t>(x) * per_pixel + s, l));
        // The row's values are in the cache: their ranges now, not in a
        // second pass over the image.
        for (int c = 0; c < l.channels; c++)
          if (planes == 1 || c == plane) set.Widen_Range(2 + c, base, l.width);
      }
  }
  // Reached by the tile and scanline branches, which have stored only channel values so far.
  Fill_Pixel_Positions(&set, l.width, l.height);
  set.Finish(evd, report);
  return true;
}
