// make_config: writes a configuration file that makes a batch run
// (reduduv -c FILE -p out.eps DATA) draw DATA in one chosen way.
//
//   make_config MODE DATA.hqm OUT.cnf
//
// MODE is one of
//   2d            2D view
//   25d-pixel     2.5D view, method "Intensity pixel"
//   25d-segment   2.5D view, method "Orientation segment"
//   3d-persp-xy   3D view, perspective projection, XY projection in the
//                 file's colour
//
// The file is made the way the viewer itself makes one: the dataset is
// loaded, the per-file record and the default configuration are set up, the
// view is fitted to the data (View All, data filling the canvas) and the
// three blocks are written with Write_Configuration_To_File. Axes X, Y, Z are
// the first three axes of the file.

#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "config/config_file.h"
#include "config/configuration.h"
#include "hqm.h"
#include "render/gui_record.h"
#include "render/view.h"
#include "shell/palette.h"

namespace {

struct ModeEntry {
  const char *name;
  int view_mode;
  int method;  // 2.5D method of the file
  int perspective_xy;
};

const ModeEntry modes[] = {
    {"2d", VIEW_2D, METHOD_POINT, 0},
    {"25d-pixel", VIEW_25D, METHOD_INTENSITY_PIXEL, 0},
    {"25d-segment", VIEW_25D, METHOD_ORIENTATION_SEGMENT, 0},
    {"3d-persp-xy", VIEW_3D, METHOD_POINT, 1},
};

// Position of a method in the "Z visualization" choice.
int Method_Choice(int method) {
  for (int i = 0; mmi_method_table[i] != -1; ++i)
    if (mmi_method_table[i] == method) return i;
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_config MODE DATA.hqm OUT.cnf\n"
               "       MODE: 2d, 25d-pixel, 25d-segment or 3d-persp-xy\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) return Usage();
  const ModeEntry *mode = nullptr;
  for (const ModeEntry &m : modes)
    if (!std::strcmp(argv[1], m.name)) mode = &m;
  if (!mode) return Usage();

  static EVD dataset;
  HQMInit(&dataset);
  FILE *fp = std::fopen(argv[2], "r");
  if (!fp) {
    std::perror(argv[2]);
    return 1;
  }
  const int read_ok = HQMRead(fp, &dataset);
  std::fclose(fp);
  if (!read_ok) {
    std::fprintf(stderr, "make_config: can't read %s\n", argv[2]);
    return 1;
  }
  if (dataset.num_of_dimensions < 3) {
    std::fprintf(stderr, "make_config: %s needs at least three axes\n", argv[2]);
    HQMFree(&dataset);
    return 1;
  }
  evd = &dataset;
  number_of_hqms = 1;

  Fill_Color_Table();
  gui = Allocate_GUI(number_of_hqms, evd);
  if (!gui) {
    std::fprintf(stderr, "make_config: failed to allocate the display records\n");
    HQMFree(&dataset);
    return 1;
  }
  Reset_Configuration();
  view.mode = mode->view_mode;
  gui[0].method = mode->method;
  gui[0].method_choice = Method_Choice(mode->method);
  if (mode->perspective_xy) {
    configuration.projection_3D = PROJECTION_PERSPECTIVE;
    configuration.XYprojection = XY_PROJECTION_SAME_COLOR;
  }
  image_origin = graphic_display_size / 2;
  int status = 0;
  if (!Fetch_Points_To_Display()) {
    std::fprintf(stderr, "make_config: can't fetch the points of %s\n", argv[2]);
    status = 1;
  } else {
    Set_View_All(2);
    if (Write_Configuration_To_File(argv[3]) != CONFIG_WRITE_OK) {
      std::fprintf(stderr, "make_config: can't write %s\n", argv[3]);
      status = 1;
    }
  }
  Free_GUI(number_of_hqms, gui);
  gui = nullptr;
  HQMFree(&dataset);
  return status;
}
