#include "windows/log_window.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <cstdlib>

#include "base/log.h"

Fl_Text_Display *log_window = nullptr;
static Fl_Text_Buffer *log_buffer = nullptr;

// New lines go at the end and are scrolled into view.
static void Append_To_Log_Window(const char *text) {
  log_buffer->append(text);
  log_window->insert_position(log_buffer->length());
  log_window->show_insert_position();
}

Fl_Text_Display *Create_Log_Window(int x, int y, int w, int h) {
  log_buffer = new Fl_Text_Buffer();
  log_window = new Fl_Text_Display(x, y, w, h);
  log_window->buffer(log_buffer);
  log_window->textsize(12);
  // Long lines wrap, so no horizontal scroll bar takes a line of the view.
  log_window->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
  Set_Log_Window(Append_To_Log_Window);
  return log_window;
}

void Release_Log_Window() {
  Set_Log_Window(nullptr);
  if (log_window) log_window->buffer(nullptr);
  delete log_buffer;
  log_buffer = nullptr;
  log_window = nullptr;
}

std::string Log_Window_Text() {
  if (!log_buffer) return "";
  char *text = log_buffer->text();
  std::string copy(text ? text : "");
  std::free(text);
  return copy;
}
