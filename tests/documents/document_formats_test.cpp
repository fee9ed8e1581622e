// PDF, SVG and --compact: the same elements as the EPS document, in the same
// order, rasterised to the same picture (EPS through Ghostscript, PDF through
// pdftoppm, SVG through rsvg-convert); compact documents keep the picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "base/palette.h"
#include "documents/document.h"
#include "documents/eps.h"
#include "model/startup.h"
#include "render/surface.h"
#include "support/png_pixels.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

// Every kind of element the renderers draw, in many colours, with elements
// partly and wholly off the canvas, negative sizes and text that needs
// escaping in every format.
void Draw_Every_Kind(Surface &s) {
  s.Color(COLOR_BLACK);
  s.Segment(0, 0, 511, 0, 1);
  s.Segment(-50, 100, 600, 120, 0);
  s.Segment(-50, 100, -10, 120, 1);  // off the canvas: left out
  std::vector<CanvasPoint> points;
  for (int k = 0; k < 400; k++)
    points.push_back({int16_t(20 + k % 40 * 11), int16_t(30 + k / 40 * 9)});
  points.push_back({-5, 10});  // off the canvas
  s.Points(points.data(), int(points.size()));
  for (int k = 0; k < 64; k++) {
    s.Color_Box(GRAY_BASE + k * 3, 40 + k % 8 * 20, 150 + k / 8 * 20, 18, 18);
    s.Color_Ellipse(GRAY_BASE + 200 - k, 220 + k % 8 * 30, 150 + k / 8 * 30, 24, 16);
  }
  s.Color_Box(COLOR_RED, 480, 480, -40, -30);  // drawn to the left and up
  s.Color_Ellipse(COLOR_BLUE, 420, 420, -30, 20);
  for (int k = 0; k < 60; k++)
    s.Color_Segment(COLOR_GREEN + k % 3, 10 + k * 8, 460, 14 + k * 8, 500, 1);
  for (int k = 0; k < 30; k++) s.Color_Point(COLOR_RED, 100 + k * 3, 440);
  s.Color(COLOR_BLUE);
  s.Text(300, 40, "x (a) \\ <b> & c");
  s.Text(20, 520, "below the canvas");
}

std::string Write(DocumentFormat format, bool compact, ViewRenderer renderer,
                  const std::string &path) {
  FILE *stream = std::fopen(path.c_str(), "w");
  EXPECT_NE(stream, nullptr);
  DocumentOptions options;
  options.format = format;
  options.compact = compact;
  EXPECT_TRUE(Write_Document(stream, renderer, options));
  std::fclose(stream);
  return Read_File(path);
}

// Red, green and blue of every pixel of a PNG, averaged over k x k blocks
// down to side x side.
std::vector<double> Load_Rgb(const std::string &path, int side, int k) {
  const PngPixels picture = Read_Png_Pixels(path);
  const std::vector<unsigned char> &pixels = picture.rgb;
  std::vector<double> grey;
  if (pixels.empty() || picture.width != side * k || picture.height != side * k) return grey;
  grey.assign(size_t(side) * side * 3, 0.0);
  for (int y = 0; y < side * k; y++)
    for (int x = 0; x < side * k; x++)
      for (int c = 0; c < 3; c++)
        grey[(size_t(y / k) * side + x / k) * 3 + c] +=
            pixels[(size_t(y) * side * k + x) * 3 + c] / double(k * k);
  return grey;
}

struct Difference {
  double mean;    // grey levels
  double beyond;  // share of pixels differing by more than 32 grey levels
};

Difference Compare(const std::vector<double> &a, const std::vector<double> &b) {
  Difference d{0, 0};
  for (size_t i = 0; i < a.size(); i++) {
    const double e = std::fabs(a[i] - b[i]);
    d.mean += e / a.size();
    d.beyond += (e > 32) / double(a.size());
  }
  return d;
}

// Four times the canvas's resolution with antialiasing, then averaged back:
// the rasterisers then differ only in their rounding of edges.
const int K = 4;

std::vector<double> Raster(const std::string &path, DocumentFormat format) {
  const std::string png = path + ".png", size = std::to_string(512 * K);
  ProcessResult r{};
  if (format == DOCUMENT_EPS)
    r = Run_Process("/usr/bin/gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                    "-r288", "-g" + size + "x" + size, "-dGraphicsAlphaBits=4",
                                    "-dTextAlphaBits=4", "-sOutputFile=" + png, path});
  else if (format == DOCUMENT_PDF)
    r = Run_Process("/usr/bin/pdftoppm", {"-r", "288", "-png", "-singlefile", path, path});
  else
    r = Run_Process("/usr/bin/rsvg-convert",
                    {"-b", "white", "-w", size, "-h", size, path, "-o", png});
  EXPECT_EQ(r.status, 0) << r.err;
  return Load_Rgb(png, 512, K);
}

// Elements of each document, counted by what marks them.
int Count(const std::string &text, const std::string &pattern) {
  const std::regex re(pattern);
  return int(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

std::string Inflated_Content(const std::string &pdf) {
  const size_t start = pdf.find("stream\n") + 7, end = pdf.find("\nendstream");
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(pdf.data() + start));
  z.avail_in = uInt(end - start);
  std::string out;
  int result;
  do {
    char buffer[65536];
    z.next_out = reinterpret_cast<Bytef *>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (result == Z_OK);
  inflateEnd(&z);
  EXPECT_EQ(result, Z_STREAM_END);
  return out;
}

class DocumentFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill_Color_Table();
    saved_size_ = graphic_display_size;
    graphic_display_size = 512;
    Initialize_Print_Info(&print_info);
  }
  void TearDown() override { graphic_display_size = saved_size_; }
  TempDir dir;

 private:
  int saved_size_ = 0;
};

TEST_F(DocumentFormatsTest, SameElementsAndPictureAsTheEps) {
  const std::string eps = Write(DOCUMENT_EPS, false, Draw_Every_Kind, dir / "a.eps");
  const std::string pdf = Write(DOCUMENT_PDF, false, Draw_Every_Kind, dir / "a.pdf");
  const std::string svg = Write(DOCUMENT_SVG, false, Draw_Every_Kind, dir / "a.svg");

  const std::string data = eps.substr(eps.find("% Data Section"));  // after the prolog
  const int points = Count(data, " (color)?point\n"), lines = Count(data, " (color)?segment\n");
  const int boxes = Count(data, " colorbox\n"), ellipses = Count(data, " colorellipse\n");
  const int texts = Count(data, "\\) +-?[0-9]+ +-?[0-9]+ text\n");
  EXPECT_EQ(points, 430);
  EXPECT_EQ(lines, 62);
  EXPECT_EQ(boxes, 65);
  EXPECT_EQ(ellipses, 65);
  EXPECT_EQ(texts, 2);

  EXPECT_EQ(Count(svg, "<circle "), points);
  EXPECT_EQ(Count(svg, "<line "), lines);
  EXPECT_EQ(Count(svg, "<rect "), boxes);
  EXPECT_EQ(Count(svg, "<ellipse "), ellipses);
  EXPECT_EQ(Count(svg, "<text "), texts);
  EXPECT_NE(svg.find(">x (a) \\ &lt;b&gt; &amp; c</text>"), std::string::npos);

  ASSERT_EQ(pdf.compare(0, 8, "%PDF-1.4"), 0);
  const std::string content = Inflated_Content(pdf);
  EXPECT_EQ(Count(content, "-?[0-9]+ -?[0-9]+ m h S\n"), points);
  EXPECT_EQ(Count(content, " l S\n"), lines);
  EXPECT_EQ(Count(content, " re f\n"), boxes);
  EXPECT_EQ(Count(content, "h f\n"), ellipses);
  EXPECT_EQ(Count(content, "Tj ET\n"), texts);
  EXPECT_NE(content.find("(x \\(a\\) \\\\ <b> & c) Tj"), std::string::npos);

  // Tolerance: a mean difference of at most 1 level (of 255) and at most
  // 0.05 % of the pixels (131) more than 32 levels apart, where the
  // rasterisers round edges and shape glyphs differently (measured: 0.3
  // levels, 0.013 %, all in the text). One rectangle 10 pixels too narrow is
  // 0.11 %.
  if (const char *keep = std::getenv("REDUDUV_KEEP_DOCUMENTS"))
    for (const char *name : {"a.eps", "a.pdf", "a.svg"})
      Write_File(std::string(keep) + "/" + name, Read_File(dir / name));
  const std::vector<double> reference = Raster(dir / "a.eps", DOCUMENT_EPS);
  ASSERT_EQ(reference.size(), 512u * 512u * 3);
  for (DocumentFormat format : {DOCUMENT_PDF, DOCUMENT_SVG}) {
    SCOPED_TRACE(format);
    const std::vector<double> picture =
        Raster(dir / (format == DOCUMENT_PDF ? "a.pdf" : "a.svg"), format);
    ASSERT_EQ(picture.size(), reference.size());
    const Difference d = Compare(picture, reference);
    EXPECT_LE(d.mean, 1.0);
    EXPECT_LE(d.beyond, 0.0005);
  }
}

// Red, blue and red again on one pixel: the first red is painted over by the
// last and left out; the blue between stays (the last red covers it, as in
// the full document). A segment drawn twice keeps its later copy; text stays.
void Draw_Repeats(Surface &s) {
  s.Color_Point(COLOR_RED, 10, 10);
  s.Color_Point(COLOR_BLUE, 10, 10);
  s.Color_Point(COLOR_RED, 10, 10);
  s.Color(COLOR_BLACK);
  s.Segment(0, 0, 5, 5, 1);
  s.Text(3, 3, "t");
  s.Segment(0, 0, 5, 5, 1);
  const CanvasPoint run[] = {{1, 1}, {2, 2}, {1, 1}, {-4, 2}};
  s.Points(run, 4);
}

TEST_F(DocumentFormatsTest, CompactLeavesOutWhatIsPaintedOverAgain) {
  const std::string full = Write(DOCUMENT_EPS, false, Draw_Repeats, dir / "full.eps");
  const std::string compact = Write(DOCUMENT_EPS, true, Draw_Repeats, dir / "compact.eps");
  const std::string data = "% Data Section\n% ---------------------------\n\n";
  const std::string body = compact.substr(compact.find(data) + data.size());
  EXPECT_SAME_TEXT(body,
                   " 10  10 0.0000 0.0000 1.0000 colorpoint\n"
                   " 10  10 1.0000 0.0000 0.0000 colorpoint\n"
                   "0.0000 0.0000 0.0000 setrgbcolor\n"
                   "(t)   3   3 text\n"
                   "  0   0   5   5 segment\n"
                   "  2   2 point\n"
                   "  1   1 point\n"
                   "end grestore showpage\n%%Trailer\n");
  EXPECT_LT(compact.size(), full.size());
}

TEST_F(DocumentFormatsTest, CompactDocumentsKeepThePicture) {
  auto dense = [](Surface &s) {
    // Many more elements than pixels: every cell of a coarse grid painted
    // again and again, each time in its own colour.
    for (int round = 0; round < 3; round++)
      for (int k = 0; k < 4000; k++)
        s.Color_Box(GRAY_BASE + k % 40, k % 60 * 8, k / 60 % 60 * 8, 8, 8);
    std::vector<CanvasPoint> points;
    for (int k = 0; k < 20000; k++) points.push_back({int16_t(k * 7 % 500), int16_t(k * 13 % 500)});
    s.Color(COLOR_RED);
    s.Points(points.data(), int(points.size()));
  };
  for (DocumentFormat format : {DOCUMENT_EPS, DOCUMENT_PDF, DOCUMENT_SVG}) {
    SCOPED_TRACE(format);
    const char *ext = format == DOCUMENT_EPS ? ".eps" : format == DOCUMENT_PDF ? ".pdf" : ".svg";
    const std::string full = Write(format, false, dense, dir / (std::string("full") + ext));
    const std::string compact = Write(format, true, dense, dir / (std::string("compact") + ext));
    EXPECT_LT(compact.size() * 2, full.size());
    // Antialiased edges painted twice come out a shade darker than painted
    // once; nothing else may differ.
    const Difference d = Compare(Raster(dir / (std::string("compact") + ext), format),
                                 Raster(dir / (std::string("full") + ext), format));
    EXPECT_LE(d.mean, 0.25);
    EXPECT_EQ(d.beyond, 0.0);
  }
}

// An image of four coloured quarters and a band drawn in a colour given by
// its bytes; an image off the canvas is in no document.
const uint8_t kQuarters[4][3] = {{220, 30, 40}, {30, 200, 60}, {40, 50, 210}, {250, 220, 20}};
const uint8_t kBand[3] = {200, 100, 50};

void Draw_Images(Surface &s) {
  std::vector<uint8_t> block;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) {
      const uint8_t *rgb = kQuarters[(y >= 24) * 2 + (x >= 32)];
      block.insert(block.end(), rgb, rgb + 3);
    }
  s.Color(COLOR_BLACK);
  s.Image(100, 200, 64, 48, block.data());
  s.Image(600, 600, 64, 48, block.data());
  s.Rgb_Color(kBand[0], kBand[1], kBand[2]);
  for (int k = 0; k < 20; k++) s.Segment(300, 300 + k, 400, 300 + k, 1);
  s.Color(COLOR_BLACK);
  for (int k = 0; k < 6; k++) s.Segment(300, 340 + k, 400, 340 + k, 1);
}

TEST_F(DocumentFormatsTest, ImagesAndColoursGivenByTheirBytesShowInEveryFormat) {
  const struct {
    DocumentFormat format;
    bool compact;
    const char *name;
  } cases[] = {{DOCUMENT_EPS, false, "i.eps"}, {DOCUMENT_PDF, false, "i.pdf"},
               {DOCUMENT_SVG, false, "i.svg"}, {DOCUMENT_PNG, false, "i.png"},
               {DOCUMENT_EPS, true, "c.eps"},  {DOCUMENT_SVG, true, "c.svg"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Write(c.format, c.compact, Draw_Images, dir / c.name);
    const std::vector<double> rgb =
        c.format == DOCUMENT_PNG ? Load_Rgb(dir / c.name, 512, 1) : Raster(dir / c.name, c.format);
    ASSERT_EQ(rgb.size(), 512u * 512u * 3);
    const auto expect_at = [&](int x, int y, const uint8_t *want, const char *what) {
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(rgb[(size_t(y) * 512 + x) * 3 + k], want[k], 6.0) << what << " channel " << k;
    };
    const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
    expect_at(100 + 16, 200 + 12, kQuarters[0], "top left quarter");
    expect_at(100 + 48, 200 + 12, kQuarters[1], "top right quarter");
    expect_at(100 + 16, 200 + 36, kQuarters[2], "bottom left quarter");
    expect_at(100 + 48, 200 + 36, kQuarters[3], "bottom right quarter");
    expect_at(100 + 1, 200 + 1, kQuarters[0], "the top left pixel");
    expect_at(100 + 62, 200 + 46, kQuarters[3], "the bottom right pixel");
    expect_at(97, 197, white, "beside the image");
    expect_at(168, 252, white, "beside the image");
    expect_at(350, 310, kBand, "the band");
    expect_at(350, 342, black, "the palette colour after it");
  }
  const std::string eps = Read_File(dir / "i.eps"), svg = Read_File(dir / "i.svg");
  EXPECT_EQ(Count(eps, "colorimage"), 1);
  EXPECT_EQ(Count(svg, "<image "), 1);
  EXPECT_EQ(Count(Inflated_Content(Read_File(dir / "i.pdf")), "BI /W 64 /H 48 "), 1);
}

TEST(DocumentFormat, ChosenByTheNamesExtension) {
  const struct {
    const char *name;
    DocumentFormat format;
  } cases[] = {{"a.png", DOCUMENT_PNG},    {"A.PDF", DOCUMENT_PDF}, {"x/y.Svg", DOCUMENT_SVG},
               {"a.eps", DOCUMENT_EPS},    {"a.ps", DOCUMENT_EPS},  {"pdf", DOCUMENT_EPS},
               {"a.pdf.ps", DOCUMENT_EPS}, {".svg", DOCUMENT_SVG},  {"", DOCUMENT_EPS}};
  for (const auto &c : cases) EXPECT_EQ(Document_Format_Of_Name(c.name), c.format) << c.name;
}

}  // namespace
