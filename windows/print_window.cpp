#include "windows/print_window.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/log.h"
#include "documents/command_runner.h"
#include "documents/document.h"
#include "documents/eps.h"
#include "documents/png_file.h"
#include "documents/tmp_document.h"
#include "model/startup.h"
#include "windows/busy_period.h"
#include "windows/canvas_picture.h"
#include "windows/main_window.h"
#include "windows/update_display.h"
#include "windows/window_layout.h"

Fl_Window *print_window_frame = nullptr;
Fl_Group *print_window_panel = nullptr;
Fl_Check_Button *print_printer_check_mark = nullptr;
Fl_Input *print_command_text = nullptr;
Fl_Check_Button *print_file_check_mark = nullptr;
Fl_Input *print_file_text = nullptr;
Fl_Button *print_print_button = nullptr;
Fl_Button *print_preview_button = nullptr;
Fl_Button *print_dismiss_button = nullptr;
Fl_Value_Slider *print_linewidth_slider = nullptr;
Fl_Value_Slider *print_pointsize_slider = nullptr;
Fl_Choice *print_format_choice = nullptr;
Fl_Check_Button *print_compact_check_mark = nullptr;

namespace {

// What "To File:" writes; the printer and the previewer always get EPS.
const char *const FORMAT_NAMES[] = {"EPS", "PNG", "PDF", "SVG"};
const DocumentFormat FORMATS[] = {DOCUMENT_EPS, DOCUMENT_PNG, DOCUMENT_PDF, DOCUMENT_SVG};
DocumentFormat file_format = DOCUMENT_EPS;
bool file_compact = false;

constexpr int kFieldColumns = 28;  // characters visible in a text field
constexpr int kFieldMaximum = 50;  // characters a text field accepts
// This window's text fields have three pixels of inner margin a side where
// the other windows' have two; the buttons below take their width from the
// fields, so the whole window depends on it.
constexpr int kWideFieldPadding = kFieldPadding + 2;
constexpr int kMinimumSliderWidth = 100;
// The sliders show their value in FLTK's small default size, not at the
// size of the other windows' sliders.
constexpr int kSliderValueSize = 10;

// A field that hands its text to the record only when the user ends the
// entry with Return or Tab: text typed and left pending, or left by a click
// on another item, is not taken.
Fl_Input *Add_Print_Field(ItemRows &rows, const char *text, Fl_Callback *callback) {
  return Add_Entry_Field(rows, nullptr, text, kFieldColumns, kFieldMaximum, callback,
                         kWideFieldPadding);
}

// A slider of 1 to 50 whose bar ends where the text fields end.
Fl_Value_Slider *Add_Setting_Slider(ItemRows &rows, int right, const char *label, int value,
                                    Fl_Callback *callback) {
  const int w = std::max(right - After_Label(rows.x, label), kMinimumSliderWidth);
  Fl_Value_Slider *slider = Add_Slider(rows, label, w, 1, 50, value, callback);
  slider->textsize(kSliderValueSize);
  return slider;
}

// Centred over the selection panel's width and the canvas's height.
void Place_Over_Main_Frame() {
  const int x = main_window_frame->x() + (selection_panel_width - print_window_frame->w()) / 2;
  const int y = main_window_frame->y() + (graphic_display_size - print_window_frame->h()) / 2;
  print_window_frame->position(x, y);
}

int Slider_Value(Fl_Widget *item) {
  const long v = std::lround(static_cast<Fl_Value_Slider *>(item)->value());
  return static_cast<int>(std::clamp(v, 1L, 50L));
}

bool Write_Chosen_Document(FILE *stream, const void *options) {
  return Write_Document(stream, Update_Display_And, *static_cast<const DocumentOptions *>(options));
}

bool Write_Picture(FILE *stream, const void *picture) {
  return Write_Png(stream, *static_cast<const RgbPicture *>(picture));
}

// The format a name's extension asks for, as batch runs read it (.png, .pdf,
// .svg), with .eps and .ps for EPS; false when the name says none.
bool Format_Named_By(const char *name, DocumentFormat *format) {
  *format = Document_Format_Of_Name(name);
  if (*format != DOCUMENT_EPS) return true;
  const std::string lower = [&] {
    std::string text = name;
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }();
  for (const char *suffix : {".eps", ".ps"}) {
    const size_t n = std::strlen(suffix);
    if (lower.size() > n && lower.compare(lower.size() - n, n, suffix) == 0) return true;
  }
  return false;
}

// The format the file is written in: the one its name asks for, which
// wins over the choice (said in the log: a PDF in "view.png" is no use to
// anyone), or else the chosen one.
DocumentFormat Format_For(const char *name) {
  DocumentFormat named;
  if (!Format_Named_By(name, &named) || named == file_format) return file_format;
  LogMessage(("Note: '" + std::string(name) + "' is written as " + FORMAT_NAMES[named] +
              " as its name says, not as the chosen " + FORMAT_NAMES[file_format] + ".\n")
                 .c_str());
  return named;
}

// The file of the chosen format: the EPS document copied from the temporary
// one, the canvas read back as a PNG, or the document written again in
// another format (or compact). Never through a shell: the name the user
// typed is a name, never a command, whatever characters it holds.
void Send_To_File() {
  const DocumentFormat format = Format_For(print_info.file_name);
  if (format == DOCUMENT_EPS && !file_compact) {
    // From this viewer's own document, whatever another viewer put at the
    // temporary path since.
    if (!Copy_Tmp_Print_File(print_info.file_name))
      LogMessage("ERROR: couldn't copy tmp file to printing file. Printing to file canceled.\n ");
    return;
  }
  bool written;
  if (format == DOCUMENT_PNG) {
    RgbPicture picture;
    written = Read_Canvas_Picture(&picture) &&
              Write_Print_File(print_info.file_name, Write_Picture, &picture);
  } else {
    DocumentOptions options;
    options.format = format;
    options.compact = file_compact;
    written = Write_Print_File(print_info.file_name, Write_Chosen_Document, &options);
  }
  if (!written) LogMessage("ERROR: couldn't write the printing file. Printing to file canceled.\n");
}

// The document goes to each chosen destination, the file first; a failure of
// one does not keep it from the other.
void Send_Tmp_Print_File() {
  if (print_info.destinations & DESTINATION_FILE) Send_To_File();
  if (print_info.destinations & DESTINATION_PRINTER) {
    // The printer command runs as typed, shell syntax and all: that is its
    // purpose. A shell that finds no such command counts as not run.
    char command[256];
    std::snprintf(command, sizeof command, "%s %s ", print_info.printer_command,
                  print_info.tmp_file_name);
    // A printer that takes its time keeps the windows painted meanwhile.
    const int result = Run_Shell_Command_Watched(
        command, [](void *) { Paint_While_Waiting(0.1); }, nullptr);
    if (result == COMMAND_NOT_STARTED || result == SHELL_COMMAND_NOT_FOUND ||
        result == SHELL_COMMAND_NOT_EXECUTABLE)
      LogMessage("ERROR: printing command failed.\n");
  }
}

}  // namespace

int Create_Printing_Window() {
  Fl_Group *const outer = Fl_Group::current();
  Fl_Group::current(nullptr);  // a window of its own, not a subwindow
  print_window_frame = new Fl_Window(100, 100, "Printing Options");
  print_window_frame->callback(CB_Print_Window_Dismiss);  // closing hides
  print_window_panel = new Fl_Group(0, 0, 100, 100);

  Initialize_Print_Info(&print_info);

  // Rows an item gap apart, further than the other windows' rows.
  ItemRows rows(kMargin, kMargin, kItemGap);
  print_printer_check_mark =
      Add_Check_Box(rows, "To Printer:", (print_info.destinations & DESTINATION_PRINTER) != 0,
                    CB_Print_Window_Print_To_Printer);
  const int field_x = Right(print_printer_check_mark) + 19;
  rows.Skip_To(field_x);
  print_command_text =
      Add_Print_Field(rows, print_info.printer_command, CB_Print_Window_Set_Printer_Command);
  print_command_text->deactivate();

  rows.New_Row();
  print_file_check_mark =
      Add_Check_Box(rows, "To File:", (print_info.destinations & DESTINATION_FILE) != 0,
                    CB_Print_Window_Print_To_File);
  rows.Skip_To(field_x);
  print_file_text = Add_Print_Field(rows, print_info.file_name, CB_Print_Window_Set_Print_File);

  rows.New_Row();
  const int right = Right(print_command_text);
  const int button_w = (right - 1) / 3 - 5;
  print_print_button = Add_Button(rows, button_w, "Print", CB_Print_Window_Print);
  print_preview_button = Add_Button(rows, button_w, "Preview", CB_Print_Window_Preview);
  print_dismiss_button = Add_Button(rows, button_w, "Dismiss", CB_Print_Window_Dismiss);

  rows.New_Row();
  print_linewidth_slider = Add_Setting_Slider(rows, right, "Line width:", print_info.line_width,
                                              CB_Print_Window_Change_LineWidth);
  rows.New_Row();
  print_pointsize_slider = Add_Setting_Slider(rows, right, "Point size:", print_info.point_size,
                                              CB_Print_Window_Change_PointSize);

  // The file's format in a row of its own below the rest: every earlier item
  // keeps its place and the window its width.
  rows.New_Row();
  file_format = DOCUMENT_EPS;
  file_compact = false;
  print_format_choice = Add_Choice(rows, "Format:", FORMAT_NAMES, 0, CB_Print_Window_Set_Format);
  print_compact_check_mark = Add_Check_Box(rows, "Compact", 0, CB_Print_Window_Set_Compact);

  print_window_panel->end();
  print_window_frame->end();
  Fit_To_Items(print_window_frame, print_window_panel, kMargin);
  Place_Over_Main_Frame();
  Fl_Group::current(outer);
  return 1;
}

void Destroy_Printing_Window() {
  delete print_window_frame;
  print_window_frame = nullptr;
  print_window_panel = nullptr;
  print_printer_check_mark = print_file_check_mark = nullptr;
  print_command_text = print_file_text = nullptr;
  print_print_button = print_preview_button = print_dismiss_button = nullptr;
  print_linewidth_slider = print_pointsize_slider = nullptr;
  print_format_choice = nullptr;
  print_compact_check_mark = nullptr;
}

void CB_Print_Window_Print_To_Printer(Fl_Widget *item, void *) {
  print_info.destinations ^= DESTINATION_PRINTER;
  if (static_cast<Fl_Check_Button *>(item)->value())
    print_command_text->activate();
  else
    print_command_text->deactivate();
}

void CB_Print_Window_Set_Printer_Command(Fl_Widget *item, void *) {
  // The field accepts no more than the record holds; cut all the same should
  // that ever change.
  std::snprintf(print_info.printer_command, sizeof print_info.printer_command, "%s",
                static_cast<Fl_Input *>(item)->value());
}

void CB_Print_Window_Print_To_File(Fl_Widget *item, void *) {
  print_info.destinations ^= DESTINATION_FILE;
  if (static_cast<Fl_Check_Button *>(item)->value())
    print_file_text->activate();
  else
    print_file_text->deactivate();
}

void CB_Print_Window_Set_Print_File(Fl_Widget *item, void *) {
  std::snprintf(print_info.file_name, sizeof print_info.file_name, "%s",
                static_cast<Fl_Input *>(item)->value());
}

void CB_Print_Window_Set_Format(Fl_Widget *item, void *) {
  const int chosen = static_cast<Fl_Choice *>(item)->value();
  if (chosen >= 0 && chosen < 4) file_format = FORMATS[chosen];
  // A picture of the canvas has nothing to leave out.
  if (file_format == DOCUMENT_PNG)
    print_compact_check_mark->deactivate();
  else
    print_compact_check_mark->activate();
}

void CB_Print_Window_Set_Compact(Fl_Widget *item, void *) {
  file_compact = static_cast<Fl_Check_Button *>(item)->value() != 0;
}

// A large document takes a while: every window shows the busy cursor and
// ignores input meanwhile.
void CB_Print_Window_Print(Fl_Widget *, void *) {
  Busy_Period busy;
  if (!Create_Tmp_Print_File(Update_Display_And)) {
    LogMessage("ERROR: couldn't create tmp file for printing. Printing canceled.\n");
  } else {
    Send_Tmp_Print_File();
    unlink(print_info.tmp_file_name);
    Release_Tmp_Print_File();
  }
}

void CB_Print_Window_Preview(Fl_Widget *, void *) {
  Busy_Period busy;
  // The previewer runs in the background, where a missing one would go
  // unnoticed but for the shell's line on standard error.
  if (!Shell_Finds_Command(print_info.preview_command)) {
    LogMessage(("ERROR: the previewer '" + std::string(print_info.preview_command) +
                "' is not installed. Preview canceled.\n")
                   .c_str());
    return;
  }
  if (!Create_Tmp_Print_File(Update_Display_And)) {
    LogMessage("ERROR: couldn't create tmp file for printing. Preview canceled.\n");
  } else {
    // In the background: the window stays usable while the previewer runs,
    // and the document stays for it to read.
    char command[256];
    std::snprintf(command, sizeof command, "%s %s &", print_info.preview_command,
                  print_info.tmp_file_name);
    if (Run_Shell_Command(command) == COMMAND_NOT_STARTED)
      LogMessage("ERROR: previewing command failed... \n");
    Release_Tmp_Print_File();
  }
}

void CB_Print_Window_Dismiss(Fl_Widget *, void *) { print_window_frame->hide(); }

void CB_Print_Window_Change_LineWidth(Fl_Widget *item, void *) {
  print_info.line_width = Slider_Value(item);
}

void CB_Print_Window_Change_PointSize(Fl_Widget *item, void *) {
  print_info.point_size = Slider_Value(item);
}
