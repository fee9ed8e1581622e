#include "documents/frame_picture.h"

#include "documents/document.h"
#include "render/canvas.h"
#include "render/render_view.h"

namespace {

// The renderers draw on no canvas for as long as it lives.
class Canvas_Detached {
 public:
  Canvas_Detached() : canvas_(drawing_canvas) { drawing_canvas = nullptr; }
  ~Canvas_Detached() { drawing_canvas = canvas_; }
  Canvas_Detached(const Canvas_Detached &) = delete;
  Canvas_Detached &operator=(const Canvas_Detached &) = delete;

 private:
  Canvas *canvas_;
};

}  // namespace

bool Write_View_Picture(FILE *stream, const void *) {
  Canvas_Detached detached;
  DocumentOptions options;
  options.format = DOCUMENT_PNG;
  return Write_Document(stream, Render_Current_View, options);
}
