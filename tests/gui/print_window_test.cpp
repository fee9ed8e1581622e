// The print window on a real main window: its layout and initial settings,
// the toggles and text fields, Print to a file (names full of shell
// characters, an unwritable target), to a printer command and to both,
// Preview, the slider settings in the next document, and the temporary
// document's refusal to follow a link planted at its fixed path.
#include "gui/main_window_fixture.h"
#include "support/png_pixels.h"
#include "support/run_process.h"
#include "support/same_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "documents/document.h"
#include "documents/tmp_document.h"
#include "gui/tmp_print_file_lock.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "render/render_view.h"
#include "support/file_size_limit.h"
#include "windows/control_panel.h"
#include "windows/drawing_resources.h"
#include "windows/log_window.h"
#include "windows/main_window.h"
#include "windows/print_window.h"
#include "windows/update_display.h"
#include "windows/x_canvas.h"

namespace {

const char kTmp[] = "/tmp/hqm_tmp_print_file.ps";

// A whole document: the prolog, a data section with at least one element,
// the closing lines and nothing after them.
void Expect_Complete_Document(const std::string &doc) {
  EXPECT_EQ(doc.rfind("%!PS-Adobe-2.0 EPSF-2.0 \n", 0), 0u);
  const size_t data = doc.find("% Data Section\n% ---------------------------\n\n");
  ASSERT_NE(data, std::string::npos);
  EXPECT_NE(doc.find(" setrgbcolor\n", data), std::string::npos) << "no element drawn";
  EXPECT_TRUE(Ends_With(doc, "end grestore showpage\n%%Trailer\n"));
}

class PrintWindowTest : public MainWindowTest {
 protected:
  TmpPrintFileLock lock_;  // before anything touches the temporary path
  std::string old_path_;

  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(Build({Example("surface.hqm")}), 1);
    Show();
    Remove_Tmp();
    // Stand-ins for the printer and the previewer come first on PATH.
    ASSERT_EQ(mkdir((dir / "bin").c_str(), 0755), 0);
    const char *path = std::getenv("PATH");
    old_path_ = path ? path : "/usr/bin:/bin";
    setenv("PATH", (dir / "bin" + ":" + old_path_).c_str(), 1);
  }

  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    Release_Tmp_Print_File();
    Remove_Tmp();
    MainWindowTest::TearDown();
  }

  static void Remove_Tmp() {
    unlink(kTmp);
    rmdir(kTmp);
  }

  void Install_Program(const std::string &name, const std::string &body) {
    const std::string path = dir / "bin" + "/" + name;
    Write_File(path, "#!/bin/sh\n" + body + "\n");
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }

  // The document of the current view, as printing would write it.
  static std::string Reference_Document() {
    EXPECT_EQ(Create_Tmp_Print_File(Update_Display_And), 1);
    std::string doc = Read_File(kTmp);
    unlink(kTmp);
    Release_Tmp_Print_File();
    return doc;
  }

  // Typing into a field and ending the entry.
  static void Enter(Fl_Input *field, const std::string &text) {
    field->value(text.c_str());
    field->do_callback();
  }

  static void Toggle(Fl_Check_Button *box) {
    box->value(!box->value());
    box->do_callback();
  }

  // What the log received since mark.
  static std::string Log_Since(size_t mark) { return Log_Window_Text().substr(mark); }
};

TEST_F(PrintWindowTest, IsBuiltHiddenWithTheInitialSettings) {
  ASSERT_NE(print_window_frame, nullptr);
  EXPECT_STREQ(print_window_frame->label(), "Printing Options");
  EXPECT_FALSE(print_window_frame->shown());
  EXPECT_EQ(print_window_frame->parent(), nullptr) << "a window of its own";
  EXPECT_EQ(print_window_panel->x(), 0);
  EXPECT_EQ(print_window_panel->y(), 0);

  EXPECT_STREQ(print_printer_check_mark->label(), "To Printer:");
  EXPECT_EQ(print_printer_check_mark->value(), 0);
  EXPECT_STREQ(print_command_text->value(), "lpr");
  EXPECT_FALSE(print_command_text->active());
  EXPECT_STREQ(print_file_check_mark->label(), "To File:");
  EXPECT_EQ(print_file_check_mark->value(), 1);
  EXPECT_STREQ(print_file_text->value(), "unname.ps");
  EXPECT_TRUE(print_file_text->active());
  for (Fl_Input *field : {print_command_text, print_file_text}) {
    EXPECT_EQ(field->maximum_size(), 50);
    EXPECT_EQ(field->x(), print_printer_check_mark->x() + print_printer_check_mark->w() + 19);
    EXPECT_EQ(field->when(), FL_WHEN_ENTER_KEY) << "not when the field loses the focus";
  }
  EXPECT_GT(print_file_text->y(), print_command_text->y());

  const int R = print_command_text->x() + print_command_text->w();
  const std::pair<Fl_Button *, const char *> buttons[] = {{print_print_button, "Print"},
                                                          {print_preview_button, "Preview"},
                                                          {print_dismiss_button, "Dismiss"}};
  int last_right = 0;
  for (const auto &[button, label] : buttons) {
    EXPECT_STREQ(button->label(), label);
    EXPECT_EQ(button->w(), (R - 1) / 3 - 5);
    EXPECT_EQ(button->y(), print_print_button->y());
    EXPECT_GT(button->x(), last_right);
    last_right = button->x() + button->w();
  }
  EXPECT_GT(print_print_button->y(), print_file_text->y());

  const struct {
    Fl_Value_Slider *slider;
    const char *label;
    double value;
  } sliders[] = {{print_linewidth_slider, "Line width:", 15},
                 {print_pointsize_slider, "Point size:", 3}};
  for (const auto &s : sliders) {
    EXPECT_STREQ(s.slider->label(), s.label);
    EXPECT_EQ(s.slider->type(), FL_HOR_SLIDER);
    EXPECT_EQ(s.slider->minimum(), 1);
    EXPECT_EQ(s.slider->maximum(), 50);
    EXPECT_EQ(s.slider->value(), s.value);
  }
  EXPECT_GT(print_pointsize_slider->y(), print_linewidth_slider->y());
  EXPECT_GT(print_linewidth_slider->y(), print_print_button->y());

  // Every item inside the panel, the panel filling the frame.
  for (int i = 0; i < print_window_panel->children(); i++) {
    const Fl_Widget *item = print_window_panel->child(i);
    EXPECT_LE(item->x() + item->w(), print_window_panel->w());
    EXPECT_LE(item->y() + item->h(), print_window_panel->h());
  }
  EXPECT_EQ(print_window_frame->w(), print_window_panel->w());
  EXPECT_EQ(print_window_frame->h(), print_window_panel->h());
  // Centred over the selection panel's width and the canvas height.
  EXPECT_EQ(print_window_frame->x(), main_window_frame->x() + (550 - print_window_frame->w()) / 2);
  EXPECT_EQ(print_window_frame->y(), main_window_frame->y() + (512 - print_window_frame->h()) / 2);

  EXPECT_EQ(print_info.destinations, 1);
  EXPECT_STREQ(print_info.printer_command, "lpr");
  EXPECT_STREQ(print_info.file_name, "unname.ps");
}

TEST_F(PrintWindowTest, PrintButtonShowsItDismissHidesItKeepingTheSettings) {
  ASSERT_TRUE(print_window_button->active());
  print_window_button->do_callback();
  Settle();
  EXPECT_TRUE(print_window_frame->shown());
  Enter(print_file_text, "kept.ps");
  print_dismiss_button->do_callback();
  Settle();
  EXPECT_FALSE(print_window_frame->visible());
  print_window_button->do_callback();
  Settle();
  EXPECT_TRUE(print_window_frame->visible());
  EXPECT_STREQ(print_file_text->value(), "kept.ps");
  EXPECT_STREQ(print_info.file_name, "kept.ps");
}

TEST_F(PrintWindowTest, TogglesFlipTheirBitAndTheirField) {
  const struct {
    Fl_Check_Button *box;
    Fl_Input *field;
    int bit;
  } toggles[] = {{print_printer_check_mark, print_command_text, 2},
                 {print_file_check_mark, print_file_text, 1}};
  for (const auto &t : toggles) {
    for (int round = 0; round < 2; round++) {
      const int before = print_info.destinations;
      Toggle(t.box);
      EXPECT_EQ(print_info.destinations, before ^ t.bit);
      EXPECT_EQ(t.field->active() != 0, (print_info.destinations & t.bit) != 0);
      EXPECT_EQ(t.box->value() != 0, (print_info.destinations & t.bit) != 0);
    }
  }
}

TEST_F(PrintWindowTest, FieldsTakeTheirTextIntoTheRecordNeverPastItsEnd) {
  Enter(print_command_text, "lpr -P 'Room 4'");
  EXPECT_STREQ(print_info.printer_command, "lpr -P 'Room 4'");
  Enter(print_file_text, "new name.ps");
  EXPECT_STREQ(print_info.file_name, "new name.ps");

  // The fields accept 50 characters from the keyboard; text set otherwise
  // is cut to what the record holds.
  const std::string command_50(50, 'c'), long_name(400, 'n');
  Enter(print_command_text, command_50);
  EXPECT_EQ(print_info.printer_command, command_50);
  Enter(print_command_text, command_50 + "tail");
  EXPECT_EQ(print_info.printer_command, command_50);
  Enter(print_file_text, long_name);
  EXPECT_EQ(print_info.file_name, long_name.substr(0, sizeof print_info.file_name - 1));
  EXPECT_STREQ(print_info.preview_command, "gv") << "no neighbour overwritten";
}

// Keystrokes as the window receives them from the X server.
void Press(int key, const char *text) {
  Fl::e_keysym = key;
  Fl::e_state = 0;
  Fl::e_text = const_cast<char *>(text);
  Fl::e_length = static_cast<int>(std::strlen(text));
  Fl::handle(FL_KEYBOARD, print_window_frame);
}

void Type(const char *text) {
  for (const char *c = text; *c; c++) {
    const char one[2] = {*c, 0};
    Press(static_cast<unsigned char>(*c), one);
  }
}

TEST_F(PrintWindowTest, TypedTextCountsOnlyOnceTheEntryEnds) {
  print_window_frame->show();
  Settle();
  for (int end_key : {FL_Enter, FL_Tab}) {
    const std::string name = end_key == FL_Enter ? "returned.ps" : "tabbed.ps";
    const std::string before = print_info.file_name;
    Fl::focus(print_file_text);
    print_file_text->position(0, print_file_text->size());  // typing replaces
    Type(name.c_str());
    ASSERT_STREQ(print_file_text->value(), name.c_str());
    EXPECT_EQ(print_info.file_name, before) << "entry not ended yet";

    // Print with the entry pending writes to the earlier name.
    print_print_button->do_callback();
    EXPECT_TRUE(Exists(dir / before));
    EXPECT_FALSE(Exists(dir / name));
    unlink((dir / before).c_str());

    Press(end_key, end_key == FL_Enter ? "\r" : "\t");
    EXPECT_EQ(print_info.file_name, name);
    print_print_button->do_callback();
    EXPECT_TRUE(Exists(dir / name));
  }
}

// Typing and then clicking another item (the field is left without Return
// or Tab): the field keeps the text, the earlier name or command stays in
// force, so "Print" writes to the earlier name; Return later takes the text.
TEST_F(PrintWindowTest, AClickElsewhereLeavesTheEarlierNameAndCommand) {
  print_window_frame->show();
  Toggle(print_printer_check_mark);  // the command field is usable
  Install_Program("lpr", "exit 0");
  Settle();
  const struct {
    Fl_Input *field;
    const char *typed;
    Fl_Widget *elsewhere;
    const char *record;  // what the field sets
  } cases[] = {{print_file_text, "typed.ps", print_print_button, print_info.file_name},
               {print_command_text, "lpr -P typed", print_file_text, print_info.printer_command},
               {print_file_text, "slid.ps", print_linewidth_slider, print_info.file_name}};
  for (const auto &c : cases) {
    const std::string before = c.record;
    Fl::focus(c.field);
    c.field->position(0, c.field->size());
    Type(c.typed);
    Click_Item(c.elsewhere);
    EXPECT_EQ(Fl::focus(), c.elsewhere) << c.typed;
    EXPECT_STREQ(c.field->value(), c.typed) << "the field shows what was typed";
    EXPECT_EQ(c.record, before) << c.typed << ": not taken by the click";
    if (c.elsewhere == print_print_button) {
      EXPECT_TRUE(Exists(dir / before)) << "printed to the earlier name";
      EXPECT_FALSE(Exists(dir / c.typed));
      unlink((dir / before).c_str());
    }

    Fl::focus(c.field);
    Press(FL_Enter, "\r");
    EXPECT_STREQ(c.record, c.typed) << "Return takes it";
  }
}

TEST_F(PrintWindowTest, PrintCopiesToExactlyTheTypedName) {
  const std::string reference = Reference_Document();
  Expect_Complete_Document(reference);
  const char *names[] = {"unname.ps",
                         "with  blanks .ps",
                         "it's \"quoted\".ps",
                         "a;touch pwned;b.ps",
                         "$(touch pwned).ps",
                         "`touch pwned`.ps",
                         "-n.ps",
                         "star*?[x].ps",
                         "back\\slash.ps",
                         "amp&pipe|gt>.ps"};
  const size_t mark = Log_Window_Text().size();
  for (const char *name : names) {
    Enter(print_file_text, name);
    print_print_button->do_callback();
    EXPECT_SAME_TEXT(Read_File(dir / name), reference) << name;
    EXPECT_FALSE(Exists(kTmp)) << "Print deletes the temporary document";
  }
  EXPECT_FALSE(Exists(dir / "pwned")) << "a name ran as a command";
  EXPECT_EQ(Log_Since(mark), "");
}

// The canvas's pixels in RGB, each pixel value's colour asked of the canvas's
// colour map.
std::vector<unsigned char> Canvas_Rgb(int *side) {
  const int S = main_picture->size();
  *side = S;
  XImage *image = XGetImage(display, main_picture->pixmap(), 0, 0, S, S, AllPlanes, ZPixmap);
  std::vector<unsigned char> rgb;
  if (!image) return rgb;
  std::map<unsigned long, XColor> colors;
  for (int y = 0; y < S; y++)
    for (int x = 0; x < S; x++) {
      XColor c{};
      c.pixel = XGetPixel(image, x, y);
      auto known = colors.find(c.pixel);
      if (known == colors.end()) {
        XQueryColor(display, cms, &c);
        known = colors.emplace(c.pixel, c).first;
      }
      for (unsigned short v : {known->second.red, known->second.green, known->second.blue})
        rgb.push_back(static_cast<unsigned char>(v >> 8));
    }
  XDestroyImage(image);
  return rgb;
}

// "Format:" picks what "To File:" writes: the EPS document as before, the
// canvas as a PNG pixel for pixel, a PDF or an SVG document; "Compact"
// leaves out what is painted over again. The printer keeps getting EPS.
TEST_F(PrintWindowTest, FormatChoiceSetsWhatTheFileHolds) {
  ASSERT_NE(print_format_choice, nullptr);
  EXPECT_STREQ(print_format_choice->label(), "Format:");
  ASSERT_EQ(print_format_choice->size(), 5);  // four entries and the end
  const char *const entries[] = {"EPS", "PNG", "PDF", "SVG"};
  for (int k = 0; k < 4; k++) EXPECT_STREQ(print_format_choice->menu()[k].label(), entries[k]);
  EXPECT_EQ(print_format_choice->value(), 0);
  // Below every earlier item, within the width they give the window.
  EXPECT_GT(print_format_choice->y(), print_pointsize_slider->y());
  EXPECT_LE(print_compact_check_mark->x() + print_compact_check_mark->w(),
            print_command_text->x() + print_command_text->w());
  EXPECT_STREQ(print_compact_check_mark->label(), "Compact");
  EXPECT_EQ(print_compact_check_mark->value(), 0);

  const std::string eps = Reference_Document();
  const struct {
    int format;
    bool compact;
    const char *name, *start;
  } cases[] = {{2, false, "view.pdf", "%PDF-1.4\n"},
               {3, true, "view.svg", "<?xml"},
               {0, true, "compact.eps", "%!PS-Adobe-2.0 EPSF-2.0 \n"},
               {1, false, "view.png", "\x89PNG"}};
  const size_t mark = Log_Window_Text().size();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    print_format_choice->value(c.format);
    print_format_choice->do_callback();
    if (bool(print_compact_check_mark->value()) != c.compact) Toggle(print_compact_check_mark);
    Enter(print_file_text, dir / c.name);
    print_print_button->do_callback();
    const std::string file = Read_File(dir / c.name);
    EXPECT_EQ(file.compare(0, std::strlen(c.start), c.start), 0) << file.substr(0, 40);
    EXPECT_FALSE(Exists(kTmp));
  }
  EXPECT_EQ(Log_Since(mark), "");
  EXPECT_FALSE(print_compact_check_mark->active()) << "a picture has nothing to leave out";
  EXPECT_LE(Read_File(dir / "compact.eps").size(), eps.size());

  int side = 0;
  const std::vector<unsigned char> canvas = Canvas_Rgb(&side);
  const PngPixels png = Read_Png_Pixels(dir / "view.png");
  EXPECT_EQ(png.width, side);
  EXPECT_EQ(png.height, side);
  EXPECT_TRUE(png.rgb == canvas) << "the PNG is the canvas, pixel for pixel";
}

// A PNG written without the X server, as a batch run writes it, against the
// canvas of the same view: points and cells exactly; with disks, segments,
// the frame's lines and labels (X's own rules, which the picture follows as
// closely as it can) at least 99 % of the pixels.
TEST_F(PrintWindowTest, PictureDrawnInMemoryIsTheCanvas) {
  const struct {
    int method, frame_mode;
    double share;
  } cases[] = {{METHOD_INTENSITY_POINT, FRAME_NONE, 1.0}, {METHOD_INTENSITY_PIXEL, FRAME_NONE, 1.0},
               {METHOD_INTENSITY_PIXEL, 0, 0.99},         {METHOD_POINT, 0, 0.99},
               {METHOD_INTENSITY_DISK, FRAME_NONE, 0.99}, {METHOD_ORIENTATION_SEGMENT, 0, 0.99}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.method);
    gui[0].method = c.method;
    configuration.frame_mode = c.frame_mode;
    Update_Display();
    int side = 0;
    const std::vector<unsigned char> canvas = Canvas_Rgb(&side);
    FILE *stream = std::fopen((dir / "memory.png").c_str(), "w");
    ASSERT_NE(stream, nullptr);
    DocumentOptions options;
    options.format = DOCUMENT_PNG;
    EXPECT_TRUE(Write_Document(stream, Render_Current_View, options));
    std::fclose(stream);
    const PngPixels picture = Read_Png_Pixels(dir / "memory.png");
    ASSERT_EQ(picture.width, side);
    const std::vector<unsigned char> &png = picture.rgb;
    ASSERT_EQ(png.size(), canvas.size());
    size_t same = 0;
    for (size_t p = 0; p < png.size(); p += 3) same += std::equal(&png[p], &png[p] + 3, &canvas[p]);
    const double share = double(same) / (png.size() / 3);
    if (c.share == 1.0)
      EXPECT_EQ(share, 1.0);
    else
      EXPECT_GE(share, c.share) << "method " << c.method << " frame " << c.frame_mode;
  }
}

// A name whose extension asks for a format is written in that format, as
// batch runs write it, and the log says when that is not the chosen one; a
// name that asks for none gets the chosen format.
TEST_F(PrintWindowTest, TheNamesExtensionWinsOverTheChosenFormat) {
  const struct {
    int chosen;
    const char *name, *start, *note;
  } cases[] = {
      {0, "view.png", "\x89PNG",
       "Note: '@view.png' is written as PNG as its name says, not as the chosen EPS.\n"},
      {0, "view.PDF", "%PDF-1.4\n",
       "Note: '@view.PDF' is written as PDF as its name says, not as the chosen EPS.\n"},
      {1, "view.svg", "<?xml",
       "Note: '@view.svg' is written as SVG as its name says, not as the chosen PNG.\n"},
      {2, "view.eps", "%!PS-Adobe-2.0 EPSF-2.0 \n",
       "Note: '@view.eps' is written as EPS as its name says, not as the chosen PDF.\n"},
      {1, "view.picture", "\x89PNG", ""},
      {2, "view.pdf", "%PDF-1.4\n", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    print_format_choice->value(c.chosen);
    print_format_choice->do_callback();
    const std::string name = dir / c.name;
    Enter(print_file_text, name);
    const size_t mark = Log_Window_Text().size();
    print_print_button->do_callback();
    std::string note = c.note;
    if (!note.empty()) note.replace(note.find('@'), 1, dir.path() + "/");
    EXPECT_EQ(Log_Since(mark), note);
    const std::string file = Read_File(name);
    EXPECT_EQ(file.compare(0, std::strlen(c.start), c.start), 0) << file.substr(0, 40);
  }
}

// Without the previewer the log says so; nothing is rendered for it.
TEST_F(PrintWindowTest, PreviewWithoutThePreviewerSaysSo) {
  setenv("PATH", (dir / "bin").c_str(), 1);  // no gv there
  const size_t mark = Log_Window_Text().size();
  print_preview_button->do_callback();
  EXPECT_EQ(Log_Since(mark), "ERROR: the previewer 'gv' is not installed. Preview canceled.\n");
  EXPECT_FALSE(Exists(kTmp));
  Install_Program("gv", "exit 0");
  print_preview_button->do_callback();
  EXPECT_EQ(Log_Since(mark), "ERROR: the previewer 'gv' is not installed. Preview canceled.\n")
      << "nothing more once it is there";
}

TEST_F(PrintWindowTest, AFailedWriteOfAnotherFormatIsReported) {
  print_format_choice->value(2);
  print_format_choice->do_callback();
  const size_t mark = Log_Window_Text().size();
  Enter(print_file_text, "no/such/dir/out.pdf");
  print_print_button->do_callback();
  EXPECT_EQ(Log_Since(mark),
            "ERROR: couldn't write the printing file. Printing to file canceled.\n");
  EXPECT_FALSE(Exists(kTmp));
}

TEST_F(PrintWindowTest, AFailedCopyIsReported) {
  for (const char *name : {"no/such/dir/out.ps", ""}) {
    const size_t mark = Log_Window_Text().size();
    Enter(print_file_text, name);
    print_print_button->do_callback();
    EXPECT_EQ(Log_Since(mark),
              "ERROR: couldn't copy tmp file to printing file. Printing to file canceled.\n ")
        << "'" << name << "'";
    EXPECT_FALSE(Exists(kTmp));
  }
}

TEST_F(PrintWindowTest, PrinterCommandReceivesTheWholeDocument) {
  const std::string reference = Reference_Document();
  Install_Program("lpr", "cp \"$1\" \"" + dir / "lpr.ps" + "\"");
  Toggle(print_file_check_mark);
  Toggle(print_printer_check_mark);
  const size_t mark = Log_Window_Text().size();

  // The default command, and one with shell syntax, which runs as typed (in
  // the viewer's current directory).
  const struct {
    const char *command, *received;
  } printers[] = {{"lpr", "lpr.ps"}, {"cat > received.ps", "received.ps"}};
  for (const auto &p : printers) {
    Enter(print_command_text, p.command);
    print_print_button->do_callback();
    EXPECT_SAME_TEXT(Read_File(dir / p.received), reference) << p.command;
    EXPECT_FALSE(Exists(kTmp));
  }
  EXPECT_FALSE(Exists(dir / "unname.ps")) << "\"To File:\" is off";
  EXPECT_EQ(Log_Since(mark), "");
}

// A printer command that takes its time (it waits for "go"): meanwhile the
// windows show the busy cursor, repaint and ignore clicks, as the loop the
// print runs shows; it ends as a print does.
struct PrintWatch {
  std::string busy_cursor, go;
  bool checked = false;
};

void Watch_Print(void *data) {
  PrintWatch &w = *static_cast<PrintWatch *>(data);
  if (w.checked || !Exists(kTmp)) return;
  w.checked = true;
  for (Fl_Window *window : {main_window_frame, print_window_frame})
    EXPECT_EQ(Cursor_Over(window), w.busy_cursor) << window->label() << ": the busy cursor";
  EXPECT_EQ(main_window_frame->damage(), 0) << "painted";
  const int width = print_info.line_width;
  Click_Item(print_linewidth_slider);
  EXPECT_EQ(print_info.line_width, width) << "a click is ignored meanwhile";
  Write_File(w.go, "");
}

TEST_F(PrintWindowTest, ALongPrintShowsTheBusyCursorAndKeepsTheWindowsPainted) {
  print_window_frame->show();
  Settle();
  PrintWatch watch;
  watch.go = dir / "go";
  Install_Program("lpr",
                  "n=0\n"
                  "while [ ! -e '" +
                      watch.go +
                      "' ]; do\n"
                      "  n=$((n + 1)); [ $n -gt 1000 ] && exit 3\n"
                      "  sleep 0.02\n"
                      "done\n"
                      "cp \"$1\" '" +
                      dir / "lpr.ps" + "'");
  Toggle(print_file_check_mark);
  Toggle(print_printer_check_mark);
  watch.busy_cursor = Busy_Cursor(main_window_frame);
  ASSERT_NE(Cursor_Over(main_window_frame), watch.busy_cursor) << "not busy before";
  const std::string reference = Reference_Document();

  const size_t mark = Log_Window_Text().size();
  Fl::add_check(Watch_Print, &watch);
  print_print_button->do_callback();
  Fl::remove_check(Watch_Print, &watch);
  EXPECT_TRUE(watch.checked) << "the loop never ran while the printer command did";
  EXPECT_EQ(Log_Since(mark), "");
  EXPECT_EQ(Read_File(dir / "lpr.ps"), reference);
  for (Fl_Window *window : {main_window_frame, print_window_frame})
    EXPECT_NE(Cursor_Over(window), watch.busy_cursor) << window->label();
}

TEST_F(PrintWindowTest, AMissingPrinterIsReportedAndTheFileStillWritten) {
  Toggle(print_printer_check_mark);
  Enter(print_command_text, "no-such-printer-command-here");
  const size_t mark = Log_Window_Text().size();
  print_print_button->do_callback();
  EXPECT_EQ(Log_Since(mark), "ERROR: printing command failed.\n");
  Expect_Complete_Document(Read_File(dir / "unname.ps"));

  // A failed copy does not keep the document from the printer either.
  Install_Program("lpr", "cp \"$1\" \"" + dir / "lpr.ps" + "\"");
  Enter(print_command_text, "lpr");
  Enter(print_file_text, "no/such/dir/out.ps");
  print_print_button->do_callback();
  Expect_Complete_Document(Read_File(dir / "lpr.ps"));
}

TEST_F(PrintWindowTest, WithNoDestinationPrintOnlyWritesAndDeletesTheTmpDocument) {
  Install_Program("lpr", "touch \"" + dir / "printed" + "\"");
  Toggle(print_file_check_mark);
  ASSERT_EQ(print_info.destinations, 0);
  const size_t mark = Log_Window_Text().size();
  print_print_button->do_callback();
  EXPECT_FALSE(Exists(dir / "unname.ps"));
  EXPECT_FALSE(Exists(dir / "printed"));
  EXPECT_FALSE(Exists(kTmp));
  EXPECT_EQ(Log_Since(mark), "");
  EXPECT_EQ(print_info.file, nullptr);
  EXPECT_EQ(print_info.output_on, 0);
}

TEST_F(PrintWindowTest, SlidersSetTheNextDocumentsProlog) {
  print_print_button->do_callback();
  print_linewidth_slider->value(30);
  print_linewidth_slider->do_callback();
  print_pointsize_slider->value(50);
  print_pointsize_slider->do_callback();
  EXPECT_EQ(print_info.line_width, 30);
  EXPECT_EQ(print_info.point_size, 50);
  const std::string earlier = Read_File(dir / "unname.ps");
  EXPECT_NE(earlier.find("\n1.500000 setlinewidth\n"), std::string::npos);

  Enter(print_file_text, "wide.ps");
  print_print_button->do_callback();
  const std::string doc = Read_File(dir / "wide.ps");
  EXPECT_NE(doc.find("\n3.000000 setlinewidth\n"), std::string::npos);
  EXPECT_NE(doc.find("\n   5.100000 0 360 arc\n"), std::string::npos);
  EXPECT_SAME_TEXT(Read_File(dir / "unname.ps"), earlier) << "written documents stay";
}

TEST_F(PrintWindowTest, PreviewLeavesTheDocumentForThePreviewerInTheBackground) {
  // The stand-in takes a copy, then waits until the test lets it end: the
  // window must not wait for the previewer.
  const std::string seen = dir / "previewed.ps", go = dir / "go", done = dir / "done";
  Install_Program("gv", "cp \"$1\" \"" + seen +
                            "\"\n"
                            "i=0; while [ ! -e \"" +
                            go +
                            "\" ] && [ $i -lt 400 ]; do\n"
                            "  sleep 0.05; i=$((i + 1)); done\n"
                            "touch \"" +
                            done + "\"");
  const size_t mark = Log_Window_Text().size();
  print_preview_button->do_callback();
  Write_File(go, "");  // the callback has returned while the previewer runs
  EXPECT_EQ(Log_Since(mark), "");
  ASSERT_TRUE(Exists(kTmp)) << "the previewer reads it after the callback";
  const std::string doc = Read_File(kTmp);
  Expect_Complete_Document(doc);
  for (int i = 0; i < 800 && !Exists(done); i++) usleep(25000);
  ASSERT_TRUE(Exists(done)) << "the previewer never ended";
  EXPECT_SAME_TEXT(Read_File(seen), doc);

  // A following Print rewrites the temporary document and deletes it.
  print_print_button->do_callback();
  EXPECT_FALSE(Exists(kTmp));
  EXPECT_SAME_TEXT(Read_File(dir / "unname.ps"), doc);
}

TEST_F(PrintWindowTest, APlantedLinkIsNotFollowed) {
  const std::string victim = dir / "victim";
  Write_File(victim, "precious\n");
  ASSERT_EQ(symlink(victim.c_str(), kTmp), 0);

  ASSERT_EQ(Create_Tmp_Print_File(Update_Display_And), 1);
  EXPECT_STREQ(print_info.tmp_file_name, kTmp);
  struct stat st;
  ASSERT_EQ(lstat(kTmp, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "a fresh file in place of the link";
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_SAME_TEXT(Read_File(victim), "precious\n");

  ASSERT_EQ(symlink(victim.c_str(), "/tmp/hqm_tmp_print_file.ps.new"), 0);
  ASSERT_EQ(rename("/tmp/hqm_tmp_print_file.ps.new", kTmp), 0);
  print_print_button->do_callback();
  EXPECT_SAME_TEXT(Read_File(victim), "precious\n");
  Expect_Complete_Document(Read_File(dir / "unname.ps"));
  EXPECT_FALSE(Exists(kTmp));
}

// Another viewer that makes its document at the same path removes ours and
// writes its own there: copies are made from the descriptor this viewer
// wrote, so they hold this viewer's document all the same. A copy goes to
// exactly the name; one that fails leaves no file it made.
TEST_F(PrintWindowTest, CopiesComeFromThisViewersOwnDocument) {
  ASSERT_EQ(Create_Tmp_Print_File(Update_Display_And), 1);
  const std::string ours = Read_File(kTmp);
  Expect_Complete_Document(ours);
  unlink(kTmp);
  Write_File(kTmp, "another viewer's document\n");

  EXPECT_EQ(Copy_Tmp_Print_File((dir / "copy.ps").c_str()), 1);
  EXPECT_SAME_TEXT(Read_File(dir / "copy.ps"), ours);
  Write_File(dir / "old.ps", std::string(100000, 'x'));
  EXPECT_EQ(Copy_Tmp_Print_File((dir / "old.ps").c_str()), 1);
  EXPECT_SAME_TEXT(Read_File(dir / "old.ps"), ours);

  ASSERT_EQ(mkdir((dir / "folder.ps").c_str(), 0700), 0);
  EXPECT_EQ(Copy_Tmp_Print_File((dir / "folder.ps").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder.ps"));
  EXPECT_EQ(Copy_Tmp_Print_File((dir / "no/such/folder.ps").c_str()), 0);
  {
    FileSizeLimit full(ours.size() / 2);
    EXPECT_EQ(Copy_Tmp_Print_File((dir / "cut.ps").c_str()), 0);
  }
  EXPECT_FALSE(Exists(dir / "cut.ps")) << "a failed copy leaves no file of its own";

  Release_Tmp_Print_File();
  EXPECT_EQ(Tmp_Print_File_Descriptor(), -1);
  EXPECT_EQ(Copy_Tmp_Print_File((dir / "after.ps").c_str()), 0) << "nothing held, nothing copied";
  EXPECT_FALSE(Exists(dir / "after.ps"));
}

// A copy or a document of another format that fails part way (a full disk)
// leaves the file that had the name as it was, and no file of its own
// beside it; one that succeeds replaces it whole, keeping its permissions.
TEST_F(PrintWindowTest, AFailedWriteLeavesTheOlderFile) {
  ASSERT_EQ(Create_Tmp_Print_File(Update_Display_And), 1);
  const std::string ours = Read_File(kTmp);
  const std::string large(ours.size(), 'n');
  const auto write_large = [](FILE *stream, const void *text) {
    const std::string &s = *static_cast<const std::string *>(text);
    return std::fwrite(s.data(), 1, s.size(), stream) == s.size();
  };
  const std::function<int(const std::string &)> writes[] = {
      [](const std::string &path) { return Copy_Tmp_Print_File(path.c_str()); },
      [&](const std::string &path) { return Write_Print_File(path.c_str(), write_large, &large); }};
  const std::string older = dir / "older.ps", earlier(100, 'o');
  for (size_t k = 0; k < std::size(writes); k++) {
    SCOPED_TRACE(k);
    Write_File(older, earlier);
    ASSERT_EQ(chmod(older.c_str(), 0640), 0);
    {
      FileSizeLimit full(ours.size() / 2);
      EXPECT_EQ(writes[k](older), 0);
    }
    EXPECT_EQ(Read_File(older), earlier);
    EXPECT_EQ(writes[k](older), 1);
    EXPECT_EQ(Read_File(older), k == 0 ? ours : large);
    struct stat st;
    ASSERT_EQ(stat(older.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bin", "older.ps"}));
  }
}

// Viewers take turns on the lock beside the path: while another process
// holds it, making the document waits; it goes on once the lock is free.
TEST_F(PrintWindowTest, ViewersTakeTurnsOnTheTemporaryDocument) {
  const std::string held = dir / "held", released = dir / "released";
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    const int fd = open(TMP_PRINT_FILE_LOCK_PATH, O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    Write_File(held, "");
    usleep(300000);  // the other viewer's print
    Write_File(released, "");
    _exit(0);  // the lock goes with the process
  }
  while (!Exists(held) && waitpid(other, nullptr, WNOHANG) == 0) usleep(1000);
  ASSERT_TRUE(Exists(held));
  ASSERT_EQ(Create_Tmp_Print_File(Update_Display_And), 1);
  EXPECT_TRUE(Exists(released)) << "the document was made while another viewer held the lock";
  Release_Tmp_Print_File();
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_EQ(status, 0);
}

TEST_F(PrintWindowTest, ATmpDocumentThatCannotBeMadeCancelsAndLeavesTheWindowUsable) {
  // Something at the path that cannot be removed like a file.
  ASSERT_EQ(mkdir(kTmp, 0700), 0);
  Install_Program("gv", "touch \"" + dir / "previewed" + "\"");
  Toggle(print_printer_check_mark);
  Install_Program("lpr", "touch \"" + dir / "printed" + "\"");

  const struct {
    Fl_Button *button;
    const char *message;
  } cases[] = {
      {print_print_button, "ERROR: couldn't create tmp file for printing. Printing canceled.\n"},
      {print_preview_button, "ERROR: couldn't create tmp file for printing. Preview canceled.\n"}};
  for (const auto &c : cases) {
    const size_t mark = Log_Window_Text().size();
    c.button->do_callback();
    EXPECT_EQ(Log_Since(mark), c.message);
    EXPECT_EQ(print_info.file, nullptr);
    EXPECT_EQ(print_info.output_on, 0);
  }
  EXPECT_FALSE(Exists(dir / "unname.ps"));
  EXPECT_FALSE(Exists(dir / "printed"));
  EXPECT_FALSE(Exists(dir / "previewed"));

  // Once the path is free again, printing works.
  ASSERT_EQ(rmdir(kTmp), 0);
  print_print_button->do_callback();
  Expect_Complete_Document(Read_File(dir / "unname.ps"));
}

}  // namespace
