// What the canvas shows agrees with the EPS document of the same view: each
// view is rendered once with the document open, the document's elements are
// drawn again with plain Xlib into a second pixmap, and the two pictures
// must be equal pixel for pixel. Also: an exposure shows the retained
// picture without rendering again.
#include "gui/document_replay.h"
#include "gui/main_window_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "documents/document.h"
#include "model/gui_record.h"
#include "windows/canvas_window.h"
#include "windows/update_display.h"
#include "windows/view_commands.h"

namespace {

struct View {
  const char *file;
  int mode;
  int method;  // 2.5D method of the file
  int color;   // colour index of the file
  int frame_mode;
  int projection_3D;
};

std::ostream &operator<<(std::ostream &out, const View &v) {
  return out << v.file << " mode " << v.mode << " method " << v.method << " frame " << v.frame_mode;
}

class CanvasPixelsTest : public MainWindowTest, public ::testing::WithParamInterface<View> {};

TEST_P(CanvasPixelsTest, CanvasShowsWhatTheDocumentSays) {
  const View &v = GetParam();
  ASSERT_EQ(Build({Example(v.file)}), 1);
  Show();
  gui[0].method = v.method;
  gui[0].color_index = v.color;
  configuration.frame_mode = v.frame_mode;
  configuration.projection_3D = v.projection_3D;
  Change_View_Mode(v.mode);
  Set_View_All(2);
  // Off the canvas the two may differ on purpose: the document leaves out a
  // clipped segment whose ends are both outside, which the window would
  // still show where it crosses a corner. Keep the data well inside.
  Zoom_Out();

  char *document = nullptr;
  size_t length = 0;
  FILE *stream = open_memstream(&document, &length);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(Write_Document(stream, Update_Display_And));
  std::fclose(stream);
  const std::string text(document, length);
  std::free(document);

  const Picture_Comparison picture = Compare_Canvas_With_Document(text);
  EXPECT_GT(picture.elements, 100) << "the view draws its data";
  EXPECT_EQ(picture.differing, 0);
  EXPECT_GT(picture.drawn, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Views, CanvasPixelsTest,
    ::testing::Values(
        View{"intensity.hqm", VIEW_2D, METHOD_POINT, COLOR_BLUE, FRAME_BOX_LABELS, 0},
        View{"mixed.hqm", VIEW_2D, METHOD_POINT, COLOR_BLACK, FRAME_AXES_LABELS, 0},
        View{"intensity.hqm", VIEW_25D, METHOD_INTENSITY_PIXEL, COLOR_BLACK, FRAME_BOX_LABELS, 0},
        View{"intensity.hqm", VIEW_25D, METHOD_INTENSITY_DISK, COLOR_BLACK, FRAME_NONE, 0},
        View{"intensity.hqm", VIEW_25D, METHOD_INTENSITY_POINT, COLOR_BLACK,
             FRAME_BOUNDED_AXES_LABELS, 0},
        View{"orientation.hqm", VIEW_25D, METHOD_ORIENTATION_SEGMENT, COLOR_RED, FRAME_BOX, 0},
        View{"orientation.hqm", VIEW_25D, METHOD_ORIENTATION_ARROW, COLOR_PURPLE, FRAME_BOX_LABELS,
             0},
        View{"cloud.hqm", VIEW_3D, METHOD_POINT, COLOR_GREEN, FRAME_BOX_LABELS, 0},
        View{"surface.hqm", VIEW_3D, METHOD_POINT, COLOR_BLACK, FRAME_AXES_LABELS, 1}));

// An exposure copies the retained picture; it never renders (a render would
// clear the mark put into the pixmap behind the renderers' back).
TEST_F(MainWindowTest, ExposureDoesNotRenderAgain) {
  ASSERT_EQ(Build({Example("intensity.hqm")}), 1);
  Show();
  XSetForeground(display, gc, color[COLOR_RED]);
  XFillRectangle(display, main_picture->pixmap(), gc, 3, 3, 4, 4);
  XClearArea(display, main_canvas_window, 0, 0, 0, 0, True);  // the server sends Expose
  Settle();
  main_canvas->redraw();
  Settle();
  XImage *image = XGetImage(display, main_picture->pixmap(), 3, 3, 4, 4, AllPlanes, ZPixmap);
  EXPECT_EQ(XGetPixel(image, 2, 2), color[COLOR_RED]);
  XDestroyImage(image);
}

}  // namespace
