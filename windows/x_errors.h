// X errors and the loss of the X connection, in the viewer's own words.
// Without handlers of its own the viewer would end with Xlib's message and
// status 1 at the first failed request (FLTK installs none for a connection
// it is handed), though most failures, such as drawing into a window that
// another client destroyed, need not end a session.
#ifndef REDUDUV_WINDOWS_X_ERRORS_H
#define REDUDUV_WINDOWS_X_ERRORS_H

#include <X11/Xlib.h>

// Installs the handlers. A failed request is reported on standard error
// ("REDUDUV error: X error ..."; after the twentieth only that more are not
// reported) and the viewer goes on. A lost connection ends the viewer at
// once with "REDUDUV error: lost the connection to the X display '...'" and
// status -1 (255): nothing more can be drawn or asked.
void Install_X_Error_Handlers();

// Catches the errors of the requests made while it lives instead of
// reporting them: a request the viewer can do without, or whose failure it
// reports itself (the canvas's picture at start-up).
class X_Error_Trap {
 public:
  // Waits for the requests made before, so that their errors are not caught.
  explicit X_Error_Trap(Display *connection);
  // Waits for the requests made meanwhile, then stops catching.
  ~X_Error_Trap();
  X_Error_Trap(const X_Error_Trap &) = delete;
  X_Error_Trap &operator=(const X_Error_Trap &) = delete;

  // The code of the first error of the requests made so far (BadAlloc...),
  // after waiting for them; 0 when none failed.
  int Error_Code();

 private:
  Display *connection_;
};

#endif
