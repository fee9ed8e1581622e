// Long work done inside a callback (saving frames and a movie, printing):
// while a Busy_Period lives, every window of the viewer shows the busy
// cursor and ignores the mouse and the keyboard, and the work lets the
// windows repaint between its steps, so that a notice just closed does not
// leave a hole and a log line written shows at once.
#ifndef REDUDUV_WINDOWS_BUSY_PERIOD_H
#define REDUDUV_WINDOWS_BUSY_PERIOD_H

class Busy_Period {
 public:
  // The busy cursor on every shown window, input ignored, one repaint.
  Busy_Period();
  // The usual cursor again, input handled again.
  ~Busy_Period();

  Busy_Period(const Busy_Period &) = delete;
  Busy_Period &operator=(const Busy_Period &) = delete;
};

// Whether a Busy_Period lives now.
bool Is_Busy();

// Handles what the X server has sent so far (exposures) and draws whatever
// is damaged, now. Outside a Busy_Period the mouse and keys it finds are
// handled too.
void Keep_Windows_Painted();

// As Keep_Windows_Painted, but waits up to seconds for something to
// handle first (the whole time when nothing comes).
void Paint_While_Waiting(double seconds);

#endif
