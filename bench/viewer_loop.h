// The viewer's event loop as the windowed benchmark programs drive it: the
// main window shown and every pending event handled before a timing starts.
#ifndef REDUDUV_BENCH_VIEWER_LOOP_H
#define REDUDUV_BENCH_VIEWER_LOOP_H

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "model/startup.h"
#include "windows/main_window.h"

// Handles every event the server has sent so far.
inline void Settle() {
  for (int round = 0; round < 100; round++) {
    XSync(fl_display, False);
    if (!Fl::ready()) break;
    Fl::check();
  }
  Fl::flush();
  XSync(fl_display, False);
}

// Shows the frame and runs the loop until the deferred start has drawn.
inline bool Show_Main_Window() {
  main_window_frame->show();
  for (int i = 0; i < 20000 && big_bang; i++) Fl::wait(0.005);
  if (big_bang) return false;
  Settle();
  return true;
}

#endif
