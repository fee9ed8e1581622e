// The shared layout of the hand-laid windows: the row cursor, where and how
// wide each factory makes its item, and the fitting of a window to its
// items; on a real (virtual) display for the font metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

// After GoogleTest: the X headers define macros that clash with its names.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "shell/window_layout.h"

namespace {

void No_Callback(Fl_Widget *, void *) {}

const char *const kEntries[] = {"No", "Same color", "Other color"};

Fl_Menu_Item menu_entries[] = {{"First", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                               {"Second, longer", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                               {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};

class WindowLayoutTest : public ::testing::Test {
 protected:
  Fl_Window *frame = nullptr;
  Fl_Group *panel = nullptr;

  void SetUp() override {
    fl_open_display();
    New_Window();
  }
  void TearDown() override {
    Fl_Group::current(nullptr);
    delete frame;
  }

  // A window of 100 x 100 with a panel filling it, open for items.
  void New_Window() {
    Fl_Group::current(nullptr);
    delete frame;
    frame = new Fl_Window(100, 100, "layout");
    panel = new Fl_Group(0, 0, 100, 100);
  }
  void End() {
    panel->end();
    frame->end();
  }
};

TEST(ItemRows, TakesPlacesLeftToRightAndStartsRowsAtTheLeftEdge) {
  ItemRows rows(7, 3, 5);
  EXPECT_EQ(rows.Take(40), 7);
  EXPECT_EQ(rows.Take(20), 7 + 40 + kItemGap);
  EXPECT_EQ(rows.x, 7 + 40 + kItemGap + 20 + kItemGap);
  rows.Skip_To(20);  // left of the next free place: stays
  EXPECT_EQ(rows.x, 7 + 40 + kItemGap + 20 + kItemGap);
  rows.Skip_To(200);
  EXPECT_EQ(rows.Take(1), 200);
  EXPECT_EQ(rows.y, 3);
  rows.New_Row();
  EXPECT_EQ(rows.x, 7);
  EXPECT_EQ(rows.y, 3 + kItemHeight + 5);
  rows.New_Row();
  EXPECT_EQ(rows.y, 3 + 2 * (kItemHeight + 5));

  ItemRows usual(kMargin, kMargin);
  usual.New_Row();
  EXPECT_EQ(usual.y, kMargin + kItemHeight + kRowGap);
}

TEST_F(WindowLayoutTest, LabelWidthIsTheTextsWidthRoundedUp) {
  const struct {
    const char *text;
    Fl_Font font;
  } cases[] = {{"n", FL_HELVETICA},
               {"Frames-to-movie convertor: ", FL_HELVETICA_BOLD},
               {"Show XY projection:", FL_HELVETICA},
               {"", FL_HELVETICA}};
  for (const auto &c : cases) {
    fl_font(c.font, FL_NORMAL_SIZE);
    const double exact = fl_width(c.text);
    EXPECT_EQ(Label_Width(c.text, c.font), static_cast<int>(std::ceil(exact))) << c.text;
  }
  EXPECT_EQ(After_Label(30, nullptr), 30);
  EXPECT_EQ(After_Label(30, "Label:"), 30 + Label_Width("Label:") + kLabelGap);
}

// Every factory puts its item at the row's next free place (past the label
// on its left, when it has one), kItemHeight high, as wide as its kind of
// item makes it; the row continues an item gap past it.
TEST_F(WindowLayoutTest, FactoriesPlaceAndSizeTheirItems) {
  int widest_entry = 0;
  for (const char *entry : kEntries) widest_entry = std::max(widest_entry, Label_Width(entry));
  const int n = Label_Width("n");
  const struct {
    const char *kind;
    const char *label;  // left of the item; null when none is there
    std::function<Fl_Widget *(ItemRows &)> add;
    int w;
  } cases[] = {
      {"message", nullptr, [](ItemRows &r) { return Add_Message(r, "Plain text: "); },
       Label_Width("Plain text: ")},
      {"bold message", nullptr,
       [](ItemRows &r) { return Add_Message(r, "Bold text: ", FL_HELVETICA_BOLD); },
       Label_Width("Bold text: ", FL_HELVETICA_BOLD)},
      {"button", nullptr, [](ItemRows &r) { return Add_Button(r, "Dismiss", No_Callback); },
       Label_Width("Dismiss") + kButtonPadding},
      {"button of a width", nullptr,
       [](ItemRows &r) { return Add_Button(r, 123, "Print", No_Callback); }, 123},
      {"menu button", nullptr,
       [](ItemRows &r) { return Add_Menu_Button(r, "View All", menu_entries, No_Callback); },
       Label_Width("View All") + kButtonPadding + kArrowWidth},
      {"check box", nullptr,
       [](ItemRows &r) { return Add_Check_Box(r, "To File:", 1, No_Callback); },
       Label_Width("To File:") + kCheckBoxWidth},
      {"labelled choice", "Show XY projection:",
       [](ItemRows &r) { return Add_Choice(r, "Show XY projection:", kEntries, 2, No_Callback); },
       widest_entry + kArrowWidth + kChoicePadding},
      {"choice", nullptr,
       [](ItemRows &r) { return Add_Choice(r, nullptr, kEntries, 0, No_Callback); },
       widest_entry + kArrowWidth + kChoicePadding},
      {"labelled field", "Origin label",
       [](ItemRows &r) { return Add_Text_Field(r, "Origin label", "O", 15, 15); },
       15 * n + kFieldPadding},
      {"field", nullptr, [](ItemRows &r) { return Add_Text_Field(r, nullptr, nullptr, 28, 50); },
       28 * n + kFieldPadding},
      {"field of a padding", nullptr,
       [](ItemRows &r) { return Add_Text_Field(r, nullptr, "x", 28, 50, 13); }, 28 * n + 13},
      {"labelled slider", "Segment length:",
       [](ItemRows &r) { return Add_Slider(r, "Segment length:", 135, 1, 100, 10, No_Callback); },
       135},
      {"slider", nullptr,
       [](ItemRows &r) { return Add_Slider(r, nullptr, 300, 1, 500, 1, No_Callback); }, 300}};

  ItemRows rows(kMargin, kMargin);
  for (const auto &c : cases) {
    const int start = rows.x;
    const Fl_Widget *item = c.add(rows);
    EXPECT_EQ(item->parent(), panel) << c.kind;
    EXPECT_EQ(item->x(), After_Label(start, c.label)) << c.kind;
    EXPECT_EQ(item->y(), rows.y) << c.kind;
    EXPECT_EQ(item->w(), c.w) << c.kind;
    EXPECT_EQ(item->h(), kItemHeight) << c.kind;
    EXPECT_EQ(rows.x, Right(item) + kItemGap) << c.kind;
    if (c.label) {
      EXPECT_STREQ(item->label(), c.label) << c.kind;
    }
    rows.New_Row();
  }
  End();
}

TEST_F(WindowLayoutTest, FactoriesSetUpTheirItems) {
  ItemRows rows(kMargin, kMargin);
  Fl_Box *message = Add_Message(rows, "Head position: ", FL_HELVETICA_BOLD);
  EXPECT_EQ(message->labelfont(), FL_HELVETICA_BOLD);
  EXPECT_EQ(message->box(), FL_NO_BOX);
  EXPECT_EQ(message->align(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);

  Fl_Check_Button *box = Add_Check_Box(rows, "To Printer:", 0, No_Callback);
  EXPECT_EQ(box->value(), 0);
  EXPECT_EQ(box->callback(), &No_Callback);

  Fl_Choice *choice = Add_Choice(rows, "Show XY projection:", kEntries, 2, No_Callback);
  ASSERT_EQ(choice->size(), 4);  // the entries and the end mark
  for (int k = 0; k < 3; k++) EXPECT_STREQ(choice->text(k), kEntries[k]);
  EXPECT_EQ(choice->value(), 2);
  EXPECT_EQ(choice->callback(), &No_Callback);

  Fl_Menu_Button *menu = Add_Menu_Button(rows, "View All", menu_entries, No_Callback);
  EXPECT_EQ(menu->menu(), menu_entries);

  Fl_Input *field = Add_Text_Field(rows, nullptr, nullptr, 10, 33);
  EXPECT_STREQ(field->value(), "");
  EXPECT_EQ(field->maximum_size(), 33);
  EXPECT_EQ(field->label(), nullptr);

  const struct {
    const char *label;
    Fl_Align align;  // FLTK's own for a slider without a label
  } sliders[] = {{"Camera focal length:", FL_ALIGN_LEFT}, {nullptr, FL_ALIGN_BOTTOM}};
  for (const auto &s : sliders) {
    Fl_Value_Slider *slider = Add_Slider(rows, s.label, 100, 1, 50, 15, No_Callback);
    EXPECT_EQ(slider->type(), FL_HOR_SLIDER);
    EXPECT_EQ(slider->align(), s.align);
    EXPECT_EQ(slider->textsize(), FL_NORMAL_SIZE);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 50);
    EXPECT_EQ(slider->step(), 1);
    EXPECT_EQ(slider->value(), 15);
  }
  End();
}

// The panel and the frame reach margin past the rightmost and the lowest
// item, which keep their places and sizes, whether the window grows or
// shrinks.
TEST_F(WindowLayoutTest, FitToItemsSizesPanelAndFrameAroundTheItems) {
  const struct {
    int right, bottom;  // of the farthest item
    int margin;
  } cases[] = {{412, 185, kMargin}, {709, 266, 0}, {60, 40, kMargin}, {60, 40, 0}};
  for (const auto &c : cases) {
    New_Window();
    Fl_Box *corner = new Fl_Box(20, 30, c.right - 20, c.bottom - 30);
    Fl_Box *wide = new Fl_Box(10, 10, c.right - 10, 5);
    End();
    Fit_To_Items(frame, panel, c.margin);
    EXPECT_EQ(panel->w(), c.right + c.margin) << c.right;
    EXPECT_EQ(panel->h(), c.bottom + c.margin) << c.right;
    EXPECT_EQ(frame->w(), panel->w());
    EXPECT_EQ(frame->h(), panel->h());
    EXPECT_EQ(frame->resizable(), nullptr);
    EXPECT_EQ(panel->resizable(), nullptr);
    EXPECT_EQ(corner->x(), 20);
    EXPECT_EQ(corner->y(), 30);
    EXPECT_EQ(Right(corner), c.right);
    EXPECT_EQ(Bottom(corner), c.bottom);
    EXPECT_EQ(wide->w(), c.right - 10);
  }
}

}  // namespace
