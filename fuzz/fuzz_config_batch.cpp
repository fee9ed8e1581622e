// Fuzz target for the batch run's use of a configuration file. The first
// four bytes choose the run: canvas size, which small fixed datasets are
// loaded, whether the file comes from -c or is the default ./.vozaderaz,
// extra view modes to draw, a "View All" and a camera step. The rest is the
// configuration file. The run then does what a batch run does: per-file
// records, start-up configuration, fetch, fit when the defaults were taken,
// and a document written into memory in the file's view mode and in every
// extra mode chosen.
//
// Whatever the bytes, the live records must hold only values the program
// can use (every enumeration in range, labels terminated, scales finite and
// positive, axis indices inside each dataset, colour indices on the map,
// colourings that Coloring_Is_Valid accepts),
// and the document must be complete. Memory errors, leaks and undefined
// behaviour are the sanitizers' to catch; a hang is libFuzzer's.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/log.h"
#include "base/palette.h"
#include "documents/document.h"
#include "documents/eps.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/render_view.h"

namespace {

// Small datasets covering every axis type, periodic and flat axes, empty
// data, and infinite ranges and values (1e999 reads as infinity).
const char *const DATASET_TEXTS[] = {
    // The format's worked example: Integer, Real, Quantized(Periodic).
    "HQM 1.0 Layout Dimensions = 3\n"
    "Axis: x Position Integer [0 99] [10 20]\n"
    "Axis: y Position Real [0.0 1.0] [0.25 0.75]\n"
    "Axis: theta Orientation Quantized(Periodic,Uniform) [0 7 0.0 0.5] [0 7]\n"
    "End Dimensions Context source = camera1 End Context End Layout\n"
    "Data (2 Records) 10 0.25 0 20 0.75 7 End Data\n",
    // An orientation field on a grid.
    "HQM 1.0 Layout Dimensions = 3\n"
    "Axis: x Position Integer [0 3] [0 3]\n"
    "Axis: y Position Integer [0 2] [0 2]\n"
    "Axis: theta Orientation Quantized(Periodic,Uniform) [0 179 0.0 1.0] [0 179]\n"
    "End Dimensions End Layout Data (12 Records)\n"
    "0 0 0 1 0 15 2 0 30 3 0 45 0 1 60 1 1 75 2 1 90 3 1 105\n"
    "0 2 120 1 2 135 2 2 150 3 2 179 End Data\n",
    // One axis whose range and values reach infinity.
    "HQM 1.0 Layout Dimensions = 1\n"
    "Axis: v Intensity Real [-1e999 1e999] [-1e999 1e999]\n"
    "End Dimensions End Layout Data (4 Records) 1e999 -1e999 0 3e38 End Data\n",
    // Two axes and no points.
    "HQM 1.0 Layout Dimensions = 2\n"
    "Axis: s Scale Sampled(Uniform) [-5 5 0.0 0.25] [-5 5]\n"
    "Axis: r Value Real [0 1] [0 1]\n"
    "End Dimensions End Layout Data (0 Records) End Data\n",
    // Four axes: the widest integer range, a flat axis, huge reals.
    "HQM 1.0 Layout Dimensions = 4\n"
    "Axis: i Position Integer [-2147483648 2147483647] [-2147483648 2147483647]\n"
    "Axis: f Position Real [0 0] [0 0]\n"
    "Axis: h Height Real [-3.4e38 3.4e38] [-3.4e38 3.4e38]\n"
    "Axis: q Level Quantized(Uniform) [0 3 1e30 1e30] [0 3]\n"
    "End Dimensions End Layout Data (3 Records)\n"
    "-2147483648 0 -3.4e38 0 2147483647 0 3.4e38 3 0 0 0 1 End Data\n",
};
constexpr int DATASET_COUNT = sizeof DATASET_TEXTS / sizeof DATASET_TEXTS[0];

const int CANVAS_SIZES[8] = {512, 1, 2, 3, 64, 300, 1000, 32767};

EVD datasets[DATASET_COUNT];
EVD loaded[2];         // the run's dataset array: copies of the records above
int config_file = -1;  // memfd holding the configuration bytes
std::string config_path;
int home_directory = -1, run_directory = -1;  // left and entered by every run

char working_directory[] = "/tmp/fuzz_config_batch.XXXXXX";

// The working directory goes when the fuzzer ends normally.
void Remove_Working_Directory() {
  std::error_code ignored;
  std::filesystem::remove_all(working_directory, ignored);
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Discard_Log(const char *) {}

void Load_Datasets() {
  for (int i = 0; i < DATASET_COUNT; i++) {
    const char *text = DATASET_TEXTS[i];
    FILE *f = fmemopen(const_cast<char *>(text), std::strlen(text), "r");
    Check(f != nullptr);
    Check(HQMRead(f, &datasets[i]) == 1);
    std::fclose(f);
  }
}

// The default configuration file of the run's working directory is a link
// to the memfd, so both start-up paths read the same bytes. Runs enter the
// directory and leave it again: libFuzzer's own paths are relative to the
// directory it was started in.
void Make_Working_Directory() {
  char *dir = working_directory;
  Check(mkdtemp(dir) != nullptr);
  std::atexit(Remove_Working_Directory);
  config_file = memfd_create("config", 0);
  Check(config_file >= 0);
  config_path = "/proc/self/fd/" + std::to_string(config_file);
  Check(symlink(config_path.c_str(), (std::string(dir) + "/.vozaderaz").c_str()) == 0);
  home_directory = open(".", O_RDONLY | O_DIRECTORY);
  run_directory = open(dir, O_RDONLY | O_DIRECTORY);
  Check(home_directory >= 0 && run_directory >= 0);
}

bool Finite_Positive(double v) { return std::isfinite(v) && v > 0.0; }

bool Terminated(const char (&label)[CONFIG_LABEL_SIZE]) {
  return std::memchr(label, '\0', CONFIG_LABEL_SIZE) != nullptr;
}

// What the renderers and the windows rely on, whatever the file held.
void Check_Records() {
  const Configuration &c = configuration;
  Check(c.frame_mode >= FRAME_BOX_LABELS && c.frame_mode <= FRAME_NONE);
  Check(c.frame_type_2D == 0 || c.frame_type_2D == 1);
  Check(c.order_25D == 0 || c.order_25D == 1);
  Check(c.projection_3D == 0 || c.projection_3D == 1);
  Check(c.XYprojection >= 0 && c.XYprojection <= 2);
  Check(c.XYprojection_choice >= 0 && c.XYprojection_choice < COLOR_CHOICES);
  Check(Is_Valid_Color_Index(c.XYprojection_color));
  Check(Terminated(c.origin_label) && Terminated(c.X_axis_label) && Terminated(c.Y_axis_label) &&
        Terminated(c.Z_axis_label));
  Check(Finite_Positive(c.aspect_2D) && Finite_Positive(c.segment_length));
  Check(Finite_Positive(c.scale_Y_3D) && Finite_Positive(c.scale_Z_3D));
  Check(Finite_Positive(c.focal_length) && Finite_Positive(c.pixel_size));
  for (int i = 0; i < number_of_hqms; i++) {
    const GuiRecord &g = gui[i];
    const int n = g.dataset->num_of_dimensions;
    Check(g.num_of_axes == n);
    Check(g.X_axis >= 0 && g.X_axis < n && g.Y_axis >= 0 && g.Y_axis < n);
    Check(g.Z_axis >= 0 && g.Z_axis < n);
    Check(g.method_choice >= 0 && g.method_choice < METHOD_CHOICES);
    Check(Is_Valid_Color_Index(g.color_index));
    Check(g.color_choice >= 0 && g.color_choice < COLOR_CHOICES);
    Check(Coloring_Is_Valid(g.coloring, nullptr));
  }
}

// Writes a whole document in the current view mode into memory.
void Render_Document() {
  char *document = nullptr;
  size_t length = 0;
  FILE *stream = open_memstream(&document, &length);
  Check(stream != nullptr);
  Check(Write_Document(stream, Render_Current_View));
  Check(print_info.file == nullptr && print_info.output_on == 0);
  Check(std::fclose(stream) == 0);
  static const char FOOTER[] = "end grestore showpage\n%%Trailer\n";
  const size_t footer_length = sizeof FOOTER - 1;
  Check(length > footer_length &&
        std::memcmp(document + length - footer_length, FOOTER, footer_length) == 0);
  std::free(document);
}

void Reset_Run_State() {
  std::memset(&view, 0, sizeof view);
  Reset_Configuration();
  conf_reset = 0;
  CLI_config_file_name = nullptr;
  Initialize_Print_Info(&print_info);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  Set_Log_Window(Discard_Log);
  Fill_Color_Table();
  Load_Datasets();
  Make_Working_Directory();
  batch_on = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  const uint8_t choice = data[0], files = data[1], modes = data[2], camera = data[3];
  data += 4;
  size -= 4;

  Check(ftruncate(config_file, 0) == 0);
  Check(pwrite(config_file, data, size, 0) == static_cast<ssize_t>(size));

  graphic_display_size = CANVAS_SIZES[choice & 7];
  // One or two datasets: the second choice past the last means none.
  loaded[0] = datasets[files % DATASET_COUNT];
  const int second = files / DATASET_COUNT % (DATASET_COUNT + 1);
  number_of_hqms = 1;
  if (second < DATASET_COUNT) loaded[number_of_hqms++] = datasets[second];
  evd = loaded;

  Reset_Run_State();
  static char config_name[64];
  std::snprintf(config_name, sizeof config_name, "%s", config_path.c_str());
  if (choice & 8) CLI_config_file_name = config_name;  // else ./.vozaderaz

  // The batch run's steps, with the document in memory.
  Check(fchdir(run_directory) == 0);
  gui = Allocate_GUI(number_of_hqms, evd);
  Check(gui != nullptr);
  Initialize_Configuration();
  Check(fchdir(home_directory) == 0);
  Check_Records();
  image_origin = graphic_display_size / 2;
  Check(Fetch_Points_To_Display() == 1);
  if (conf_reset) Set_View_All(2);
  Render_Document();

  // What an interactive user does next to the same state: "View All" of a
  // chosen type, a camera step, and a drawing in other modes.
  const int fit = (choice >> 4) & 3;
  if (fit) Set_View_All(fit - 1);
  if (camera) {
    const double step = static_cast<int8_t>(camera) * 0.01;
    Move_Camera(step, -step, camera & 1 ? step : 0.0);
  }
  for (int mode = 0; mode < 3; mode++) {
    if (!(modes & (1 << mode))) continue;
    view.mode = mode;
    Render_Document();
  }
  Check_Records();

  Free_GUI(number_of_hqms, gui);
  gui = nullptr;
  evd = nullptr;
  number_of_hqms = 0;
  return 0;
}
