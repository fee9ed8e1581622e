#include "windows/x_errors.h"

#include <unistd.h>

#include <cstdio>

#include "model/startup.h"

namespace {

enum { MAX_REPORTED = 20 };

int traps = 0;         // X_Error_Traps alive
int trapped_code = 0;  // the first error they caught
int reported = 0;      // errors reported so far

// Xlib's handler of an error event. It must not make requests itself: the
// texts come from Xlib's own tables.
int Report_X_Error(Display *connection, XErrorEvent *error) {
  if (traps > 0) {
    if (!trapped_code) trapped_code = error->error_code;
    return 0;
  }
  if (reported > MAX_REPORTED) return 0;
  if (reported++ == MAX_REPORTED) {
    std::fputs("REDUDUV error: further X errors are not reported\n", stderr);
    return 0;
  }
  char text[128];
  XGetErrorText(connection, error->error_code, text, sizeof text);
  // Core requests have names in Xlib's table ("X_CreatePixmap"); an
  // extension's request is given by its numbers.
  char request[128] = "";
  if (error->request_code < 128) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", error->request_code);
    XGetErrorDatabaseText(connection, "XRequest", number, "", request, sizeof request);
  }
  if (!request[0])
    std::snprintf(request, sizeof request, "%d.%d", error->request_code, error->minor_code);
  std::fprintf(stderr, "REDUDUV error: X error %s in request %s (resource 0x%lx); going on\n", text,
               request, error->resourceid);
  return 0;
}

// Xlib's handler of a broken connection: it must not return.
int Report_Lost_Connection(Display *connection) {
  std::fprintf(stderr, "REDUDUV error: lost the connection to the X display '%s'\n",
               DisplayString(connection));
  std::fflush(stderr);
  // Without running exit handlers: the toolkit's would talk to the server.
  _exit(START_UP_FAILURE_STATUS);
}

}  // namespace

void Install_X_Error_Handlers() {
  XSetErrorHandler(Report_X_Error);
  XSetIOErrorHandler(Report_Lost_Connection);
}

X_Error_Trap::X_Error_Trap(Display *connection) : connection_(connection) {
  XSync(connection_, False);
  if (traps++ == 0) trapped_code = 0;
}

X_Error_Trap::~X_Error_Trap() {
  XSync(connection_, False);
  traps--;
}

int X_Error_Trap::Error_Code() {
  XSync(connection_, False);
  return trapped_code;
}
