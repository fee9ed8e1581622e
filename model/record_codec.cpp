/*
 * Converts the configuration, view, selection and colouring records to and from byte blocks of
 * fixed size. The encoders place the fields at the offsets listed below through a few
 * little-endian helpers, and the decoders read the same offsets back. Configuration and selection
 * values pass through range checks with fallbacks on the way in, while view and colouring values
 * are taken as they are. Decoding a selection also depends on the live record, whose axis count
 * must already be set.
 */
#include "model/record_codec.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/palette.h"
#include "model/startup.h"

// The blocks hold 32-bit two's-complement integers and IEEE 754 binary64
// reals, little-endian, without alignment gaps. The live records are padded
// differently (and a selection record holds 64-bit pointers), so every field
// is written and read by its offset in the block.
static_assert(sizeof(int) == 4, "integers of the blocks are 32 bits");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559,
              "reals of the blocks are IEEE 754 binary64");

namespace {

// Offsets in the configuration block.
enum {
  // Each offset is the one before plus the size of that field: the version takes 8 bytes, the
  // frame mode 4, and the four labels 16 each, which gives 12, 28, 44, 60 and then 76. Changing
  // one moves all the later ones and makes stored files unreadable.
  CONF_VERSION = 0,
  CONF_FRAME_MODE = 8,
  CONF_ORIGIN_LABEL = 12,
  CONF_X_AXIS_LABEL = 28,
  CONF_Y_AXIS_LABEL = 44,
  CONF_Z_AXIS_LABEL = 60,
  CONF_ASPECT_2D = 76,
  CONF_FRAME_TYPE_2D = 84,
  CONF_SEGMENT_LENGTH = 88,
  CONF_ORDER_25D = 96,
  CONF_PROJECTION_3D = 100,
  CONF_SCALE_Y_3D = 104,
  CONF_SCALE_Z_3D = 112,
  CONF_XYPROJECTION = 120,
  CONF_XYPROJECTION_COLOR = 124,
  CONF_XYPROJECTION_CHOICE = 128,
  CONF_FOCAL_LENGTH = 132,
  CONF_PIXEL_SIZE = 140
};
// The last field must end exactly at the block's end: 140 + 8 = 148.
static_assert(CONF_PIXEL_SIZE + 8 == CONFIGURATION_BLOCK_SIZE, "configuration block layout");

// Offsets in the view block; a vector is three doubles.
enum {
  VIEW_MODE = 0,
  VIEW_CAMERA = 4,
  VIEW_VIEW_DIRECTION = 28,
  VIEW_IMAGE_CENTER = 52,
  VIEW_IMAGE_RIGHT = 76,
  VIEW_IMAGE_UP = 100,
  VIEW_AZIMUTH = 124,
  VIEW_ELEVATION = 132,
  VIEW_DISTANCE = 140,
  VIEW_SCALE_3D = 148,
  VIEW_CENTER_2D = 156,
  VIEW_SCALE_2D = 172,
  VIEW_BOX_MIN = 188,
  VIEW_BOX_MAX = 212,
  VIEW_BOX_CENTER = 236,
  VIEW_BOX_RADIUS = 260
};
// Three doubles take 24 bytes, so the camera at 4 is followed by the view direction at 28; the
// radius ends the block at 260 + 8 = 268.
static_assert(VIEW_BOX_RADIUS + 8 == VIEW_BLOCK_SIZE, "view block layout");

// Words of the selection block; words 9-21 belong to the writing run.
enum {
  // These are word numbers, not byte offsets: the code multiplies them by 4, so the colour choice
  // in word 8 starts at byte 32.
  SEL_SHOW = 0,
  SEL_NUM_OF_AXES = 1,
  SEL_X_AXIS = 2,
  SEL_Y_AXIS = 3,
  SEL_Z_AXIS = 4,
  SEL_METHOD = 5,
  SEL_METHOD_CHOICE = 6,
  SEL_COLOR_INDEX = 7,
  SEL_COLOR_CHOICE = 8,
  SEL_WORDS = 22
};
static_assert(SEL_WORDS * 4 == SELECTION_BLOCK_SIZE, "selection block layout");

// Offsets in a file's colouring record.
enum {
  // Two integers, four doubles and two integers: 8 + 32 + 8 = 48 bytes, without gaps.
  COL_COLORMAP = 0,
  COL_LIMITS_MODE = 4,
  COL_LOW = 8,
  COL_HIGH = 16,
  COL_CENTER = 24,
  COL_GAMMA = 32,
  COL_ANGLE_COLORING = 40,
  COL_COLORBAR = 44
};
static_assert(COL_COLORBAR + 4 == COLORING_RECORD_SIZE, "colouring record layout");

// --- little-endian fields -------------------------------------------------

void Put_U64(uint8_t *p, uint64_t v, int bytes) {
  // The lowest byte goes first, whatever the byte order of the machine, because the shift works on
  // the value and not on its memory: 0x01020304 in 4 bytes becomes 04 03 02 01.
  for (int k = 0; k < bytes; k++) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

uint64_t Get_U64(const uint8_t *p, int bytes) {
  uint64_t v = 0;
  // The byte is widened before the shift. As a plain int it could not be shifted by 32 or more,
  // which the upper half of a double needs.
  for (int k = 0; k < bytes; k++) v |= static_cast<uint64_t>(p[k]) << (8 * k);
  return v;
}

void Put_Int(uint8_t *block, int offset, int v) {
  // Going through the unsigned type of 32 bits keeps the two's-complement pattern: -1 is stored as
  // FF FF FF FF.
  Put_U64(block + offset, static_cast<uint32_t>(v), 4);
}

int Get_Int(const uint8_t *block, int offset) {
  const uint32_t u = static_cast<uint32_t>(Get_U64(block + offset, 4));
  int v;
  std::memcpy(&v, &u, sizeof v);  // two's complement, without overflow
  return v;
}

void Put_Double(uint8_t *block, int offset, double d) {
  uint64_t u;
  // Copies the bits rather than converting the number, so infinities, negative zero and NaN
  // patterns are stored too.
  std::memcpy(&u, &d, sizeof u);
  Put_U64(block + offset, u, 8);
}

double Get_Double(const uint8_t *block, int offset) {
  const uint64_t u = Get_U64(block + offset, 8);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

void Put_Point3D(uint8_t *block, int offset, const Point3D &p) {
  Put_Double(block, offset, p.x);
  Put_Double(block, offset + 8, p.y);
  Put_Double(block, offset + 16, p.z);
}

Point3D Get_Point3D(const uint8_t *block, int offset) {
  return Point3D{Get_Double(block, offset), Get_Double(block, offset + 8),
                 Get_Double(block, offset + 16)};
}

void Put_Point2D(uint8_t *block, int offset, const Point2D &p) {
  Put_Double(block, offset, p.x);
  Put_Double(block, offset + 8, p.y);
}

Point2D Get_Point2D(const uint8_t *block, int offset) {
  return Point2D{Get_Double(block, offset), Get_Double(block, offset + 8)};
}

// --- validation -----------------------------------------------------------

int In_Range_Or(int v, int low, int high, int fallback) {
  // Both ends are included. A value outside is replaced by the fallback, not moved to the nearest
  // end: 7 in the range 0 to 2 with fallback 0 gives 0, not 2.
  return v >= low && v <= high ? v : fallback;
}

// Factors and lengths that the views divide by or scale with must be finite
// and positive; anything else falls back to the default.
double Positive_Or(double v, double fallback) { return std::isfinite(v) && v > 0.0 ? v : fallback; }

// All 16 bytes are kept (so a record survives a round trip bit for bit);
// a label that fills them without a terminator is cut at 15 characters.
void Take_Label(const uint8_t *block, int offset, char label[CONFIG_LABEL_SIZE]) {
  std::memcpy(label, block + offset, CONFIG_LABEL_SIZE);
  if (!std::memchr(label, '\0', CONFIG_LABEL_SIZE)) label[CONFIG_LABEL_SIZE - 1] = '\0';
}

// An axis index outside the file's axes becomes its role's default (0, 1, 2),
// limited to the last axis so that no missing axis is ever read.
int Axis_Index(int v, int role_default, int num_of_axes) {
  // With two axes, a stored Z index of 5 is refused, its default 2 is lowered to 1, and 1 is
  // returned. A file without axes gives -1 at that step and so ends at 0.
  if (v >= 0 && v < num_of_axes) return v;
  int d = role_default;
  if (d > num_of_axes - 1) d = num_of_axes - 1;
  return d < 0 ? 0 : d;
}

int Color_Choice_Of(int color_index) {
  // The first match wins if the table holds a colour twice. A colour that is not in the table gets
  // choice 0, so the result can always index the table.
  for (int k = 0; k < COLOR_CHOICES; k++)
    if (mmi_color_table[k] == color_index) return k;
  return 0;
}

}  // namespace

// --- configuration block --------------------------------------------------

void Encode_Configuration(const Configuration &c, uint8_t out[CONFIGURATION_BLOCK_SIZE]) {
  // The fields cover the block without a gap, so the buffer needs no clearing beforehand. A field
  // added to the layout must be written here and read in Decode_Configuration at the same offset.
  Put_Double(out, CONF_VERSION, c.version);
  Put_Int(out, CONF_FRAME_MODE, c.frame_mode);
  std::memcpy(out + CONF_ORIGIN_LABEL, c.origin_label, CONFIG_LABEL_SIZE);
  std::memcpy(out + CONF_X_AXIS_LABEL, c.X_axis_label, CONFIG_LABEL_SIZE);
  std::memcpy(out + CONF_Y_AXIS_LABEL, c.Y_axis_label, CONFIG_LABEL_SIZE);
  std::memcpy(out + CONF_Z_AXIS_LABEL, c.Z_axis_label, CONFIG_LABEL_SIZE);
  Put_Double(out, CONF_ASPECT_2D, c.aspect_2D);
  Put_Int(out, CONF_FRAME_TYPE_2D, c.frame_type_2D);
  Put_Double(out, CONF_SEGMENT_LENGTH, c.segment_length);
  Put_Int(out, CONF_ORDER_25D, c.order_25D);
  Put_Int(out, CONF_PROJECTION_3D, c.projection_3D);
  Put_Double(out, CONF_SCALE_Y_3D, c.scale_Y_3D);
  Put_Double(out, CONF_SCALE_Z_3D, c.scale_Z_3D);
  Put_Int(out, CONF_XYPROJECTION, c.XYprojection);
  Put_Int(out, CONF_XYPROJECTION_COLOR, c.XYprojection_color);
  Put_Int(out, CONF_XYPROJECTION_CHOICE, c.XYprojection_choice);
  Put_Double(out, CONF_FOCAL_LENGTH, c.focal_length);
  Put_Double(out, CONF_PIXEL_SIZE, c.pixel_size);
}

double Configuration_Block_Version(const uint8_t in[CONFIGURATION_BLOCK_SIZE]) {
  // Reads the version alone, so that a caller can look at it before decoding the rest.
  return Get_Double(in, CONF_VERSION);
}

void Decode_Configuration(const uint8_t in[CONFIGURATION_BLOCK_SIZE], Configuration *c) {
  // The result is built in a local record and assigned at the end, so the caller's configuration
  // changes in one step, with every field set.
  Configuration r;
  std::memset(&r, 0, sizeof r);
  // The version is passed on unchecked; judging it is left to the caller.
  r.version = Get_Double(in, CONF_VERSION);
  // The test relies on the box with labels being the lowest frame mode and no frame the highest; a
  // mode added outside these two would be read back as the box with labels.
  r.frame_mode =
      In_Range_Or(Get_Int(in, CONF_FRAME_MODE), FRAME_BOX_LABELS, FRAME_NONE, FRAME_BOX_LABELS);
  Take_Label(in, CONF_ORIGIN_LABEL, r.origin_label);
  Take_Label(in, CONF_X_AXIS_LABEL, r.X_axis_label);
  Take_Label(in, CONF_Y_AXIS_LABEL, r.Y_axis_label);
  Take_Label(in, CONF_Z_AXIS_LABEL, r.Z_axis_label);
  r.aspect_2D = Positive_Or(Get_Double(in, CONF_ASPECT_2D), 1.0);
  r.frame_type_2D = In_Range_Or(Get_Int(in, CONF_FRAME_TYPE_2D), 0, 1, 0);
  r.segment_length = Positive_Or(Get_Double(in, CONF_SEGMENT_LENGTH), 0.1);
  r.order_25D = In_Range_Or(Get_Int(in, CONF_ORDER_25D), 0, 1, 0);
  r.projection_3D = In_Range_Or(Get_Int(in, CONF_PROJECTION_3D), 0, 1, 0);
  r.scale_Y_3D = Positive_Or(Get_Double(in, CONF_SCALE_Y_3D), 1.0);
  r.scale_Z_3D = Positive_Or(Get_Double(in, CONF_SCALE_Z_3D), 1.0);
  r.XYprojection = In_Range_Or(Get_Int(in, CONF_XYPROJECTION), 0, 2, 0);
  // The choice is decoded before the colour, although it is stored after it, because an invalid
  // colour is replaced by the table entry of the choice. The choice must therefore already be
  // within the table.
  r.XYprojection_choice =
      In_Range_Or(Get_Int(in, CONF_XYPROJECTION_CHOICE), 0, COLOR_CHOICES - 1, 0);
  r.XYprojection_color = Get_Int(in, CONF_XYPROJECTION_COLOR);
  if (!Is_Valid_Color_Index(r.XYprojection_color))
    r.XYprojection_color = mmi_color_table[r.XYprojection_choice];
  r.focal_length = Positive_Or(Get_Double(in, CONF_FOCAL_LENGTH), 1.0);
  // The fallback depends on the canvas side, which must be set before decoding: a side of 512
  // gives 1/512 = 0.001953125.
  r.pixel_size = Positive_Or(Get_Double(in, CONF_PIXEL_SIZE), 1.0 / graphic_display_size);
  *c = r;
}

// --- view block -----------------------------------------------------------

void Encode_View_State(const ViewState &v, uint8_t out[VIEW_BLOCK_SIZE]) {
  // As in the configuration block, the fields leave no gap, and their order must match
  // Decode_View_State.
  Put_Int(out, VIEW_MODE, v.mode);
  Put_Point3D(out, VIEW_CAMERA, v.camera);
  Put_Point3D(out, VIEW_VIEW_DIRECTION, v.view_direction);
  Put_Point3D(out, VIEW_IMAGE_CENTER, v.image_center);
  Put_Point3D(out, VIEW_IMAGE_RIGHT, v.image_right);
  Put_Point3D(out, VIEW_IMAGE_UP, v.image_up);
  Put_Double(out, VIEW_AZIMUTH, v.azimuth);
  Put_Double(out, VIEW_ELEVATION, v.elevation);
  Put_Double(out, VIEW_DISTANCE, v.distance);
  Put_Double(out, VIEW_SCALE_3D, v.scale_3D);
  Put_Point2D(out, VIEW_CENTER_2D, v.center_2D);
  Put_Point2D(out, VIEW_SCALE_2D, v.scale_2D);
  Put_Point3D(out, VIEW_BOX_MIN, v.box_min);
  Put_Point3D(out, VIEW_BOX_MAX, v.box_max);
  Put_Point3D(out, VIEW_BOX_CENTER, v.box_center);
  Put_Double(out, VIEW_BOX_RADIUS, v.box_radius);
}

// The view is taken as stored: a mode other than 0-2 draws nothing, and the
// renderers keep non-finite values off the canvas.
void Decode_View_State(const uint8_t in[VIEW_BLOCK_SIZE], ViewState *v) {
  ViewState r;
  // Clears the whole local record first, so any member that has no place in the block ends as zero
  // bytes in the caller's state.
  std::memset(&r, 0, sizeof r);
  r.mode = Get_Int(in, VIEW_MODE);
  r.camera = Get_Point3D(in, VIEW_CAMERA);
  r.view_direction = Get_Point3D(in, VIEW_VIEW_DIRECTION);
  r.image_center = Get_Point3D(in, VIEW_IMAGE_CENTER);
  r.image_right = Get_Point3D(in, VIEW_IMAGE_RIGHT);
  r.image_up = Get_Point3D(in, VIEW_IMAGE_UP);
  r.azimuth = Get_Double(in, VIEW_AZIMUTH);
  r.elevation = Get_Double(in, VIEW_ELEVATION);
  r.distance = Get_Double(in, VIEW_DISTANCE);
  r.scale_3D = Get_Double(in, VIEW_SCALE_3D);
  r.center_2D = Get_Point2D(in, VIEW_CENTER_2D);
  r.scale_2D = Get_Point2D(in, VIEW_SCALE_2D);
  r.box_min = Get_Point3D(in, VIEW_BOX_MIN);
  r.box_max = Get_Point3D(in, VIEW_BOX_MAX);
  r.box_center = Get_Point3D(in, VIEW_BOX_CENTER);
  r.box_radius = Get_Double(in, VIEW_BOX_RADIUS);
  *v = r;
}

// --- selection block ------------------------------------------------------

void Encode_Selection_Block(const GuiRecord &g, uint8_t out[SELECTION_BLOCK_SIZE]) {
  std::memset(out, 0, SELECTION_BLOCK_SIZE);  // words 9-21: nothing of this run
  Put_Int(out, 4 * SEL_SHOW, g.show);
  Put_Int(out, 4 * SEL_NUM_OF_AXES, g.num_of_axes);
  Put_Int(out, 4 * SEL_X_AXIS, g.X_axis);
  Put_Int(out, 4 * SEL_Y_AXIS, g.Y_axis);
  Put_Int(out, 4 * SEL_Z_AXIS, g.Z_axis);
  Put_Int(out, 4 * SEL_METHOD, g.method);
  Put_Int(out, 4 * SEL_METHOD_CHOICE, g.method_choice);
  Put_Int(out, 4 * SEL_COLOR_INDEX, g.color_index);
  Put_Int(out, 4 * SEL_COLOR_CHOICE, g.color_choice);
}

// The stored axis count is the writing run's; the live record's count is the
// one the indices must respect. `method` is taken as stored: a method the
// renderer does not know draws nothing.
void Decode_Selection_Block(const uint8_t in[SELECTION_BLOCK_SIZE], GuiRecord *g) {
  // This count comes from Allocate_Record, so the record must be allocated for its dataset before
  // a block is decoded into it. With three axes, stored indices 0, 7 and 1 become 0, 1 and 1: the
  // second falls back to its own default, and two roles may share an axis.
  const int n = g->num_of_axes;
  g->show = Get_Int(in, 4 * SEL_SHOW);
  g->X_axis = Axis_Index(Get_Int(in, 4 * SEL_X_AXIS), 0, n);
  g->Y_axis = Axis_Index(Get_Int(in, 4 * SEL_Y_AXIS), 1, n);
  g->Z_axis = Axis_Index(Get_Int(in, 4 * SEL_Z_AXIS), 2, n);
  g->method = Get_Int(in, 4 * SEL_METHOD);
  // The choice is checked on its own and not compared with the method, so the two may disagree
  // after decoding.
  g->method_choice = In_Range_Or(Get_Int(in, 4 * SEL_METHOD_CHOICE), 0, METHOD_CHOICES - 1, 0);
  int color_index = Get_Int(in, 4 * SEL_COLOR_INDEX);
  int color_choice = Get_Int(in, 4 * SEL_COLOR_CHOICE);
  // The colour index decides. An invalid one resets both fields to black and choice 0; a valid one
  // is kept, and its choice is looked up in the table only when the stored choice is out of range.
  // A choice within range stays even if its table entry is another colour.
  if (!Is_Valid_Color_Index(color_index)) {
    color_index = COLOR_BLACK;
    color_choice = 0;
  } else if (color_choice < 0 || color_choice >= COLOR_CHOICES) {
    color_choice = Color_Choice_Of(color_index);
  }
  g->color_index = color_index;
  g->color_choice = color_choice;
}

// --- colouring record -----------------------------------------------------

void Encode_Coloring(const FileColoring &c, uint8_t out[COLORING_RECORD_SIZE]) {
  // The eight fields fill all 48 bytes, so nothing of the buffer's former contents remains.
  Put_Int(out, COL_COLORMAP, c.colormap);
  Put_Int(out, COL_LIMITS_MODE, c.limits_mode);
  Put_Double(out, COL_LOW, c.low);
  Put_Double(out, COL_HIGH, c.high);
  Put_Double(out, COL_CENTER, c.center);
  Put_Double(out, COL_GAMMA, c.gamma);
  Put_Int(out, COL_ANGLE_COLORING, c.angle_coloring);
  Put_Int(out, COL_COLORBAR, c.colorbar);
}

void Decode_Coloring(const uint8_t in[COLORING_RECORD_SIZE], FileColoring *c) {
  // No field is checked here, so the result should go through Coloring_Is_Valid before it reaches
  // a live record.
  FileColoring r;
  r.colormap = Get_Int(in, COL_COLORMAP);
  r.limits_mode = Get_Int(in, COL_LIMITS_MODE);
  r.low = Get_Double(in, COL_LOW);
  r.high = Get_Double(in, COL_HIGH);
  r.center = Get_Double(in, COL_CENTER);
  r.gamma = Get_Double(in, COL_GAMMA);
  r.angle_coloring = Get_Int(in, COL_ANGLE_COLORING);
  r.colorbar = Get_Int(in, COL_COLORBAR);
  *c = r;
}

// The helpers above are private to this unit; this pair offers the same byte order to other code
// for single words. The caller must provide 4 bytes at p.
uint32_t Get_Word32(const uint8_t *p) { return static_cast<uint32_t>(Get_U64(p, 4)); }

void Put_Word32(uint8_t *p, uint32_t v) { Put_U64(p, v, 4); }
