#include "windows/canvas_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A server reached over the network has memory of its own: a segment id of
// ours would name nothing there, or worse another segment. Only a server on
// a local (Unix-domain) socket can share ours.
bool Is_Local_Connection(Display *connection) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(ConnectionNumber(connection), reinterpret_cast<sockaddr *>(&address), &length) !=
      0)
    return false;
  return address.ss_family == AF_UNIX;
}

// The error of the attach request, if any. The server answers an attach it
// cannot honour (a segment it may not or cannot see) with an error event
// that comes whenever it comes: the attach is followed by a round trip while
// this handler takes the errors instead of the program's own.
int attach_error = 0;
int Note_Attach_Error(Display *, XErrorEvent *error) {
  if (!attach_error) attach_error = error->error_code;
  return 0;
}

bool Server_Attaches(Display *connection, XShmSegmentInfo *segment) {
  XSync(connection, False);  // earlier requests' errors go to the usual handler
  attach_error = 0;
  const XErrorHandler previous = XSetErrorHandler(Note_Attach_Error);
  const Status sent = XShmAttach(connection, segment);
  XSync(connection, False);
  XSetErrorHandler(previous);
  return sent && !attach_error;
}

// Rows read back with plain requests at a time: a reply of gigabytes for
// the largest canvas would be more than Xlib and the server hold at once.
constexpr long kReadBytes = 4L * 1024 * 1024;

}  // namespace

Canvas_Image::Canvas_Image(Display *connection, int size, Transfer transfer)
    : display_(connection), size_(size) {
  if (transfer == TRANSFER_SHARED_IF_POSSIBLE && Is_Local_Connection(display_) &&
      XShmQueryExtension(display_) && Create_Shared())
    return;
  Create_Plain();
}

Canvas_Image::~Canvas_Image() {
  if (!image_) return;
  if (shared_) {
    XShmDetach(display_, &segment_);
    XSync(display_, False);  // the server lets go of the pixels before they go
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees plain pixels
}

bool Canvas_Image::Create_Shared() {
  const int screen = DefaultScreen(display_);
  XImage *image =
      XShmCreateImage(display_, DefaultVisual(display_, screen),
                      static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr,
                      &segment_, static_cast<unsigned>(size_), static_cast<unsigned>(size_));
  if (!image) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(size_);
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  segment_.shmaddr = static_cast<char *>(shmat(segment_.shmid, nullptr, 0));
  const bool mapped = segment_.shmaddr != reinterpret_cast<char *>(-1);
  segment_.readOnly = False;  // the server writes into it when we read back
  const bool attached = mapped && Server_Attaches(display_, &segment_);
  // Marked for removal now, so that the segment goes away with the last of
  // the two users, however the program ends.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (mapped) shmdt(segment_.shmaddr);
    XDestroyImage(image);
    return false;
  }
  image->data = segment_.shmaddr;
  image_ = image;
  shared_ = true;
  return true;
}

void Canvas_Image::Create_Plain() {
  const int screen = DefaultScreen(display_);
  XImage *image = XCreateImage(display_, DefaultVisual(display_, screen),
                               static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(size_), static_cast<unsigned>(size_),
                               BitmapPad(display_), 0);
  if (!image) return;
  image->data = static_cast<char *>(
      std::malloc(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(size_)));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  image_ = image;
}

void Canvas_Image::Put(Drawable drawable, GC gc) {
  const unsigned side = static_cast<unsigned>(size_);
  if (shared_) {
    XShmPutImage(display_, drawable, gc, image_, 0, 0, 0, 0, side, side, False);
    put_unread_ = true;
  } else {
    // Xlib copies the pixels into its requests before it returns.
    XPutImage(display_, drawable, gc, image_, 0, 0, 0, 0, side, side);
  }
}

void Canvas_Image::Get(Drawable drawable) {
  if (shared_) {
    // A reply: the server has also done with every image sent before.
    XShmGetImage(display_, drawable, image_, 0, 0, AllPlanes);
    put_unread_ = false;
    return;
  }
  const long rows_at_once = std::max(1L, kReadBytes / image_->bytes_per_line);
  for (long y = 0; y < size_; y += rows_at_once) {
    const long rows = std::min(rows_at_once, size_ - y);
    XImage *part =
        XGetImage(display_, drawable, 0, static_cast<int>(y), static_cast<unsigned>(size_),
                  static_cast<unsigned>(rows), AllPlanes, ZPixmap);
    if (!part) return;  // the drawable is gone: nothing better to show
    // The server's format is the image's: only the rows' padding may differ.
    const long row_bytes = std::min(part->bytes_per_line, image_->bytes_per_line);
    for (long r = 0; r < rows; r++)
      std::memcpy(image_->data + (y + r) * image_->bytes_per_line,
                  part->data + r * part->bytes_per_line, static_cast<size_t>(row_bytes));
    XDestroyImage(part);
  }
}

void Canvas_Image::Wait_Until_Read() {
  if (!put_unread_) return;
  XSync(display_, False);
  put_unread_ = false;
}
