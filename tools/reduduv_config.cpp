// reduduv-config: writes a configuration file for given datasets, the file
// the viewer's configure window would save after the same choices, so that a
// batch run (reduduv -c FILE -p out.eps DATA...) draws DATA the chosen way.
//
// The file is made the way the viewer makes one: the datasets are loaded in
// command-line order, the per-file records and the default configuration are
// set up, the choices are applied, the points are fetched and the view of
// the chosen mode is fitted to the data (View All, data filling the canvas).
// Only then are the view-only choices (camera angles, zoom) applied, since a
// fit would undo them, and the blocks are written with
// Write_Configuration_To_File (the colouring block only when some file's
// colouring is not the default).
//
// The command line is checked completely before any file is read, and the
// per-file choices again once the files are loaded (axis indices and labels
// depend on the file), so a refused command writes nothing.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/palette.h"
#include "hqm.h"
#include "import/import.h"
#include "model/coloring_settings.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/file_coloring.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"

namespace {

// Scripts can tell the two failures apart: 2 comes from Refuse, whether the command line or the
// loaded data caused it, and 1 from the failure paths in main and Write_Output.
constexpr int USAGE_STATUS = 2;          // bad command line or a choice the data refuse
constexpr int IO_STATUS = 1;             // a dataset or the output cannot be read or written
constexpr int MAX_DISPLAY_SIZE = 32767;  // canvas coordinates are 16-bit
// Radians in one degree. The camera options are read in degrees and multiplied by this before they
// reach the view: 90 becomes about 1.5708.
constexpr double DEGREE = 3.141592653589793 / 180.0;

// The limits, defaults and name lists here are typed by hand, apart from the code that enforces
// them. A new method, colour map or range must be changed here as well as in its table or parser.
const char HELP[] =
    "usage: reduduv-config [OPTIONS] FILE.hqm [FILE OPTIONS] [FILE.hqm [FILE OPTIONS]]...\n"
    "\n"
    "Writes a reduduv configuration file for the named HQM datasets: the\n"
    "configuration, the view fitted to the data and one selection per file, as\n"
    "the viewer's configure window saves them. Name the files in the order\n"
    "reduduv will be given them, and give reduduv the same -d, e.g.\n"
    "  reduduv-config --mode 3d --perspective -o cloud.cnf cloud.hqm\n"
    "  reduduv -c cloud.cnf -p cloud.eps cloud.hqm\n"
    "\n"
    "Output:\n"
    "  -o, --output FILE        file to write (default .vozaderaz, the file reduduv\n"
    "                           reads when it is given no -c)\n"
    "  -d, --display-size SIZE  canvas side in pixels, 1..32767 (default 512)\n"
    "\n"
    "View:\n"
    "  --mode 2d|2.5d|3d        view mode (default 2.5d)\n"
    "  --frame FRAME            box (0, default), box-nolabels (1), axes (2),\n"
    "                           axes-nolabels (3), bounded (4), bounded-nolabels (5),\n"
    "                           none (6)\n"
    "  --labels O,X,Y,Z         frame labels at the origin and the axes, at most 15\n"
    "                           characters each; fields left out keep O, X, Y, Z\n"
    "  --zoom F                 after fitting, magnify the view F times (F > 0;\n"
    "                           below 1 shrinks it)\n"
    "\n"
    "2D and 2.5D:\n"
    "  --down-right             data y grows downwards (default: upwards)\n"
    "  --segment-length L       size of orientation segments and arrows, 0.01..1\n"
    "                           (default 0.1): a segment spans 4 L data units, an\n"
    "                           arrow 2 L\n"
    "  --order top-down|bottom-up\n"
    "                           2.5D drawing order of the files (default top-down:\n"
    "                           the last file drawn on top)\n"
    "\n"
    "3D:\n"
    "  --perspective            perspective projection (default orthographic)\n"
    "  --xy no|same|COLOR       also draw the points projected onto the XY plane:\n"
    "                           no (default), in each file's colour, or in COLOR\n"
    "  --focal F                camera focal length, 0.02..2 (default 1)\n"
    "  --azimuth DEG            camera azimuth after fitting, -90..90 (default -60)\n"
    "  --elevation DEG          camera elevation after fitting, -90..90 (default 20)\n"
    "\n"
    "Per file (after a file name: for that file; before the first file name:\n"
    "for every file):\n"
    "  --method METHOD          2.5D method: point (default), intensity-point,\n"
    "                           intensity-pixel, intensity-disk, orientation-segment,\n"
    "                           orientation-arrow, or its position 0..5\n"
    "  --color COLOR            black (default), red, green, blue, yellow, purple,\n"
    "                           cyan, white\n"
    "  --axes X,Y,Z             axes shown as X, Y and Z: indices from 0 or axis\n"
    "                           labels (default 0,1,2)\n"
    "  --hide                   do not draw the file (it keeps its place)\n"
    "  --colormap MAP           colour map of the intensity methods: grey (default),\n"
    "                           viridis, cividis, magma, inferno, diverging\n"
    "  --limits LOW,HIGH        values drawn with the map's end colours, LOW below\n"
    "                           HIGH (default: the Z axis's range)\n"
    "  --auto-contrast          limits that leave out the lowest and highest 0.1 %\n"
    "                           of the shown values\n"
    "  --gamma G                gamma of the map, 0.1..10 (default 1)\n"
    "  --center V               the diverging map's centre, within the limits\n"
    "                           (default their middle)\n"
    "  --color-by-angle axial|directed\n"
    "                           orientation methods: colour by angle on a cyclic\n"
    "                           map, theta and theta + 180 alike (axial) or the full\n"
    "                           circle (directed), instead of the file's colour\n"
    "  --colorbar CORNER        draw the file's colour bar in top-left, top-right,\n"
    "                           bottom-left or bottom-right (default none)\n"
    "\n"
    "  -h, --help               this text\n"
    "\n"
    "Exit status: 0 written, 1 a file cannot be read or written, 2 a bad command\n"
    "line (nothing is written).\n";

// Names of the frame modes, in the order of their values.
const char *const FRAME_NAMES[] = {"box",     "box-nolabels",     "axes", "axes-nolabels",
                                   "bounded", "bounded-nolabels", "none"};
// Must equal the number of entries in FRAME_NAMES: Find_Name and Name_List read that many
// pointers, and Parse_Frame accepts the numbers 0 to FRAME_COUNT - 1.
constexpr int FRAME_COUNT = 7;

// Method and colour names: the viewer's choice labels, lower case, with
// hyphens for blanks, in the order of the choices.
const char *const METHOD_NAMES[METHOD_CHOICES] = {
    "point",          "intensity-point",     "intensity-pixel",
    "intensity-disk", "orientation-segment", "orientation-arrow"};
// The position found here is the colour choice itself and indexes mmi_color_table, so entries may
// not be reordered. Each of the COLOR_CHOICES slots needs a name, since the lookup compares them
// all.
const char *const COLOR_NAMES[COLOR_CHOICES] = {"black",  "red",    "green", "blue",
                                                "yellow", "purple", "cyan",  "white"};

// Colouring names, in the order of their values (ColorMapId, AngleColoring
// from ANGLE_COLOR_AXIAL, ColorBarCorner from COLORBAR_TOP_LEFT).
const char *const COLORMAP_NAMES[FILE_COLORMAPS] = {"grey",  "viridis", "cividis",
                                                    "magma", "inferno", "diverging"};
// The position is added to ANGLE_COLOR_AXIAL, so "directed", at position 1, gives
// ANGLE_COLOR_AXIAL + 1. The caller passes the count 2 by hand.
const char *const ANGLE_NAMES[] = {"axial", "directed"};
// Used like ANGLE_NAMES, with COLORBAR_TOP_LEFT as the base and a hand-written count of 4:
// "bottom-left", at position 2, gives COLORBAR_TOP_LEFT + 2.
const char *const CORNER_NAMES[] = {"top-left", "top-right", "bottom-left", "bottom-right"};

// Manual or automatic limits, as asked for.
struct Limits {
  // LIMITS_MANUAL from --limits or LIMITS_AUTO from --auto-contrast. Both options fill the same
  // field, so the later one wins within a selection.
  int mode;
  // Read only in manual mode, where both are finite and low is below high. In automatic mode they
  // are placeholders that Requested_Coloring does not copy.
  double low, high;
};

// What the options ask of one file; unset fields keep what the viewer gives
// a new file.
struct Selection {
  // Position in METHOD_NAMES, which is also the index into mmi_method_table.
  std::optional<int> method_choice;
  std::optional<int> color_choice;
  // Kept as text because a label can be turned into an index only once the file is loaded;
  // Resolve_Axis does that. When set, it holds exactly three non-empty words.
  std::optional<std::vector<std::string>> axes;  // three indices or labels
  // A plain flag that can only be switched on: a file cannot undo a --hide given for every file.
  bool hide = false;
  std::optional<int> colormap;
  std::optional<Limits> limits;
  std::optional<double> gamma;
  // Any finite value. Whether it fits the limits is checked later, by Check_Coloring and, for
  // limits taken from the Z range, by Apply_Coloring.
  std::optional<double> center;
  std::optional<int> angle_coloring;
  std::optional<int> colorbar;
};

// One dataset in command-line order. Its position in Request::files is also its position in the
// dataset vector and in the gui records, so the three must stay in step.
struct FileRequest {
  std::string path;
  Selection selection;
};

// The parsed command line. An unset optional means the option was not given and the value from
// Reset_Configuration or from the fitted view stays, which a plain default here could not express.
struct Request {
  std::string output = ".vozaderaz";
  int display_size = 512;
  int mode = VIEW_25D;
  std::optional<int> frame_mode;
  std::vector<std::string> labels;  // origin, X, Y, Z; fewer keep the defaults
  bool down_right = false;
  std::optional<double> segment_length;
  std::optional<int> order;
  bool perspective = false;
  std::optional<int> xy_projection;  // XY_PROJECTION_*
  // Position in COLOR_NAMES, set only when --xy names a colour. It stays 0 (black) if no colour
  // was ever named.
  int xy_color_choice = 0;
  std::optional<double> focal_length;
  std::optional<double> azimuth;    // degrees
  // Azimuth and elevation are independent: when only one is given, the other keeps the angle of
  // the fitted view.
  std::optional<double> elevation;  // degrees
  std::optional<double> zoom;
  // Merged under each file's own selection, field by field, and never copied into it. Code that
  // needs the effective value must therefore look at both.
  Selection every_file;  // per-file options given before the first file
  std::vector<FileRequest> files;
};

// A refusal ends the process at once: nothing has been written when one can
// happen. The hint to --help suits a malformed command line, not a choice
// that the loaded data refuse.
[[noreturn]] void Refuse(const std::string &message, bool hint = true) {
  std::fprintf(stderr, "reduduv-config: %s\n%s", message.c_str(),
               hint ? "Try 'reduduv-config --help'.\n" : "");
  // Since this never returns, parsers such as Parse_Mode can end in a call to it without a return
  // value, and callers may use a parsed result without checking it.
  std::exit(USAGE_STATUS);
}

std::string Quoted(const std::string &word) { return "'" + word + "'"; }

// Lower case, blanks and underscores as hyphens: "Intensity pixel" and
// "intensity_pixel" name the same method as "intensity-pixel".
std::string Normalized_Name(const std::string &word) {
  std::string name = word;
  for (char &c : name) {
    if (c == ' ' || c == '_')
      c = '-';
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// Returns the position of the word in names, or -1. Only the user's word is normalised, so table
// entries must already be lower case with hyphens; an entry such as "Light_Red" could never match.
int Find_Name(const std::string &word, const char *const *names, int count) {
  const std::string name = Normalized_Name(word);
  for (int i = 0; i < count; i++)
    if (name == names[i]) return i;
  return -1;
}

std::string Name_List(const char *const *names, int count) {
  std::string list;
  for (int i = 0; i < count; i++) list += (i ? ", " : "") + std::string(names[i]);
  return list;
}

// A whole word that is an integer, or nothing.
std::optional<long> Whole_Integer(const std::string &word) {
  if (word.empty()) return std::nullopt;
  char *end = nullptr;
  errno = 0;
  long value = std::strtol(word.c_str(), &end, 10);
  // Each test covers a different case: trailing text as in "12px", a value too large for long, and
  // a word with no digits at all. A caller that gets nothing may still try the word as a name.
  if (*end != '\0' || errno == ERANGE || end == word.c_str()) return std::nullopt;
  return value;
}

// Used in messages only. %g keeps six significant digits, so 0.1 prints as "0.1" and 1000000 as
// "1e+06".
std::string Number_Text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Both ends of the range are allowed. The whole word must be used up, so "1.5x" is refused, and
// the isfinite test catches "nan", which would pass both comparisons, as well as "inf" and
// overflow.
double Real_In_Range(const std::string &option, const std::string &word, double low, double high) {
  char *end = nullptr;
  double value = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0' || !std::isfinite(value) || value < low || value > high)
    Refuse(option + " needs a number from " + Number_Text(low) + " to " + Number_Text(high) +
           ", not " + Quoted(word));
  return value;
}

std::vector<std::string> Split_Commas(const std::string &text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // For the last field comma is npos, and npos - start is still large enough for substr to take
    // everything up to the end. Empty fields are kept: "1,,3" gives "1", "" and "3", and an empty
    // text gives one empty field, so the result always has at least one entry.
    fields.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

int Parse_Mode(const std::string &word) {
  if (word == "2d" || word == "2D") return VIEW_2D;
  if (word == "2.5d" || word == "2.5D") return VIEW_25D;
  if (word == "3d" || word == "3D") return VIEW_3D;
  Refuse("--mode needs 2d, 2.5d or 3d, not " + Quoted(word));
}

int Parse_Frame(const std::string &word) {
  // A number is tried first, then a name. A number out of range, such as 7, is not refused here
  // but falls through to the name lookup, which finds nothing and reports both accepted forms.
  std::optional<long> number = Whole_Integer(word);
  if (number && *number >= 0 && *number < FRAME_COUNT) return static_cast<int>(*number);
  int frame = Find_Name(word, FRAME_NAMES, FRAME_COUNT);
  if (frame < 0)
    Refuse("--frame needs 0 to 6 or one of " + Name_List(FRAME_NAMES, FRAME_COUNT) + ", not " +
           Quoted(word));
  return frame;
}

std::vector<std::string> Parse_Labels(const std::string &word) {
  // Fields are matched to origin, X, Y and Z by position, so only labels at the end can be left
  // out. An empty field counts as a label: "A,,C" has three, with an empty one for X.
  std::vector<std::string> labels = Split_Commas(word);
  if (labels.size() > 4)
    Refuse("--labels takes at most four labels (O,X,Y,Z), not " + Quoted(word));
  // A label needs one byte of its CONFIG_LABEL_SIZE buffer for the terminating null, hence >=.
  // This check is what keeps the snprintf in Apply_Configuration from cutting a label short.
  for (const std::string &label : labels)
    if (label.size() >= CONFIG_LABEL_SIZE)
      Refuse("the label " + Quoted(label) + " is longer than 15 characters");
  return labels;
}

int Parse_Order(const std::string &word) {
  std::string name = Normalized_Name(word);
  if (name == "top-down") return ORDER_TOP_DOWN;
  if (name == "bottom-up") return ORDER_BOTTOM_UP;
  Refuse("--order needs top-down or bottom-up, not " + Quoted(word));
}

int Parse_Color(const std::string &option, const std::string &word) {
  int choice = Find_Name(word, COLOR_NAMES, COLOR_CHOICES);
  if (choice < 0)
    Refuse(option + " needs one of " + Name_List(COLOR_NAMES, COLOR_CHOICES) + ", not " +
           Quoted(word));
  return choice;
}

// Tries the two keywords first and takes any other word as a colour name, so a misspelt "same" is
// reported by Parse_Color as an unknown colour.
void Parse_XY(const std::string &word, Request *request) {
  std::string name = Normalized_Name(word);
  if (name == "no") {
    request->xy_projection = XY_PROJECTION_NO;
  } else if (name == "same") {
    request->xy_projection = XY_PROJECTION_SAME_COLOR;
  } else {
    request->xy_projection = XY_PROJECTION_OTHER_COLOR;
    // Only this branch sets the colour choice. After "--xy red --xy no" the projection is off but
    // the choice is still red.
    request->xy_color_choice = Parse_Color("--xy", word);
  }
}

int Parse_Method(const std::string &word) {
  std::optional<long> number = Whole_Integer(word);
  if (number && *number >= 0 && *number < METHOD_CHOICES) return static_cast<int>(*number);
  int choice = Find_Name(word, METHOD_NAMES, METHOD_CHOICES);
  if (choice < 0)
    Refuse("--method needs 0 to 5 or one of " + Name_List(METHOD_NAMES, METHOD_CHOICES) + ", not " +
           Quoted(word));
  return choice;
}

// Any finite number, the whole word.
double Finite_Real(const std::string &option, const std::string &word) {
  char *end = nullptr;
  double value = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0' || !std::isfinite(value))
    Refuse(option + " needs a finite number, not " + Quoted(word));
  return value;
}

int Parse_Named(const std::string &option, const std::string &word, const char *const *names,
                int count) {
  int choice = Find_Name(word, names, count);
  if (choice < 0)
    Refuse(option + " needs one of " + Name_List(names, count) + ", not " + Quoted(word));
  return choice;
}

int Parse_Colormap(const std::string &option, const std::string &word) {
  // The American spelling is an alias handled before the table lookup, so COLORMAP_NAMES needs
  // only one entry per map and its positions still match the map values.
  if (Normalized_Name(word) == "gray") return PALETTE_GREY;
  return Parse_Named(option, word, COLORMAP_NAMES, FILE_COLORMAPS);
}

Limits Parse_Limits(const std::string &word) {
  std::vector<std::string> fields = Split_Commas(word);
  if (fields.size() != 2) Refuse("--limits needs two numbers LOW,HIGH, not " + Quoted(word));
  char *end = nullptr;
  double low = std::strtod(fields[0].c_str(), &end);
  // Must be evaluated before the second strtod, which reuses end.
  const bool low_ok = !fields[0].empty() && *end == '\0' && std::isfinite(low);
  double high = std::strtod(fields[1].c_str(), &end);
  const bool high_ok = !fields[1].empty() && *end == '\0' && std::isfinite(high);
  if (!low_ok || !high_ok)
    Refuse("--limits needs two finite numbers LOW,HIGH, not " + Quoted(word));
  // Equal limits are refused too, because the colour map would have no width: "5,5" fails and
  // "5,6" passes.
  if (!(low < high)) Refuse("--limits needs LOW below HIGH, not " + Quoted(word));
  return Limits{LIMITS_MANUAL, low, high};
}

std::vector<std::string> Parse_Axes(const std::string &word) {
  // Only the count and emptiness can be checked here. The same axis may be named more than once,
  // and whether an axis exists is decided in Resolve_Axis.
  std::vector<std::string> axes = Split_Commas(word);
  if (axes.size() != 3) Refuse("--axes needs three axes X,Y,Z, not " + Quoted(word));
  for (const std::string &axis : axes)
    if (axis.empty()) Refuse("--axes has an empty axis in " + Quoted(word));
  return axes;
}

int Parse_Display_Size(const std::string &word) {
  std::optional<long> size = Whole_Integer(word);
  if (!size || *size < 1 || *size > MAX_DISPLAY_SIZE)
    Refuse("-d needs a size from 1 to 32767 pixels, not " + Quoted(word));
  return static_cast<int>(*size);
}

// The colouring the options give one file: every file's options, then the
// file's own, over what a new file has.
FileColoring Requested_Coloring(const Selection &every_file, const Selection &own,
                                FileColoring coloring) {
  // Later assignments win, field by field. With --gamma 2 before the files and --colormap magma
  // after one of them, that file gets both; a --gamma of its own would replace the 2.
  for (const Selection *s : {&every_file, &own}) {
    if (s->colormap) coloring.colormap = *s->colormap;
    if (s->limits) {
      // The mode is copied for both kinds of limits, but low and high only for manual ones. After
      // --auto-contrast they keep the values they had before.
      coloring.limits_mode = s->limits->mode;
      if (s->limits->mode == LIMITS_MANUAL) {
        coloring.low = s->limits->low;
        coloring.high = s->limits->high;
      }
    }
    if (s->gamma) coloring.gamma = *s->gamma;
    if (s->center) coloring.center = *s->center;
    if (s->angle_coloring) coloring.angle_coloring = *s->angle_coloring;
    if (s->colorbar) coloring.colorbar = *s->colorbar;
  }
  return coloring;
}

bool Center_Given(const Selection &every_file, const Selection &own) {
  return every_file.center || own.center;
}

// Settings that contradict each other are refused before any file is read.
// The diverging map's centre, when not given, goes to the middle of the
// limits, so only a given centre can lie outside manual limits.
void Check_Coloring(const Selection &every_file, const FileRequest &file) {
  // Starts from a default FileColoring since no gui record exists yet. Apply_Coloring repeats the
  // merge later on the file's real record.
  FileColoring coloring = Requested_Coloring(every_file, file.selection, FileColoring());
  if (!Center_Given(every_file, file.selection))
    coloring.center = coloring.low + (coloring.high - coloring.low) / 2;
  // Filled by Coloring_Is_Valid when it returns false, and read only then.
  const char *reason = nullptr;
  if (!Coloring_Is_Valid(coloring, &reason))
    Refuse(file.path + ": " + reason + " (--center " + Number_Text(coloring.center) +
           ", --limits " + Number_Text(coloring.low) + "," + Number_Text(coloring.high) + ")");
}

// Reads the words left to right. Options may be written "--name value" or
// "--name=value"; "--" ends the options.
Request Parse_Command_Line(int argc, char **argv) {
  Request request;
  bool options_ended = false;
  for (int i = 1; i < argc; i++) {
    std::string word = argv[i];
    // A lone "-" counts as a file name, not as an option. After "--" every word does, so options
    // for a file must come before it.
    if (options_ended || word.empty() || word[0] != '-' || word == "-") {
      if (word.empty()) Refuse("an empty file name");
      // Starts the file with an empty selection. From here on, per-file options go to this entry
      // until the next file name.
      request.files.push_back({word, {}});
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    std::string name = word;
    std::optional<std::string> attached;
    size_t equals = word.find('=');
    // Only names with two hyphens are split at the first "=", so "--labels=a=b" has the value
    // "a=b". A short option written as "-d=300" stays one word and is refused as unknown.
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = word.substr(0, equals);
      attached = word.substr(equals + 1);
    }
    // Takes the attached value or, failing that, the next word, and then moves i past it. It must
    // be called at most once per option, or it would swallow a second word. The next word is taken
    // even if it starts with a hyphen, which lets "--azimuth -30" work.
    auto value = [&]() -> std::string {
      if (attached) return *attached;
      if (i + 1 >= argc) Refuse(name + " needs a value");
      return argv[++i];
    };
    // For options without a value: "--hide=no" is refused instead of being taken as --hide.
    auto flag = [&]() {
      if (attached) Refuse(name + " takes no value");
    };
    // Looked up again for every word, because adding a file can move the elements of request.files
    // and leave an older reference dangling.
    Selection &selection =
        request.files.empty() ? request.every_file : request.files.back().selection;

    if (name == "-h" || name == "--help") {
      // Acts as soon as it is reached: a mistake earlier on the line is reported instead of the
      // help, and later words are not looked at.
      std::fputs(HELP, stdout);
      std::exit(0);
    } else if (name == "-o" || name == "--output") {
      request.output = value();
      if (request.output.empty()) Refuse("-o needs a file name");
    } else if (name == "-d" || name == "--display-size") {
      request.display_size = Parse_Display_Size(value());
    } else if (name == "--mode") {
      request.mode = Parse_Mode(value());
    } else if (name == "--frame") {
      request.frame_mode = Parse_Frame(value());
    } else if (name == "--labels") {
      request.labels = Parse_Labels(value());
    } else if (name == "--zoom") {
      request.zoom = Real_In_Range(name, value(), 0.0, 1e6);
      // Real_In_Range includes its lower end, so zero needs a test of its own. Apply_View_Choices
      // divides by this factor.
      if (*request.zoom == 0.0) Refuse("--zoom needs a factor above 0");
    } else if (name == "--down-right") {
      flag();
      request.down_right = true;
    } else if (name == "--segment-length") {
      request.segment_length = Real_In_Range(name, value(), 0.01, 1.0);
    } else if (name == "--order") {
      request.order = Parse_Order(value());
    } else if (name == "--perspective") {
      flag();
      request.perspective = true;
    } else if (name == "--xy") {
      Parse_XY(value(), &request);
    } else if (name == "--focal") {
      request.focal_length = Real_In_Range(name, value(), 0.02, 2.0);
    } else if (name == "--azimuth") {
      request.azimuth = Real_In_Range(name, value(), -90.0, 90.0);
    } else if (name == "--elevation") {
      request.elevation = Real_In_Range(name, value(), -90.0, 90.0);
    } else if (name == "--method") {
      selection.method_choice = Parse_Method(value());
    } else if (name == "--color" || name == "--colour") {
      selection.color_choice = Parse_Color(name, value());
    } else if (name == "--axes") {
      selection.axes = Parse_Axes(value());
    } else if (name == "--hide") {
      flag();
      selection.hide = true;
    } else if (name == "--colormap" || name == "--colourmap") {
      selection.colormap = Parse_Colormap(name, value());
    } else if (name == "--limits") {
      selection.limits = Parse_Limits(value());
    } else if (name == "--auto-contrast") {
      flag();
      selection.limits = Limits{LIMITS_AUTO, 0.0, 1.0};
    } else if (name == "--gamma") {
      // The bounds are stored in tenths as whole numbers. Dividing by 10.0 instead of 10 keeps
      // their fractional part.
      selection.gamma =
          Real_In_Range(name, value(), MIN_GAMMA_TENTHS / 10.0, MAX_GAMMA_TENTHS / 10.0);
    } else if (name == "--center" || name == "--centre") {
      selection.center = Finite_Real(name, value());
    } else if (name == "--color-by-angle" || name == "--colour-by-angle") {
      selection.angle_coloring = ANGLE_COLOR_AXIAL + Parse_Named(name, value(), ANGLE_NAMES, 2);
    } else if (name == "--colorbar" || name == "--colourbar") {
      selection.colorbar = COLORBAR_TOP_LEFT + Parse_Named(name, value(), CORNER_NAMES, 4);
    } else {
      Refuse("unknown option " + Quoted(word));
    }
  }
  // This and the checks below concern combinations of options, so they wait until the whole line
  // is read. That way "--azimuth 30 --mode 3d" works in either order.
  if (request.files.empty()) Refuse("no dataset named: give at least one HQM file");
  if ((request.azimuth || request.elevation) && request.mode != VIEW_3D)
    Refuse("--azimuth and --elevation place the 3D camera: they need --mode 3d");
  // A file is shown only if neither its own selection nor the one for every file hides it, so a
  // --hide before the first file name always ends in this refusal.
  bool any_shown = false;
  for (const FileRequest &file : request.files)
    any_shown = any_shown || !(file.selection.hide || request.every_file.hide);
  if (!any_shown) Refuse("every file is hidden: the view would be empty");
  for (const FileRequest &file : request.files) Check_Coloring(request.every_file, file);
  return request;
}

// ---------------------------------------------------------------------------
// Applying the request to the viewer's records.

void Apply_Configuration(const Request &request) {
  view.mode = request.mode;
  if (request.frame_mode) configuration.frame_mode = *request.frame_mode;
  // The order must match the fields of --labels: origin, X, Y, Z. Parse_Labels allows at most
  // four, so the loop below stays within this array.
  char *labels[] = {configuration.origin_label, configuration.X_axis_label,
                    configuration.Y_axis_label, configuration.Z_axis_label};
  for (size_t i = 0; i < request.labels.size(); i++)
    std::snprintf(labels[i], CONFIG_LABEL_SIZE, "%s", request.labels[i].c_str());
  if (request.down_right) configuration.frame_type_2D = FRAME_TYPE_DOWN_RIGHT;
  if (request.segment_length) configuration.segment_length = *request.segment_length;
  if (request.order) configuration.order_25D = *request.order;
  if (request.perspective) configuration.projection_3D = PROJECTION_PERSPECTIVE;
  if (request.xy_projection) {
    configuration.XYprojection = *request.xy_projection;
    // The colour choice keeps its position whatever the projection, as the
    // configure window's colour choice does.
    configuration.XYprojection_choice = request.xy_color_choice;
    // The choice and the colour looked up from it are stored as a pair, and both must change
    // together. Apply_Selection does the same for methods and file colours.
    configuration.XYprojection_color = mmi_color_table[request.xy_color_choice];
  }
  if (request.focal_length) configuration.focal_length = *request.focal_length;
}

// Lists the axes for an error message, such as "0 x, 1 y, 2 z", showing both forms that --axes
// accepts.
std::string Axis_Labels(const EVD &dataset) {
  std::string list;
  for (int k = 0; k < dataset.num_of_dimensions; k++)
    list += (k ? ", " : "") + std::to_string(k) + " " + dataset.axis[k].axis_label;
  return list;
}

// An axis of the dataset named by its index or its label.
int Resolve_Axis(const std::string &word, const EVD &dataset, const std::string &path) {
  std::optional<long> index = Whole_Integer(word);
  // A word that is a whole number is always an index, so an axis whose label is "2" can be chosen
  // only by its position.
  if (index) {
    if (*index < 0 || *index >= dataset.num_of_dimensions)
      Refuse("--axes: " + path + " has " + std::to_string(dataset.num_of_dimensions) + " axes (" +
                 Axis_Labels(dataset) + "), so there is no axis " + word,
             false);
    return static_cast<int>(*index);
  }
  // Labels must match exactly, including case, unlike the option names that go through
  // Normalized_Name. If two axes share a label, the first one is taken.
  for (int k = 0; k < dataset.num_of_dimensions; k++)
    if (word == dataset.axis[k].axis_label) return k;
  Refuse("--axes: " + path + " has no axis labelled " + Quoted(word) +
             " (its axes: " + Axis_Labels(dataset) + ")",
         false);
}

// Runs twice per file, first with the selection for every file and then with the file's own. Each
// call changes only what its selection sets, so the second overrides the first.
void Apply_Selection(const Selection &selection, const FileRequest &file, GuiRecord *record) {
  if (selection.method_choice) {
    record->method_choice = *selection.method_choice;
    record->method = mmi_method_table[record->method_choice];
  }
  if (selection.color_choice) {
    record->color_choice = *selection.color_choice;
    record->color_index = mmi_color_table[record->color_choice];
  }
  if (selection.axes) {
    const std::vector<std::string> &axes = *selection.axes;
    // The axes are resolved against the record's own dataset, so one --axes given for every file
    // can yield different indices in each, or be refused for just one of them.
    record->X_axis = Resolve_Axis(axes[0], *record->dataset, file.path);
    record->Y_axis = Resolve_Axis(axes[1], *record->dataset, file.path);
    record->Z_axis = Resolve_Axis(axes[2], *record->dataset, file.path);
  }
  if (selection.hide) record->show = 0;
}

// The file's colouring, once its axes are chosen: a diverging map's centre
// must lie within the Z range when that range is the limits.
void Apply_Coloring(const Request &request, const FileRequest &file, GuiRecord *record) {
  // Merges over the colouring already in the record, so settings that no option names stay as they
  // were.
  FileColoring coloring = Requested_Coloring(request.every_file, file.selection, record->coloring);
  const bool center_given = Center_Given(request.every_file, file.selection);
  if (!center_given) {
    // Asked for with the merged colouring, so limits from the options count. Fixed limits of 10
    // and 30 put the centre of a diverging map at 20; if they are not fixed, the centre is left
    // alone.
    const ValueLimits limits = File_Value_Limits(*record, coloring);
    if (Is_Diverging_Map(coloring.colormap) && limits.fixed)
      coloring.center = limits.low + (limits.high - limits.low) / 2;
  } else if (Is_Diverging_Map(coloring.colormap) && coloring.limits_mode == LIMITS_Z_RANGE) {
    // Z_Range_Limits depends on the record's Z axis, so Apply_Selection must have run for this
    // file. This test could not be made while the command line was being parsed.
    const ValueLimits range = Z_Range_Limits(*record);
    if (range.fixed && !(coloring.center >= range.low && coloring.center <= range.high))
      Refuse("--center: " + Number_Text(coloring.center) + " is outside the Z range " +
                 Number_Text(range.low) + " to " + Number_Text(range.high) + " of " + file.path,
             false);
  }
  record->coloring = coloring;
}

// The view-only choices, applied to the fitted view.
void Apply_View_Choices(const Request &request) {
  if (request.mode == VIEW_3D && (request.azimuth || request.elevation)) {
    double azimuth = request.azimuth ? *request.azimuth * DEGREE : view.azimuth;
    double elevation = request.elevation ? *request.elevation * DEGREE : view.elevation;
    // The distance is passed on unchanged, so turning the camera keeps the distance found by the
    // fit. Note the order of the arguments: elevation comes before azimuth.
    Set_Camera3D_Polar_Coordinates(elevation, azimuth, view.distance);
  }
  if (request.zoom) {
    // As the zoom buttons do, by any factor: in 3D the camera comes closer
    // (perspective) and the orthographic scale grows.
    const double factor = *request.zoom;
    if (request.mode == VIEW_3D) {
      // The third argument is the change in distance, not the new distance. With a distance of 10
      // and a factor of 2 it is 5 - 10 = -5, which halves the distance; a factor of 0.5 gives +10.
      Move_Camera(0.0, 0.0, view.distance / factor - view.distance);
      view.scale_3D *= factor;
    } else {
      // Both directions get the same factor, so the proportions chosen by the fit are kept.
      view.scale_2D.x *= factor;
      view.scale_2D.y *= factor;
    }
  }
}

// ---------------------------------------------------------------------------

bool Load_Datasets(const Request &request, std::vector<EVD> *datasets) {
  // Sized once, before any element's address is taken. The display records later point into this
  // vector, so it must not grow again.
  datasets->resize(request.files.size());
  for (size_t i = 0; i < request.files.size(); i++) {
    EVD *dataset = &(*datasets)[i];
    HQMInit(dataset);
    const char *path = request.files[i].path.c_str();
    // Files detected as something other than HQM go through the importer, which opens the path
    // itself. Only HQM files are opened and read here.
    const ImportKind kind = Import_Detect(path, ImportOptions());
    if (kind != IMPORT_HQM) {
      ImportReport report;
      if (!Import_Read_File(path, kind, ImportOptions(), dataset, &report)) {
        std::fprintf(stderr, "reduduv-config: can't read %s as a %s: %s\n", path,
                     Import_Kind_Name(kind), report.error.c_str());
        return false;
      }
      continue;
    }
    FILE *fp = std::fopen(path, "r");
    if (!fp) {
      std::fprintf(stderr, "reduduv-config: can't open %s: %s\n", path, std::strerror(errno));
      return false;
    }
    const int read_ok = HQMRead(fp, dataset);
    // Closed before the result is tested, so both outcomes release the file.
    std::fclose(fp);
    if (!read_ok) {
      std::fprintf(stderr, "reduduv-config: can't read %s: not a readable HQM dataset\n", path);
      return false;
    }
  }
  return true;
}

// The display records refer to the datasets, so they are freed first. The count must still be the
// one they were allocated with, and gui is cleared so that nothing keeps the old pointer.
void Release(std::vector<EVD> *datasets) {
  Free_GUI(number_of_hqms, gui);
  gui = nullptr;
  for (EVD &dataset : *datasets) HQMFree(&dataset);
}

int Write_Output(const std::string &path) {
  switch (Write_Configuration_To_File(path.c_str())) {
    case CONFIG_WRITE_OK:
      return 0;
    case CONFIG_WRITE_OPEN_FAILED:
      // errno still has to be the one left by the failed open, so no other call belongs between
      // the write and this message. EINVAL gets its own wording because the system's text for it
      // would not explain the problem.
      std::fprintf(stderr, "reduduv-config: can't open %s for writing: %s\n", path.c_str(),
                   errno == EINVAL ? "not a regular file" : std::strerror(errno));
      return IO_STATUS;
    default:
      // The file is written under another name and renamed only once
      // complete: a failed write leaves whatever had the name as it was.
      std::fprintf(stderr, "reduduv-config: failed writing %s; nothing was changed\n",
                   path.c_str());
      return IO_STATUS;
  }
}

}  // namespace

int main(int argc, char **argv) {
  const Request request = Parse_Command_Line(argc, argv);

  std::vector<EVD> datasets;
  if (!Load_Datasets(request, &datasets)) {
    // Release is not used here because the gui records do not exist yet; only the datasets need
    // freeing.
    for (EVD &dataset : datasets) HQMFree(&dataset);
    return IO_STATUS;
  }
  // The viewer's functions work on these globals, not on arguments. They must be set before the
  // records are allocated, and datasets must outlive their use.
  evd = datasets.data();
  number_of_hqms = static_cast<int>(datasets.size());
  graphic_display_size = request.display_size;

  Fill_Color_Table();
  gui = Allocate_GUI(number_of_hqms, evd);
  if (!gui) {
    std::fprintf(stderr, "reduduv-config: failed to allocate the display records\n");
    Release(&datasets);
    return IO_STATUS;
  }
  // Must come before Apply_Configuration, which writes only what was asked for and relies on the
  // defaults being in place for the rest.
  Reset_Configuration();
  Apply_Configuration(request);
  for (int i = 0; i < number_of_hqms; i++) {
    Apply_Selection(request.every_file, request.files[i], &gui[i]);
    Apply_Selection(request.files[i].selection, request.files[i], &gui[i]);
    // Comes after both selections because the colouring check needs the final Z axis. A refusal
    // here can still come after earlier files were set up, which is harmless since the output is
    // written last.
    Apply_Coloring(request, request.files[i], &gui[i]);
  }

  // Half the canvas side in whole pixels: 512 gives 256, and so does 513.
  image_origin = graphic_display_size / 2;
  if (!Fetch_Points_To_Display()) {
    std::fprintf(stderr, "reduduv-config: can't fetch the points of the datasets\n");
    Release(&datasets);
    return IO_STATUS;
  }
  Set_View_All(2);
  Apply_View_Choices(request);

  // Kept in a variable so that the records and datasets are released whether or not the write
  // succeeded.
  const int status = Write_Output(request.output);
  Release(&datasets);
  return status;
}
