// The log window: a read-only text display under the canvas to which
// LogMessage appends.
#ifndef REDUDUV_WINDOWS_LOG_WINDOW_H
#define REDUDUV_WINDOWS_LOG_WINDOW_H

#include <string>

class Fl_Text_Display;

extern Fl_Text_Display *log_window;

// Creates the display in the current group and makes it the log's sink.
Fl_Text_Display *Create_Log_Window(int x, int y, int w, int h);

// Detaches the log from the display (before the display is destroyed).
void Release_Log_Window();

// The whole text logged so far.
std::string Log_Window_Text();

#endif
