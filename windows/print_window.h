// The print window: writes the current view as a PostScript document (or,
// as chosen, a PNG picture of the canvas, a PDF or SVG document) to a file,
// sends it to a printer command or shows it in a previewer, and sets the
// line width and point size of documents. Built once, hidden, with the
// main window; every setting lives in print_info.
#ifndef REDUDUV_WINDOWS_PRINT_WINDOW_H
#define REDUDUV_WINDOWS_PRINT_WINDOW_H

class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Input;
class Fl_Value_Slider;
class Fl_Widget;
class Fl_Window;

extern Fl_Window *print_window_frame;
extern Fl_Group *print_window_panel;
extern Fl_Check_Button *print_printer_check_mark;
extern Fl_Input *print_command_text;
extern Fl_Check_Button *print_file_check_mark;
extern Fl_Input *print_file_text;
extern Fl_Button *print_print_button;
extern Fl_Button *print_preview_button;
extern Fl_Button *print_dismiss_button;
extern Fl_Value_Slider *print_linewidth_slider;
extern Fl_Value_Slider *print_pointsize_slider;
extern Fl_Choice *print_format_choice;             // what "To File:" writes: EPS, PNG, PDF, SVG
extern Fl_Check_Button *print_compact_check_mark;  // the file's documents compact

// Initialises print_info and builds the window, hidden, centred over the
// main frame's selection panel. Call once the main frame exists. Returns 1.
int Create_Printing_Window();

// Destroys the window (with the main window, at the end of the run).
void Destroy_Printing_Window();

void CB_Print_Window_Print_To_Printer(Fl_Widget *item, void *);
void CB_Print_Window_Set_Printer_Command(Fl_Widget *item, void *);
void CB_Print_Window_Print_To_File(Fl_Widget *item, void *);
void CB_Print_Window_Set_Print_File(Fl_Widget *item, void *);
void CB_Print_Window_Set_Format(Fl_Widget *item, void *);
void CB_Print_Window_Set_Compact(Fl_Widget *item, void *);
void CB_Print_Window_Print(Fl_Widget *item, void *);
void CB_Print_Window_Preview(Fl_Widget *item, void *);
void CB_Print_Window_Dismiss(Fl_Widget *item, void *);
void CB_Print_Window_Change_LineWidth(Fl_Widget *item, void *);
void CB_Print_Window_Change_PointSize(Fl_Widget *item, void *);

#endif
