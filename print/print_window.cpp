#include "print/print_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "app/globals.h"
#include "base/log.h"
#include "print/command_runner.h"
#include "print/eps.h"
#include "print/tmp_document.h"
#include "shell/main_window.h"
#include "shell/window_layout.h"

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

namespace {

constexpr int kMargin = 10;   // around the items, inside the panel
constexpr int kItemGap = 10;  // between neighbouring items of a row
constexpr int kRowGap = 10;   // between rows
constexpr int kItemHeight = 25;
constexpr int kLabelGap = 4;        // between a slider's label and its bar
constexpr int kCheckBoxWidth = 25;  // the check mark and its spacing
constexpr int kFieldColumns = 28;   // characters visible in a text field
constexpr int kFieldMaximum = 50;   // characters a text field accepts
constexpr int kMinimumSliderWidth = 100;

Fl_Check_Button *Add_Check_Box(int y, const char *label, int checked, Fl_Callback *callback) {
  Fl_Check_Button *box =
      new Fl_Check_Button(kMargin, y, Label_Width(label) + kCheckBoxWidth, kItemHeight, label);
  box->value(checked);
  box->callback(callback);
  return box;
}

// A field that hands its text to the record only when the user ends the
// entry (Return, or Tab and any other way of leaving the field): text typed
// and left pending is not taken.
Fl_Input *Add_Text_Field(int x, int y, const char *text, Fl_Callback *callback) {
  Fl_Input *field = new Fl_Input(x, y, 0, kItemHeight);
  const int char_width = Label_Width("n", field->textfont(), field->textsize());
  field->size(kFieldColumns * char_width + 2 * Fl::box_dx(field->box()) + 6, kItemHeight);
  field->maximum_size(kFieldMaximum);
  field->value(text);
  field->when(FL_WHEN_ENTER_KEY | FL_WHEN_RELEASE);
  field->callback(callback);
  return field;
}

// The bar ends where the text fields end.
Fl_Value_Slider *Add_Slider(int y, int right, const char *label, int value, Fl_Callback *callback) {
  const int x = kMargin + Label_Width(label) + kLabelGap;
  const int w = std::max(right - x, kMinimumSliderWidth);
  Fl_Value_Slider *slider = new Fl_Value_Slider(x, y, w, kItemHeight, label);
  slider->type(FL_HOR_SLIDER);
  slider->align(FL_ALIGN_LEFT);
  slider->bounds(1, 50);
  slider->step(1);
  slider->value(value);
  slider->callback(callback);
  return slider;
}

// The panel and the frame take the size of the items plus the margin.
void Fit_To_Items() {
  int right = 0, bottom = 0;
  for (int i = 0; i < print_window_panel->children(); i++) {
    const Fl_Widget *item = print_window_panel->child(i);
    right = std::max(right, item->x() + item->w());
    bottom = std::max(bottom, item->y() + item->h());
  }
  // Without a resizable child the items keep their places and sizes.
  print_window_panel->resizable(nullptr);
  print_window_frame->resizable(nullptr);
  print_window_panel->size(right + kMargin, bottom + kMargin);
  print_window_frame->size(print_window_panel->w(), print_window_panel->h());
}

// Centred over the selection panel's width and the canvas's height.
void Place_Over_Main_Frame() {
  const int x = main_window_frame->x() + (selection_panel_width - print_window_frame->w()) / 2;
  const int y = main_window_frame->y() + (graphic_display_size - print_window_frame->h()) / 2;
  print_window_frame->position(x, y);
}

void Set_Busy(bool busy) {
  print_window_frame->cursor(busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
  Fl::flush();
}

int Slider_Value(Fl_Widget *item) {
  const long v = std::lround(static_cast<Fl_Value_Slider *>(item)->value());
  return static_cast<int>(std::clamp(v, 1L, 50L));
}

// The document goes to each chosen destination, the file first; a failure of
// one does not keep it from the other.
void Send_Tmp_Print_File() {
  if (print_info.destinations & DESTINATION_FILE) {
    // Copied without a shell: the name the user typed is a name, never a
    // command, whatever characters it holds.
    if (!Copy_File(print_info.tmp_file_name, print_info.file_name))
      LogMessage("ERROR: couldn't copy tmp file to printing file. Printing to file canceled.\n ");
  }
  if (print_info.destinations & DESTINATION_PRINTER) {
    // The printer command runs as typed, shell syntax and all: that is its
    // purpose. A shell that finds no such command counts as not run.
    char command[256];
    std::snprintf(command, sizeof command, "%s %s ", print_info.printer_command,
                  print_info.tmp_file_name);
    const int result = Run_Shell_Command(command);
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

  int y = kMargin;
  print_printer_check_mark =
      Add_Check_Box(y, "To Printer:", (print_info.destinations & DESTINATION_PRINTER) != 0,
                    CB_Print_Window_Print_To_Printer);
  const int field_x = print_printer_check_mark->x() + print_printer_check_mark->w() + 19;
  print_command_text =
      Add_Text_Field(field_x, y, print_info.printer_command, CB_Print_Window_Set_Printer_Command);
  print_command_text->deactivate();

  y += kItemHeight + kRowGap;
  print_file_check_mark =
      Add_Check_Box(y, "To File:", (print_info.destinations & DESTINATION_FILE) != 0,
                    CB_Print_Window_Print_To_File);
  print_file_text =
      Add_Text_Field(field_x, y, print_info.file_name, CB_Print_Window_Set_Print_File);

  y += kItemHeight + kRowGap;
  const int right = print_command_text->x() + print_command_text->w();
  const int button_w = (right - 1) / 3 - 5;
  int x = kMargin;
  print_print_button = new Fl_Button(x, y, button_w, kItemHeight, "Print");
  print_print_button->callback(CB_Print_Window_Print);
  x += button_w + kItemGap;
  print_preview_button = new Fl_Button(x, y, button_w, kItemHeight, "Preview");
  print_preview_button->callback(CB_Print_Window_Preview);
  x += button_w + kItemGap;
  print_dismiss_button = new Fl_Button(x, y, button_w, kItemHeight, "Dismiss");
  print_dismiss_button->callback(CB_Print_Window_Dismiss);

  y += kItemHeight + kRowGap;
  print_linewidth_slider =
      Add_Slider(y, right, "Line width:", print_info.line_width, CB_Print_Window_Change_LineWidth);
  y += kItemHeight + kRowGap;
  print_pointsize_slider =
      Add_Slider(y, right, "Point size:", print_info.point_size, CB_Print_Window_Change_PointSize);

  print_window_panel->end();
  print_window_frame->end();
  Fit_To_Items();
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

void CB_Print_Window_Print(Fl_Widget *, void *) {
  Set_Busy(true);
  if (!Create_Tmp_Print_File()) {
    LogMessage("ERROR: couldn't create tmp file for printing. Printing canceled.\n");
  } else {
    Send_Tmp_Print_File();
    unlink(print_info.tmp_file_name);
  }
  Set_Busy(false);
}

void CB_Print_Window_Preview(Fl_Widget *, void *) {
  Set_Busy(true);
  if (!Create_Tmp_Print_File()) {
    LogMessage("ERROR: couldn't create tmp file for printing. Preview canceled.\n");
  } else {
    // In the background: the window stays usable while the previewer runs,
    // and the document stays for it to read.
    char command[256];
    std::snprintf(command, sizeof command, "%s %s &", print_info.preview_command,
                  print_info.tmp_file_name);
    if (Run_Shell_Command(command) == COMMAND_NOT_STARTED)
      LogMessage("ERROR: previewing command failed... \n");
  }
  Set_Busy(false);
}

void CB_Print_Window_Dismiss(Fl_Widget *, void *) { print_window_frame->hide(); }

void CB_Print_Window_Change_LineWidth(Fl_Widget *item, void *) {
  print_info.line_width = Slider_Value(item);
}

void CB_Print_Window_Change_PointSize(Fl_Widget *item, void *) {
  print_info.point_size = Slider_Value(item);
}
