// A square picture in the program's memory, in the screen's pixel format,
// and its transfers to and from a drawable of the X server. The memory is
// shared with the server (MIT-SHM) when the server runs on this machine and
// accepts the segment: a transfer is then one short request and a copy on
// the server's side. Otherwise the pixels travel in ordinary requests
// (XPutImage, XGetImage), which works with any server.
#ifndef REDUDUV_WINDOWS_CANVAS_IMAGE_H
#define REDUDUV_WINDOWS_CANVAS_IMAGE_H

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

class Canvas_Image {
 public:
  enum Transfer {
    TRANSFER_SHARED_IF_POSSIBLE,
    TRANSFER_PLAIN,  // never shared, as with a remote server
  };

  // A size x size image of the default screen's depth, its pixels undefined.
  // When the memory cannot be had, image() is null.
  Canvas_Image(Display *connection, int size, Transfer transfer);
  ~Canvas_Image();
  Canvas_Image(const Canvas_Image &) = delete;
  Canvas_Image &operator=(const Canvas_Image &) = delete;

  XImage *image() const { return image_; }
  bool shared() const { return shared_; }

  // Sends the whole image to the top left corner of drawable, through gc.
  void Put(Drawable drawable, GC gc);
  // Replaces the image by the pixels of the top left corner of drawable.
  void Get(Drawable drawable);
  // Waits until the server has read the image last sent: shared pixels must
  // not change before.
  void Wait_Until_Read();

 private:
  Display *display_;
  int size_;
  XImage *image_ = nullptr;
  bool shared_ = false;
  bool put_unread_ = false;  // a shared image was sent and may still be read
  XShmSegmentInfo segment_{};

  // True once the server has attached a new shared segment holding the image.
  bool Create_Shared();
  void Create_Plain();
};

#endif
