// The configure window on a real main window: its items and their initial
// values, what every item does to the configuration and the view, the
// refresh from the record, saving, loading and resetting; and that a
// configuration saved there gives a batch run the picture the window shows.
#include "gui/document_replay.h"
#include "gui/main_window_fixture.h"
#include "support/file_size_limit.h"
#include "support/run_process.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "model/record_codec.h"
#include "windows/configure_window.h"
#include "windows/control_panel.h"
#include "windows/log_window.h"
#include "windows/selection_panel.h"

#include "windows/view_commands.h"

namespace {

// The first coordinate past the widget: an item whose x equals Right() of its neighbour touches
// it, and a greater x leaves a gap.
int Right(const Fl_Widget *w) { return w->x() + w->w(); }
int Bottom(const Fl_Widget *w) { return w->y() + w->h(); }

// FLTK's size() counts the entry that ends the menu, hence the minus one. A choice without a menu
// has size 0 and gives an empty list.
std::vector<std::string> Entries(const Fl_Choice *choice) {
  std::vector<std::string> entries;
  for (int k = 0; k < choice->size() - 1; k++) entries.push_back(choice->text(k));
  return entries;
}

// The records as a configuration file holds them, for exact comparisons.
std::vector<uint8_t> Configuration_Bytes() {
  std::vector<uint8_t> bytes(CONFIGURATION_BLOCK_SIZE);
  Encode_Configuration(configuration, bytes.data());
  return bytes;
}
// Comparing the encoded block shows a change in any field the file format carries, without naming
// the fields one by one.
std::vector<uint8_t> View_Bytes() {
  std::vector<uint8_t> bytes(VIEW_BLOCK_SIZE);
  Encode_View_State(view, bytes.data());
  return bytes;
}
// Covers the first file's record, enough here because these tests load one file.
std::vector<uint8_t> Selection_Bytes() {
  std::vector<uint8_t> bytes(SELECTION_BLOCK_SIZE);
  Encode_Selection_Block(gui[0], bytes.data());
  return bytes;
}

// Drives the configure window as a user would, by setting an item and running its callback or by
// sending keys and clicks, and then looks at the global records and at the retained picture. Mark
// and Rendered tell whether an action drew the view again.
class ConfigureWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    initial_cnf_file = "reduduv.cnf";
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // A -c name pointed into the test's own words.
    initial_cnf_file = "reduduv.cnf";
    CLI_config_file_name = nullptr;
  }

  // Build creates the windows, Show puts them on the screen. Tests that need the state between the
  // two call them separately. A failed ASSERT here returns to the test, which goes on.
  void Start(const char *example = "surface.hqm") {
    ASSERT_EQ(Build({Example(example)}), 1);
    Show();
  }

  // A purple mark in the picture's corner: gone once the view was rendered.
  void Mark() {
    // Drawn straight into the retained pixmap, which an exposure copies but does not clear, so the
    // mark lasts until a render. Place it after the preparations, directly before the action to be
    // judged, because many of the callbacks used to prepare render too.
    XSetForeground(display, gc, color[COLOR_PURPLE]);
    XFillRectangle(display, main_picture->pixmap(), gc, 1, 1, 3, 3);
  }
  bool Rendered() {
    // Reads pixel (2, 2), the middle of the 3 x 3 mark. X handles the requests of one connection
    // in order, so drawing asked for earlier is already in the image.
    XImage *image = XGetImage(display, main_picture->pixmap(), 2, 2, 1, 1, AllPlanes, ZPixmap);
    const bool rendered = XGetPixel(image, 0, 0) != color[COLOR_PURPLE];
    XDestroyImage(image);
    return rendered;
  }

  // In FLTK, value() changes what an item shows without running its callback, so the callback is
  // called by hand, as a real selection would.
  static void Choose(Fl_Choice *choice, int value) {
    choice->value(value);
    choice->do_callback();
  }
  static void Slide(Fl_Value_Slider *slider, int position) {
    slider->value(position);
    slider->do_callback();
  }

  // One key press as the toolkit delivers it to the window's focus.
  static void Key(int keysym, const char *text = "") {
    // Fl::e_text keeps pointing here after the call, so the buffer is static and not a local that
    // would be gone.
    static char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    Fl::e_keysym = keysym;
    Fl::e_text = buffer;
    Fl::e_length = static_cast<int>(std::strlen(buffer));
    // No modifier keys held; a state left from an earlier event could turn a letter into a
    // shortcut.
    Fl::e_state = 0;
    Fl::handle(FL_KEYBOARD, configure_window_frame);
  }
  static void Type(const char *text) {
    for (const char *c = text; *c; c++) {
      const char one[2] = {*c, 0};
      // The cast keeps a character above 127 from becoming a negative key code.
      Key(static_cast<unsigned char>(*c), one);
    }
  }
};

TEST_F(ConfigureWindowTest, BuiltHiddenWithTheLiteralValuesAndPlacedOverTheMainWindow) {
  // Build without Show: no canvas event has come yet, so these are the values the window was built
  // with, before any refresh from the record.
  ASSERT_EQ(Build({Example("surface.hqm")}), 1);
  ASSERT_NE(configure_window_frame, nullptr);
  EXPECT_FALSE(configure_window_frame->shown());
  EXPECT_STREQ(configure_window_frame->label(), "Configuration Options");
  EXPECT_EQ(configure_window_frame->color(), main_window_frame->color());
  EXPECT_EQ(configure_window_frame->parent(), nullptr) << "a window of its own";

  const std::pair<Fl_Box *, const char *> titles[] = {
      {label_general_view, "General Viewing options:"},
      {label_2D_view, "2D visualization options:"},
      {label_25D_view, "2.5D visualization options:"},
      {label_3D_view, "3D visualization options:"},
      {label_file_name, "Configuration file name:"}};
  for (const auto &[title, text] : titles) {
    EXPECT_STREQ(title->label(), text);
    EXPECT_EQ(title->labelfont(), FL_HELVETICA_BOLD) << text;
  }

  // One row per choice. The last one has no label, and EXPECT_STREQ takes two null pointers as
  // equal.
  const struct {
    Fl_Choice *choice;
    const char *label;
    std::vector<std::string> entries;
    const Fl_Widget *left_of;  // the title (or item) it follows on its row
  } choices[] = {
      {view_frame_menu,
       "Frame mode",
       {"Bounding Box with labels", "Bounding box without labels", "Axes with labels",
        "Axes without labels", "Bounded Axes with labels", "Bounded Axes without labels", "None"},
       label_general_view},
      {view_2D_frame_type_menu, "2D Frame Type", {"Up right", "Down right"}, label_2D_view},
      {view_25D_order_menu, "2.5D rendering order", {"Top->Down", "Bottom->Up"}, label_25D_view},
      {view_3D_projection_menu, "Projection:", {"Orthographic", "Perspective"}, label_3D_view},
      {view_3D_XYprojection,
       "Show XY projection:",
       {"No", "Same color", "Other color"},
       label_3D_view},
      {view_3D_XYprojection_color,
       nullptr,
       {"Black", "Red", "Green", "Blue", "Yellow", "Purple", "Cyan", "White"},
       view_3D_XYprojection}};
  for (const auto &c : choices) {
    EXPECT_STREQ(c.choice->label(), c.label);
    EXPECT_EQ(Entries(c.choice), c.entries);
    EXPECT_EQ(c.choice->value(), 0);
    // Items on a row must not overlap: each starts to the right of its title, and the colour
    // choice to the right of the projection choice it belongs to.
    EXPECT_GT(c.choice->x(), Right(c.left_of));
  }
  EXPECT_FALSE(view_3D_XYprojection_color->active()) << "only \"Other color\" uses it";
  EXPECT_EQ(view_3D_XYprojection_color->y(), view_3D_XYprojection->y());

  const std::pair<Fl_Input *, const char *> labels[] = {{view_label_origin, "Origin label"},
                                                        {view_label_X_axis, "X axis label"},
                                                        {view_label_Y_axis, "Y axis label"},
                                                        {view_label_Z_axis, "Z axis label"}};
  const char *const initial[] = {"O", "X", "Y", "Z"};
  for (int k = 0; k < 4; k++) {
    Fl_Input *field = labels[k].first;
    EXPECT_STREQ(field->label(), labels[k].second);
    EXPECT_STREQ(field->value(), initial[k]);
    EXPECT_EQ(field->maximum_size(), 15);
    EXPECT_EQ(field->when(), FL_WHEN_ENTER_KEY) << "only when the entry ends";
    EXPECT_GT(field->x(), Right(label_general_view) + 10);
  }

  // Values are slider positions, not the stored numbers. By the scales checked in
  // SlidersScaleTheirPositions, 10 means a segment length of 0.1 and 50 a focal length of 1.0.
  const struct {
    Fl_Value_Slider *slider;
    const char *label;
    int value;
  } sliders[] = {{view_2D_segment_length_slider, "Segment length:", 10},
                 {view_3D_focal_length_slider, "Camera focal length:", 50}};
  for (const auto &s : sliders) {
    EXPECT_STREQ(s.slider->label(), s.label);
    EXPECT_EQ(s.slider->minimum(), 1);
    EXPECT_EQ(s.slider->maximum(), 100);
    EXPECT_EQ(s.slider->value(), s.value);
    EXPECT_EQ(s.slider->type(), FL_HOR_SLIDER);
  }
  EXPECT_GT(view_2D_segment_length_slider->x(), Right(label_2D_view) + 10);

  EXPECT_STREQ(configure_file_name->value(), "reduduv.cnf");
  EXPECT_EQ(configure_file_name->maximum_size(), 50);
  EXPECT_EQ(configure_file_name->label(), nullptr);
  // This is what FLTK reports for a widget that was given no callback. Tests can therefore set the
  // name with value() alone; the save and load buttons read it when pressed.
  EXPECT_EQ(configure_file_name->callback(), &Fl_Widget::default_callback) << "no callback";

  const std::pair<Fl_Button *, const char *> buttons[] = {
      {configure_save_button, "Save configuration to file"},
      {configure_saverc_button, "Save to .vozaderaz"},
      {configure_load_button, "Load  configuration"},
      {configure_reset_button, "Reset values"},
      {configure_dismiss_button, "Dismiss"}};
  for (int k = 0; k < 5; k++) {
    EXPECT_STREQ(buttons[k].first->label(), buttons[k].second);
    EXPECT_EQ(buttons[k].first->y(), configure_save_button->y()) << "one row";
    // The first button has no left neighbour to compare with.
    if (k > 0) {
      EXPECT_GT(buttons[k].first->x(), Right(buttons[k - 1].first));
    }
  }

  // Rows top to bottom at one spacing; the buttons 20 pixels further down.
  const Fl_Widget *rows[] = {view_frame_menu,
                             view_label_origin,
                             view_label_X_axis,
                             view_label_Y_axis,
                             view_label_Z_axis,
                             view_2D_frame_type_menu,
                             view_2D_segment_length_slider,
                             view_25D_order_menu,
                             view_3D_projection_menu,
                             view_3D_XYprojection,
                             view_3D_focal_length_slider,
                             configure_file_name};
  // The gap is measured between the first two rows and demanded of the others, so another font or
  // item height does not break the test while uneven rows do.
  const int spacing = rows[1]->y() - Bottom(rows[0]);
  EXPECT_GE(spacing, 0);
  for (size_t k = 1; k < std::size(rows); k++)
    EXPECT_EQ(rows[k]->y() - Bottom(rows[k - 1]), spacing) << "row " << k + 1;
  EXPECT_EQ(configure_save_button->y() - Bottom(configure_file_name), spacing + 20);
  // Everything inside the panel, the panel filling the frame.
  for (int k = 0; k < configure_window_panel->children(); k++) {
    const Fl_Widget *item = configure_window_panel->child(k);
    EXPECT_LE(Right(item), configure_window_panel->w());
    EXPECT_LE(Bottom(item), configure_window_panel->h());
  }
  EXPECT_EQ(configure_window_frame->w(), configure_window_panel->w());
  EXPECT_EQ(configure_window_frame->h(), configure_window_panel->h());

  const int w = configure_window_frame->w(), h = configure_window_frame->h();
  // The window is placed relative to the main window, by integer division. If it were 700 wide,
  // its x would be (512 + 550 - 700 + 30) / 2 = 196 to the right of the main window's; with a
  // height of 500 its y would be (512 - 500 + 140) / 2 = 76 below.
  EXPECT_EQ(configure_window_frame->x(), main_window_frame->x() + (512 + 550 - w + 30) / 2);
  EXPECT_EQ(configure_window_frame->y(), main_window_frame->y() + (512 - h + 140) / 2);
}

TEST_F(ConfigureWindowTest, FileNameFieldStartsWithTheCommandLinesFile) {
  // The test writes no my.cnf and does not call Show, so the name has to reach the field while the
  // window is being built, whether or not the file can be read.
  ASSERT_EQ(Build({"-c", "my.cnf", Example("surface.hqm")}), 1);
  EXPECT_STREQ(configure_file_name->value(), "my.cnf");
}

TEST_F(ConfigureWindowTest, ConfigureButtonShowsAndDismissHides) {
  Start();
  EXPECT_TRUE(configure_window_button->active());
  configure_window_button->do_callback();
  Settle();
  EXPECT_TRUE(configure_window_frame->shown());
  // Marked after the window has opened, so what opening does to the picture is not held against
  // the dismiss button.
  Mark();
  configure_dismiss_button->do_callback();
  Settle();
  EXPECT_FALSE(configure_window_frame->visible());
  EXPECT_FALSE(Rendered()) << "dismissing does not redraw";
  configure_window_button->do_callback();  // shown again, as it was left
  Settle();
  EXPECT_TRUE(configure_window_frame->visible());
}

// The first canvas event refreshes the window from the configuration it
// chose, here ./.vozaderaz.
TEST_F(ConfigureWindowTest, DeferredStartShowsTheLoadedConfiguration) {
  ASSERT_EQ(Build({Example("surface.hqm")}), 1);
  configuration.frame_mode = FRAME_AXES_LABELS;
  std::strcpy(configuration.Y_axis_label, "height");
  configuration.XYprojection = XY_PROJECTION_OTHER_COLOR;
  configuration.XYprojection_choice = 3;
  configuration.XYprojection_color = COLOR_BLUE;
  configuration.segment_length = 0.25;
  view.mode = VIEW_3D;
  // The view is saved along with the configuration, so it is first made to fit the 3D mode set
  // above.
  Fetch_Points_To_Display();
  Set_View_All(2);
  ASSERT_EQ(Write_Configuration_To_File(".vozaderaz"), CONFIG_WRITE_OK);
  // Puts the defaults back in memory, so the values seen after Show can only have come from the
  // file.
  Reset_Configuration();
  Show();
  EXPECT_EQ(view_frame_menu->value(), FRAME_AXES_LABELS);
  EXPECT_STREQ(view_label_Y_axis->value(), "height");
  EXPECT_EQ(view_3D_XYprojection->value(), 2);
  EXPECT_TRUE(view_3D_XYprojection_color->active());
  EXPECT_EQ(view_3D_XYprojection_color->value(), 3);
  EXPECT_EQ(view_2D_segment_length_slider->value(), 25);
}

TEST_F(ConfigureWindowTest, EveryChoiceStoresItsValueAndRedraws) {
  Start();
  // The pointer to member names the field each choice must store into, which lets one loop check
  // them all. The frame menu appears twice with different values, so a callback that stored a
  // constant would fail.
  const struct {
    Fl_Choice *choice;
    int value;
    int Configuration::*field;
  } cases[] = {{view_frame_menu, FRAME_NONE, &Configuration::frame_mode},
               {view_frame_menu, FRAME_BOUNDED_AXES, &Configuration::frame_mode},
               {view_2D_frame_type_menu, FRAME_TYPE_DOWN_RIGHT, &Configuration::frame_type_2D},
               {view_25D_order_menu, ORDER_BOTTOM_UP, &Configuration::order_25D},
               {view_3D_projection_menu, PROJECTION_PERSPECTIVE, &Configuration::projection_3D},
               {view_3D_XYprojection, XY_PROJECTION_SAME_COLOR, &Configuration::XYprojection},
               {view_3D_XYprojection_color, 5, &Configuration::XYprojection_choice}};
  for (const auto &c : cases) {
    // A fresh mark for each case, as the render caused by the previous one has wiped the old.
    Mark();
    Choose(c.choice, c.value);
    EXPECT_EQ(configuration.*c.field, c.value) << c.choice->label();
    EXPECT_TRUE(Rendered()) << c.choice->label();
  }
  // Each position of the colour choice names its colour index.
  const int colour_of[] = {COLOR_BLACK,  COLOR_RED,    COLOR_GREEN, COLOR_BLUE,
                           COLOR_YELLOW, COLOR_PURPLE, COLOR_CYAN,  COLOR_WHITE};
  // This choice stores two numbers, its position and the colour index for it, and a refresh shows
  // the position. The loop also runs while the item is greyed, which works because do_callback
  // does not ask whether a widget is active.
  for (int k = 0; k < 8; k++) {
    Choose(view_3D_XYprojection_color, k);
    EXPECT_EQ(configuration.XYprojection_choice, k);
    EXPECT_EQ(configuration.XYprojection_color, colour_of[k]) << view_3D_XYprojection_color->text();
  }
}

TEST_F(ConfigureWindowTest, SlidersScaleTheirPositions) {
  Start();
  // The check of camera and image plane below is made in the 3D view.
  Change_View_Mode(VIEW_3D);
  // Segment positions are divided by 100 and focal positions by 50: 25 gives 0.25, 37 gives 0.74,
  // and the end position 100 gives 1.0 and 2.0.
  const struct {
    Fl_Value_Slider *slider;
    int position;
    double Configuration::*field;
    double value;
  } cases[] = {{view_2D_segment_length_slider, 25, &Configuration::segment_length, 0.25},
               {view_2D_segment_length_slider, 100, &Configuration::segment_length, 1.0},
               {view_2D_segment_length_slider, 1, &Configuration::segment_length, 0.01},
               {view_3D_focal_length_slider, 100, &Configuration::focal_length, 2.0},
               {view_3D_focal_length_slider, 1, &Configuration::focal_length, 0.02},
               {view_3D_focal_length_slider, 37, &Configuration::focal_length, 0.74}};
  for (const auto &c : cases) {
    Mark();
    Slide(c.slider, c.position);
    EXPECT_DOUBLE_EQ(configuration.*c.field, c.value) << c.slider->label() << " " << c.position;
    EXPECT_TRUE(Rendered());
    // The image plane lies one focal length in front of the camera.
    Point3D offset = view.image_center;
    Sub3D(&offset, &view.camera);
    EXPECT_NEAR(Length3D(&offset), configuration.focal_length, 1e-12);
  }
}

TEST_F(ConfigureWindowTest, LabelFieldsStoreTheirTextEachInItsOwnLabel) {
  Start();
  // The label pointers lead into the global configuration, so each comparison sees what the
  // callback has just stored.
  const struct {
    Fl_Input *field;
    char *label;
  } cases[] = {{view_label_origin, configuration.origin_label},
               {view_label_X_axis, configuration.X_axis_label},
               {view_label_Y_axis, configuration.Y_axis_label},
               {view_label_Z_axis, configuration.Z_axis_label}};
  for (const auto &c : cases) {
    // Exactly 15 characters, the longest text the field accepts, so a label cut one short would
    // show.
    c.field->value("fifteen chars!!");
    Mark();
    c.field->do_callback();
    EXPECT_STREQ(c.label, "fifteen chars!!") << c.field->label();
    EXPECT_TRUE(Rendered());
    // An empty label is a valid entry and is stored as such, not replaced by the default.
    c.field->value("");
    c.field->do_callback();
    EXPECT_STREQ(c.label, "");
  }
  EXPECT_STREQ(view_label_X_axis->value(), "") << "each field keeps its own text";
  // An item the callback does not know changes nothing, but still redraws.
  const std::vector<uint8_t> before = Configuration_Bytes();
  Mark();
  // Calls the shared label callback with a widget that is none of the four fields.
  CB_Configure_Frame_Label(configure_reset_button);
  EXPECT_EQ(Configuration_Bytes(), before);
  EXPECT_TRUE(Rendered());
}

// Keys reach a field as the toolkit delivers them: text typed changes
// nothing until Return, or Tab to the next field, ends the entry; a field
// takes at most 15 characters.
TEST_F(ConfigureWindowTest, TypedLabelCountsOnlyOnceTheEntryEnds) {
  Start();
  // A widget can take the keyboard focus only in a window that is shown, so the window is opened
  // and its events handled first.
  configure_window_frame->show();
  Settle();
  ASSERT_TRUE(view_label_X_axis->take_focus());
  // Puts the cursor behind the "X" already there, so that typing "-axis" gives "X-axis" and does
  // not replace or precede it.
  view_label_X_axis->position(view_label_X_axis->size());
  Type("-axis");
  EXPECT_STREQ(view_label_X_axis->value(), "X-axis");
  EXPECT_STREQ(configuration.X_axis_label, "X") << "no change before the entry ends";
  Key(FL_Enter);
  EXPECT_STREQ(configuration.X_axis_label, "X-axis");

  ASSERT_TRUE(view_label_Y_axis->take_focus());
  view_label_Y_axis->position(view_label_Y_axis->size());
  // "Y" and these 21 characters would make 22; the field drops those past the 15th, which leaves
  // "Y-very-long-lab".
  Type("-very-long-label-text");
  EXPECT_STREQ(configuration.Y_axis_label, "Y");
  EXPECT_EQ(view_label_Y_axis->size(), 15);
  // Tab does two things: it moves the focus to the next field and ends the entry in this one,
  // which stores the label.
  Key(FL_Tab);
  EXPECT_EQ(Fl::focus(), view_label_Z_axis) << "Tab moved on";
  EXPECT_STREQ(configuration.Y_axis_label, "Y-very-long-lab");
}

// A label typed and left by a click on another item is not taken: the
// field shows it and the configuration keeps its label; Return takes it.
TEST_F(ConfigureWindowTest, AClickElsewhereLeavesTheLabelAsItWas) {
  Start();
  configure_window_frame->show();
  Settle();
  const struct {
    Fl_Input *field;
    const char *label;  // the configuration's, as the field sets it
    Fl_Widget *elsewhere;
    bool redraws;  // the item clicked redraws the view by itself
  } cases[] = {{view_label_origin, configuration.origin_label, configure_file_name, false},
               {view_label_X_axis, configuration.X_axis_label, view_label_origin, false},
               {view_label_Y_axis, configuration.Y_axis_label, view_2D_segment_length_slider, true},
               {view_label_Z_axis, configuration.Z_axis_label, configure_save_button, false}};
  for (const auto &c : cases) {
    // A copy is needed, because c.label points at the live configuration and would otherwise be
    // compared with itself.
    const std::string before = c.label;
    ASSERT_TRUE(c.field->take_focus());
    // Selects the whole text, so the first key typed replaces the old label.
    c.field->position(0, c.field->size());
    Type("clicked away");
    Mark();
    Click_Item(c.elsewhere);
    EXPECT_EQ(Fl::focus(), c.elsewhere) << c.field->label();
    EXPECT_STREQ(c.field->value(), "clicked away") << "the field shows what was typed";
    EXPECT_EQ(c.label, before) << c.field->label() << ": not taken by the click";
    // Clicking the slider moves or sets it and draws the view again, so there the mark says
    // nothing about the label.
    if (!c.redraws) {
      EXPECT_FALSE(Rendered()) << c.field->label() << ": nothing to redraw";
    }
    // Nothing more is typed: the text left in the field is still waiting, and Return on its own
    // stores it.
    ASSERT_TRUE(c.field->take_focus());
    Key(FL_Enter);
    EXPECT_STREQ(c.label, "clicked away") << c.field->label() << ": Return takes it";
  }
}

TEST_F(ConfigureWindowTest, ColourChoiceIsActiveExactlyWhileOtherColorIsChosen) {
  Start();
  Choose(view_3D_XYprojection, XY_PROJECTION_OTHER_COLOR);
  EXPECT_TRUE(view_3D_XYprojection_color->active());
  Choose(view_3D_XYprojection_color, 2);  // "Green"
  ASSERT_EQ(configuration.XYprojection_color, COLOR_GREEN);

  // Goes from "Other color" to "Same color" and then to "No", so both states that do not use the
  // colour choice are checked for keeping the colour picked before.
  for (int value : {XY_PROJECTION_SAME_COLOR, XY_PROJECTION_NO}) {
    Choose(view_3D_XYprojection, value);
    EXPECT_EQ(configuration.XYprojection, value);
    EXPECT_FALSE(view_3D_XYprojection_color->active());
    EXPECT_EQ(view_3D_XYprojection_color->value(), 2) << "greyed, not forgotten";
    EXPECT_EQ(configuration.XYprojection_choice, 2);
    EXPECT_EQ(configuration.XYprojection_color, COLOR_GREEN);
  }
  Choose(view_3D_XYprojection, XY_PROJECTION_OTHER_COLOR);
  EXPECT_TRUE(view_3D_XYprojection_color->active());
  EXPECT_EQ(view_3D_XYprojection_color->value(), 2);
}

// The refresh shows the record, slider positions truncated, odd values at
// the nearest end of the slider; it neither runs callbacks nor redraws.
TEST_F(ConfigureWindowTest, RefreshShowsTheRecordWithoutCallbacksOrRedraw) {
  Start();
  // Written straight into the record, past the callbacks, so the items still show the old values
  // until the refresh.
  configuration.frame_mode = FRAME_BOUNDED_AXES_LABELS;
  std::strcpy(configuration.origin_label, "origin");
  std::strcpy(configuration.Z_axis_label, "");
  configuration.frame_type_2D = FRAME_TYPE_DOWN_RIGHT;
  configuration.order_25D = ORDER_BOTTOM_UP;
  configuration.projection_3D = PROJECTION_PERSPECTIVE;
  configuration.XYprojection = XY_PROJECTION_OTHER_COLOR;
  configuration.XYprojection_choice = 6;
  configuration.XYprojection_color = COLOR_CYAN;
  // Positions are the value times 100 for the segment and times 50 for the focal length, cut to
  // whole numbers and kept within 1 .. 100: 1.999 gives 99.95 and so 99, 7.5 gives 375 and so 100,
  // 0.001 gives 0 and so 1. Not-a-number lands on 1.
  const struct {
    double segment_length, focal_length;
    int segment_position, focal_position;
  } cases[] = {{0.25, 0.02, 25, 1},
               {0.29, 1.999, 28, 99},  // 0.29 x 100 is a hair below 29
               {0.001, 7.5, 1, 100},
               {1e300, std::nan(""), 100, 1}};
  for (const auto &c : cases) {
    configuration.segment_length = c.segment_length;
    configuration.focal_length = c.focal_length;
    Mark();
    Update_Configuration_Window();
    EXPECT_EQ(view_2D_segment_length_slider->value(), c.segment_position) << c.segment_length;
    EXPECT_EQ(view_3D_focal_length_slider->value(), c.focal_position) << c.focal_length;
    EXPECT_FALSE(Rendered());
    // Had the refresh run the slider's callback, the rounded or limited position would have been
    // written back, for example 0.28 in place of 0.29.
    EXPECT_EQ(configuration.segment_length, c.segment_length) << "the record keeps its value";
  }
  EXPECT_EQ(view_frame_menu->value(), FRAME_BOUNDED_AXES_LABELS);
  EXPECT_STREQ(view_label_origin->value(), "origin");
  EXPECT_STREQ(view_label_Z_axis->value(), "");
  EXPECT_EQ(view_2D_frame_type_menu->value(), 1);
  EXPECT_EQ(view_25D_order_menu->value(), 1);
  EXPECT_EQ(view_3D_projection_menu->value(), 1);
  EXPECT_EQ(view_3D_XYprojection->value(), 2);
  EXPECT_TRUE(view_3D_XYprojection_color->active());
  EXPECT_EQ(view_3D_XYprojection_color->value(), 6);
}

TEST_F(ConfigureWindowTest, ResetShowsTheDefaultsAndRedraws) {
  Start();
  // Moves the items away from their defaults through their callbacks, so that both the window and
  // the record have something to lose.
  Choose(view_frame_menu, FRAME_AXES);
  view_label_origin->value("zero");
  view_label_origin->do_callback();
  Choose(view_2D_frame_type_menu, 1);
  Slide(view_2D_segment_length_slider, 77);
  Choose(view_25D_order_menu, 1);
  Choose(view_3D_projection_menu, 1);
  Choose(view_3D_XYprojection, 2);
  Choose(view_3D_XYprojection_color, 4);
  Slide(view_3D_focal_length_slider, 3);
  // Set directly in the record, not through an item as above. It shows that the reset reaches
  // fields beyond those the test has just changed in the window.
  configuration.aspect_2D = 3.0;

  Mark();
  configure_reset_button->do_callback();
  EXPECT_TRUE(Rendered());
  EXPECT_EQ(view_frame_menu->value(), 0);
  // Checks the entry's text besides its number, since the text is what the user reads.
  EXPECT_STREQ(view_frame_menu->text(), "Bounding Box with labels");
  EXPECT_STREQ(view_label_origin->value(), "O");
  EXPECT_STREQ(view_label_X_axis->value(), "X");
  EXPECT_STREQ(view_label_Y_axis->value(), "Y");
  EXPECT_STREQ(view_label_Z_axis->value(), "Z");
  EXPECT_STREQ(view_2D_frame_type_menu->text(), "Up right");
  EXPECT_EQ(view_2D_segment_length_slider->value(), 10);
  EXPECT_STREQ(view_25D_order_menu->text(), "Top->Down");
  EXPECT_STREQ(view_3D_projection_menu->text(), "Orthographic");
  EXPECT_STREQ(view_3D_XYprojection->text(), "No");
  EXPECT_STREQ(view_3D_XYprojection_color->text(), "Black");
  EXPECT_FALSE(view_3D_XYprojection_color->active());
  EXPECT_EQ(view_3D_focal_length_slider->value(), 50);
  EXPECT_EQ(configuration.aspect_2D, 1.0) << "the whole record was reset";
}

TEST_F(ConfigureWindowTest, SaveLogsTheOutcomeWithTheTargetsName) {
  Start();
  // A FIFO is never opened; it is held open here so that a save that did
  // open it would not wait for a reader for ever.
  ASSERT_EQ(mkfifo((dir / "fifo.cnf").c_str(), 0600), 0);
  // Opening a FIFO for reading and writing at once does not wait for a partner on Linux, and it
  // leaves both a reader and a writer present.
  const int fifo = open((dir / "fifo.cnf").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // The first and last case use the same name on purpose: a complete file is there when the save
  // limited to 100 bytes fails.
  const struct {
    const char *target;
    std::string message;
    long size_limit;  // bytes a file may have, as on a disk about full; 0 for none
  } cases[] = {{"saved.cnf", "configuration written successfully to file saved.cnf\n", 0},
               {"no/such/directory/saved.cnf",
                "ERROR: failed writing configuration to file no/such/directory/saved.cnf\n", 0},
               {"fifo.cnf", "ERROR: failed writing configuration to file fifo.cnf\n", 0},
               {"saved.cnf",
                "Warning: Only part of the configuration was written to file saved.cnf\n", 100}};
  for (const auto &c : cases) {
    configure_file_name->value(c.target);
    {
      // The limit ends with this block, before the log is compared and before later cases write
      // files of their own. It is created only for a case that asks for one.
      std::unique_ptr<FileSizeLimit> full;
      if (c.size_limit) full = std::make_unique<FileSizeLimit>(c.size_limit);
      configure_save_button->do_callback();
    }
    EXPECT_TRUE(Ends_With(Log_Window_Text(), c.message)) << Log_Window_Text();
  }
  // 504 bytes is the complete file from the first case. The cut-off save must not have shortened
  // or replaced it.
  EXPECT_EQ(Read_File(dir / "saved.cnf").size(), 416u + 88u) << "a failed save keeps the file";
  close(fifo);
}

TEST_F(ConfigureWindowTest, SaveToVozaderazWritesThereWhateverTheFieldSays) {
  Start();
  Choose(view_frame_menu, FRAME_NONE);
  // A name other than the target, so a save that followed the field would create this file and be
  // caught below.
  configure_file_name->value("elsewhere.cnf");
  configure_saverc_button->do_callback();
  EXPECT_TRUE(
      Ends_With(Log_Window_Text(), "configuration written successfully to file .vozaderaz\n"));
  EXPECT_NE(access((dir / "elsewhere.cnf").c_str(), F_OK), 0);
  // Back to the defaults first; otherwise FRAME_NONE could be a leftover in memory and not what
  // the file holds.
  Reset_Configuration();
  ASSERT_EQ(Read_Configuration_From_File((dir / ".vozaderaz").c_str()), CONFIG_READ_OK);
  EXPECT_EQ(configuration.frame_mode, FRAME_NONE);
}

// Loading brings in the file's configuration, view and selections and shows
// them everywhere: this window, the selection panel, the view-mode choice
// and the canvas.
TEST_F(ConfigureWindowTest, LoadShowsTheFilesStateEverywhere) {
  Start();
  configuration.XYprojection = XY_PROJECTION_OTHER_COLOR;
  configuration.XYprojection_choice = 1;
  configuration.XYprojection_color = COLOR_RED;
  configuration.frame_mode = FRAME_AXES_LABELS;
  Change_View_Mode(VIEW_3D);
  gui[0].Z_axis = 0;
  ASSERT_EQ(Write_Configuration_To_File("state.cnf"), CONFIG_WRITE_OK);
  // Taken from the records at the moment of saving; after the load they must match byte for byte.
  const std::vector<uint8_t> conf = Configuration_Bytes(), sel = Selection_Bytes();

  // Everything saved is now changed to something else, in the records and in the window, so that
  // no check below can pass by leftovers.
  Reset_Configuration();
  Change_View_Mode(VIEW_2D);
  gui[0].Z_axis = 2;
  Update_Configuration_Window();
  configure_file_name->value("state.cnf");
  Mark();
  configure_load_button->do_callback();

  EXPECT_TRUE(
      Ends_With(Log_Window_Text(), "configuration read successfully from file state.cnf\n"));
  EXPECT_EQ(Configuration_Bytes(), conf);
  EXPECT_EQ(Selection_Bytes(), sel);
  EXPECT_EQ(view.mode, VIEW_3D);
  EXPECT_EQ(view_mode_menu->value(), VIEW_3D);
  // The saved selection has Z_axis 0, so the first Z box has to be pressed in again; before the
  // load the record said 2.
  EXPECT_EQ(static_cast<Fl_Button *>(selection_items[0].Z_boxes[0])->value(), 1)
      << "the panel follows";
  EXPECT_EQ(view_frame_menu->value(), FRAME_AXES_LABELS);
  EXPECT_EQ(view_3D_XYprojection->value(), 2);
  EXPECT_TRUE(view_3D_XYprojection_color->active());
  EXPECT_EQ(view_3D_XYprojection_color->value(), 1);
  EXPECT_TRUE(Rendered());
}

// A load that fails still refreshes everything: this window, the panel,
// the view-mode choice and the canvas, from whatever the records hold.
TEST_F(ConfigureWindowTest, FailedLoadStillRefreshesEverything) {
  Start();
  ASSERT_EQ(Write_Configuration_To_File("good.cnf"), CONFIG_WRITE_OK);
  std::string other_version = Read_File(dir / "good.cnf");
  const double two = 2.0;
  // Overwrites the first eight bytes, which hold the version, and leaves the rest as saved, so the
  // version is the sole reason for the refusal.
  std::memcpy(&other_version[0], &two, sizeof two);  // little-endian, as the file
  Write_File(dir / "v2.cnf", other_version);
  Write_File(dir / "empty.cnf", "");
  // A FIFO is not opened: held open here with a whole configuration in it,
  // a load that did open it would take that.
  ASSERT_EQ(mkfifo((dir / "fifo.cnf").c_str(), 0600), 0);
  // Non-blocking, and with both ends held by the test, so neither this open nor a load that opened
  // the FIFO after all would hang.
  const int fifo = open((dir / "fifo.cnf").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  const std::string offered = Read_File(dir / "good.cnf");
  // The file is far smaller than what a pipe can hold, so the write takes it whole and does not
  // wait for a reader.
  ASSERT_EQ(write(fifo, offered.data(), offered.size()), ssize_t(offered.size()));

  const struct {
    const char *file;
    std::string message;
  } cases[] = {
      {"v2.cnf", "ERROR: version of configuration file v2.cnf doesn't match that of viewer\n"},
      {"missing.cnf", "ERROR: failed openning configuration file missing.cnf\n"},
      {"empty.cnf", "ERROR: failed reading configuration block from file empty.cnf\n"},
      {"fifo.cnf", "ERROR: failed openning configuration file fifo.cnf\n"}};
  for (const auto &c : cases) {
    // The records and the items are deliberately made to disagree in each round: the record says
    // box, the menu is then set to none. Only a refresh can bring them together again.
    configuration.frame_mode = FRAME_BOX;
    const std::vector<uint8_t> conf = Configuration_Bytes(), sel = Selection_Bytes();
    const std::vector<uint8_t> viewing = View_Bytes();
    // Controls left showing other values than the records hold.
    view_frame_menu->value(FRAME_NONE);
    view_mode_menu->value(VIEW_3D);
    static_cast<Fl_Button *>(selection_items[0].file_toggle)->value(0);
    configure_file_name->value(c.file);
    Mark();
    configure_load_button->do_callback();

    EXPECT_TRUE(Ends_With(Log_Window_Text(), c.message)) << Log_Window_Text();
    // The bytes must be the same as before the attempt: in these four cases the load fails before
    // it has taken in a block.
    EXPECT_EQ(Configuration_Bytes(), conf) << c.file;
    EXPECT_EQ(View_Bytes(), viewing) << c.file;
    EXPECT_EQ(Selection_Bytes(), sel) << c.file;
    EXPECT_EQ(view_frame_menu->value(), FRAME_BOX) << "window refreshed";
    EXPECT_EQ(view_mode_menu->value(), view.mode) << "view-mode choice refreshed";
    EXPECT_EQ(static_cast<Fl_Button *>(selection_items[0].file_toggle)->value(), 1)
        << "panel refreshed";
    EXPECT_TRUE(Rendered()) << c.file;
  }
  close(fifo);
}

// A file whose view block is missing still brings its configuration; the
// view stays as it was, and the window shows the new configuration.
TEST_F(ConfigureWindowTest, LoadKeepsTheBlocksReadBeforeAFailure) {
  Start();
  configuration.frame_mode = FRAME_BOUNDED_AXES;
  ASSERT_EQ(Write_Configuration_To_File("whole.cnf"), CONFIG_WRITE_OK);
  // Cuts the file exactly behind its first block, so the configuration is complete and reading the
  // view block finds nothing.
  Write_File(dir / "short.cnf", Read_File(dir / "whole.cnf").substr(0, CONFIGURATION_BLOCK_SIZE));
  Reset_Configuration();
  Update_Configuration_Window();
  // Taken after the reset and directly before the load, so a difference can only come from the
  // load.
  const std::vector<uint8_t> viewing = View_Bytes();
  configure_file_name->value("short.cnf");
  configure_load_button->do_callback();
  EXPECT_TRUE(
      Ends_With(Log_Window_Text(), "ERROR: failed reading viewing block from file short.cnf\n"));
  // Blocks are taken over one after another: the configuration read first stays in force although
  // the load as a whole reports an error.
  EXPECT_EQ(configuration.frame_mode, FRAME_BOUNDED_AXES);
  EXPECT_EQ(view_frame_menu->value(), FRAME_BOUNDED_AXES);
  EXPECT_EQ(View_Bytes(), viewing);
}

// What the window shows is what a batch run of the same saved configuration
// writes: the document's elements, drawn again, give the canvas's picture.
struct SavedView {
  const char *file;
  int mode;
  int method;  // 2.5D method of the file
  int frame_mode;
  int projection;
  int xy_projection;
  int focal_position;
  int segment_position;
};

// The base fixture takes no parameter, so the parameter comes from a second base class, while the
// helpers and the teardown are inherited.
class SavedConfigurationTest : public ConfigureWindowTest,
                               public ::testing::WithParamInterface<SavedView> {};

TEST_P(SavedConfigurationTest, BatchRunOfTheSavedFileDrawsWhatTheWindowShows) {
  const SavedView &v = GetParam();
  Start(v.file);
  // Sets the method together with the choice belonging to it, so the record that gets saved is
  // consistent.
  gui[0].method = gui[0].method_choice = v.method;
  Change_View_Mode(v.mode);
  Choose(view_frame_menu, v.frame_mode);
  // A label unlike the default makes the comparison cover text that has travelled through the
  // saved file.
  view_label_X_axis->value("across");
  view_label_X_axis->do_callback();
  Choose(view_3D_projection_menu, v.projection);
  Choose(view_3D_XYprojection, v.xy_projection);
  Choose(view_3D_XYprojection_color, 3);  // "Blue"
  Slide(view_3D_focal_length_slider, v.focal_position);
  Slide(view_2D_segment_length_slider, v.segment_position);
  Zoom_Out();  // keep the data inside the canvas (see canvas_pixels_test)
  configure_file_name->value("picture.cnf");
  configure_save_button->do_callback();
  ASSERT_TRUE(Ends_With(Log_Window_Text(), "successfully to file picture.cnf\n"));

  // A separate process shares none of this test's globals, so whatever it draws like the window it
  // must have from the file. It runs in the test's directory, where both relative names are looked
  // up.
  const ProcessResult batch =
      Run_Reduduv({"-c", "picture.cnf", "-p", "out.eps", Example(v.file)}, "", dir.path());
  ASSERT_EQ(batch.status, 0) << batch.err;
  const Picture_Comparison picture = Compare_Canvas_With_Document(Read_File(dir / "out.eps"));
  // An empty document and an empty canvas would also match, so both must contain a fair amount of
  // drawing before equality means something.
  EXPECT_GT(picture.elements, 100);
  EXPECT_GT(picture.drawn, 100);
  EXPECT_EQ(picture.differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Views, SavedConfigurationTest,
    ::testing::Values(SavedView{"surface.hqm", VIEW_3D, METHOD_POINT, FRAME_AXES_LABELS, 1, 2, 80,
                                10},
                      SavedView{"cloud.hqm", VIEW_3D, METHOD_POINT, FRAME_BOX_LABELS, 0, 1, 50, 10},
                      SavedView{"orientation.hqm", VIEW_25D, METHOD_ORIENTATION_ARROW,
                                FRAME_BOUNDED_AXES_LABELS, 0, 0, 50, 60},
                      SavedView{"mixed.hqm", VIEW_2D, METHOD_POINT, FRAME_NONE, 0, 0, 50, 10}));

}  // namespace
