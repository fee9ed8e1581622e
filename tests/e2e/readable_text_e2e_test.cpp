// Text on the windows' grey panels read back from the screen, on a TrueColor
// and on an 8-bit PseudoColor server: every caption must be glyphs on the
// panel, not one solid block of ink. The main window's column titles and
// control row, the record window's row names and the quit notice's question
// are cut into captions at the gaps between words; within each caption's
// bounding box the ink must take a share that text takes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/run_process.h"

namespace {

struct Rect {
  int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

// One caption: its bounding box and how many of the box's pixels are ink.
struct Caption {
  Rect box;
  int ink = 0;
  double Share() const { return double(ink) / ((box.x1 - box.x0) * (box.y1 - box.y0)); }
};

// The captions inside area, whose top and bottom rows lie clear of the
// text: the pixels that differ from the commonest one of those rows (the
// panel or the button face) are ink; columns of ink closer than gap pixels
// belong to one caption.
std::vector<Caption> Captions(const XwdImage &image, Rect area, int gap = 8) {
  std::map<std::string, int> counts;
  for (int y : {area.y0, area.y1 - 1})
    for (int x = area.x0; x < area.x1; x++) counts[image.Pixel(x, y)]++;
  std::string face;
  int most = 0;
  for (const auto &[pixel, n] : counts)
    if (n > most) most = n, face = pixel;

  std::vector<Caption> captions;
  int last_ink_column = -1000;
  for (int x = area.x0; x < area.x1; x++) {
    int top = area.y1, bottom = area.y0, ink = 0;
    for (int y = area.y0; y < area.y1; y++)
      if (image.Pixel(x, y) != face) {
        ink++;
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    if (ink == 0) continue;
    if (x - last_ink_column > gap) captions.push_back({{x, top, x + 1, bottom}, 0});
    Caption &c = captions.back();
    c.box.x1 = x + 1;
    c.box.y0 = std::min(c.box.y0, top);
    c.box.y1 = std::max(c.box.y1, bottom);
    last_ink_column = x;
  }
  for (Caption &c : captions)
    for (int y = c.box.y0; y < c.box.y1; y++)
      for (int x = c.box.x0; x < c.box.x1; x++) c.ink += image.Pixel(x, y) != face;
  return captions;
}

class ReadableText : public ViewerScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  int Depth() const override { return GetParam(); }

  // Every caption in area is text: a box of a text's height whose ink is
  // neither a few stray pixels nor the whole box (a glyph drawn as a block).
  void Expect_Text(const XwdImage &image, Rect area, const std::string &what, size_t at_least = 1) {
    const std::vector<Caption> captions = Captions(image, area);
    EXPECT_GE(captions.size(), at_least) << what;
    for (const Caption &c : captions) {
      const std::string where = what + " at x " + std::to_string(c.box.x0) + ".." +
                                std::to_string(c.box.x1) + ", y " + std::to_string(c.box.y0) +
                                ".." + std::to_string(c.box.y1);
      EXPECT_GE(c.box.y1 - c.box.y0, 7) << where;
      EXPECT_GT(c.Share(), 0.10) << where;
      EXPECT_LT(c.Share(), 0.75) << where << ": one block of ink";
    }
  }
};

TEST_P(ReadableText, CaptionsOnPanelsAreGlyphsNotBlocks) {
  Viewer viewer({std::string(REDUDUV_SOURCE_DIR) + "/examples/intensity.hqm"}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty());
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(Picture(canvas)); }));

  // The selection panel's column titles ("X axis" ... "Color") above the
  // first file's row, and the control row: "View Mode:" left of its choice
  // and the caption inside each button.
  const XwdImage main = Picture(frame);
  Expect_Text(main, {160, 12, 560, 34}, "column titles", 5);
  const std::vector<std::pair<int, int>> controls = Items_On_Row(main, kControlTop);
  ASSERT_EQ(controls.size(), 9u);
  Expect_Text(main, {10, kControlTop, controls[0].first - 2, kControlTop + 25}, "View Mode:");
  for (size_t k = 1; k < controls.size(); k++)
    Expect_Text(main,
                {controls[k].first + 4, kControlTop + 4, controls[k].second - 4, kControlTop + 21},
                "control button " + std::to_string(k));

  // "Record...": the record window's row names in the left column.
  Click(frame, Middle(controls[6]), kControlRowY);
  std::string record;
  ASSERT_TRUE(Eventually([&] { return !(record = Window_Named("^Record windows$")).empty(); }));
  XwdImage window = Picture(record);
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(window = Picture(record)); }));
  const int row = 25 + 8;
  for (int k : {0, 1, 4, 5, 6})
    Expect_Text(window, {10, 10 + k * row, 130, 10 + k * row + 25},
                "record window row " + std::to_string(k + 1));

  // The quit notice's question, right of its icon.
  const std::string notice = Open_Quit_Notice(viewer, frame, {frame, canvas, record});
  ASSERT_FALSE(notice.empty()) << "\"Quit\" did not ask";
  const Geometry g = Geometry_Of(notice);
  XwdImage asked = Picture(notice);
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(asked = Picture(notice)); }));
  Expect_Text(asked, {70, 10, g.w - 10, g.h - 45}, "quit notice");
  Click_Notice(notice, kNoticeQuit);
  EXPECT_TRUE(Eventually([&] { return !viewer.running(); }));
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadableText, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 8 ? std::string("PseudoColor8")
                                                  : std::string("TrueColor24");
                         });

}  // namespace
