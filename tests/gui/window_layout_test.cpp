// The shared layout of the hand-laid windows: the row cursor, where and how
// wide each factory makes its item, and the fitting of a window to its
// items; on a real (virtual) display for the font metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

#include "windows/window_layout.h"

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
      {"labelled entry field", "X axis label",
       [](ItemRows &r) { return Add_Entry_Field(r, "X axis label", "X", 15, 15, No_Callback); },
       15 * n + kFieldPadding},
      {"entry field of a padding", nullptr,
       [](ItemRows &r) { return Add_Entry_Field(r, nullptr, "lpr", 28, 50, No_Callback, 10); },
       28 * n + 10},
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

// What an entry field hands over, and when: events as the window receives
// them from the X server.
class EntryFieldTest : public WindowLayoutTest {
 protected:
  Fl_Input *entry = nullptr, *next = nullptr;
  Fl_Button *button = nullptr;
  std::vector<std::string> taken;  // the texts the callback received

  static void Take(Fl_Widget *item, void *data) {
    static_cast<EntryFieldTest *>(data)->taken.push_back(static_cast<Fl_Input *>(item)->value());
  }

  void SetUp() override {
    WindowLayoutTest::SetUp();
    ItemRows rows(kMargin, kMargin);
    entry = Add_Entry_Field(rows, "Name", "old", 20, 30, Take);
    entry->user_data(this);
    next = Add_Text_Field(rows, nullptr, "", 10, 30);
    rows.New_Row();
    button = Add_Button(rows, "Print", No_Callback);
    End();
    Fit_To_Items(frame, panel, kMargin);  // every item within reach of the mouse
    frame->show();
    while (!frame->shown()) Fl::wait(0.01);
    Fl::flush();
  }

  void Key(int keysym, const char *text, int state = 0) {
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = const_cast<char *>(text);
    Fl::e_length = static_cast<int>(std::strlen(text));
    Fl::handle(FL_KEYBOARD, frame);
    Fl::e_state = 0;
  }

  // A left click in the middle of item.
  void Click(Fl_Widget *item) {
    Fl::e_x = item->x() + item->w() / 2;
    Fl::e_y = item->y() + item->h() / 2;
    Fl::e_x_root = frame->x() + Fl::e_x;
    Fl::e_y_root = frame->y() + Fl::e_y;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_state = FL_BUTTON1;
    Fl::e_clicks = 0;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, frame);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, frame);
  }

  // Focus on the entry, its text replaced by typing text.
  void Type_Into_Entry(const char *text) {
    ASSERT_TRUE(entry->take_focus());
    entry->position(0, entry->size());
    for (const char *c = text; *c; c++) {
      const char one[2] = {*c, 0};
      Key(static_cast<unsigned char>(*c), one);
    }
    ASSERT_STREQ(entry->value(), text);
  }
};

TEST_F(EntryFieldTest, TheTextCountsWhenTheEntryEndsWithReturnOrTab) {
  const struct {
    const char *how;
    int key, state;
    const char *text;
    Fl_Widget *focus_after;  // null: wherever the window moves it
  } cases[] = {{"Return", FL_Enter, 0, "\r", entry},
               {"Tab", FL_Tab, 0, "\t", next},
               {"Shift+Tab", FL_Tab, FL_SHIFT, "\t", nullptr}};
  for (const auto &c : cases) {
    taken.clear();
    Type_Into_Entry(c.how);
    EXPECT_TRUE(taken.empty()) << c.how << ": nothing before the entry ends";
    Key(c.key, c.text, c.state);
    EXPECT_EQ(taken, std::vector<std::string>{c.how}) << c.how;
    if (c.focus_after) {
      EXPECT_EQ(Fl::focus(), c.focus_after) << c.how;
    }
  }

  // An entry ended again without a change hands nothing over.
  taken.clear();
  ASSERT_TRUE(entry->take_focus());
  Key(FL_Enter, "\r");
  EXPECT_TRUE(taken.empty());
}

// Clicking another item (a button, another field) leaves the entry without
// ending it: the text stays in the field, unused, until Return.
TEST_F(EntryFieldTest, AClickElsewhereTakesNothing) {
  for (Fl_Widget *elsewhere : {static_cast<Fl_Widget *>(button), static_cast<Fl_Widget *>(next)}) {
    taken.clear();
    Type_Into_Entry("pending.ps");
    Click(elsewhere);
    EXPECT_EQ(Fl::focus(), elsewhere) << "the click took the focus";
    EXPECT_TRUE(taken.empty()) << elsewhere->label();
    EXPECT_STREQ(entry->value(), "pending.ps") << "the field shows what was typed";

    ASSERT_TRUE(entry->take_focus());
    Key(FL_Enter, "\r");
    EXPECT_EQ(taken, std::vector<std::string>{"pending.ps"}) << "Return still takes it";
    entry->value("old");
  }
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
