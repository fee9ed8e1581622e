#include "render/readout.h"

#include <cstdio>
#include <memory>

#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/fetch_cache.h"
#include "render/point_index.h"

namespace {

FetchCache<std::shared_ptr<const PointIndex>> indexes;

// The index of a shown record, built once for its points of each fetch.
std::shared_ptr<const PointIndex> Index_Of(int file) {
  const ShownPoints points = Shown_Points(&gui[file]);
  return indexes.Get(points, [&] {
    auto index = std::make_shared<PointIndex>();
    index->Build(points);
    return std::shared_ptr<const PointIndex>(std::move(index));
  });
}

// The point of a 2.5D file under pixel (x, y): the cell holding it for the
// methods that fill cells, else the nearest drawn point.
int Plane_Hit(int file, const PlaneProjection &project, int x, int y) {
  const GuiRecord &r = gui[file];
  const std::shared_ptr<const PointIndex> held = Index_Of(file);
  const PointIndex &index = *held;
  if (view.mode == VIEW_2D) return index.Nearest_In_Plane(project, x, y, READOUT_RADIUS);
  if (r.method < METHOD_POINT || r.method > METHOD_ORIENTATION_ARROW) return -1;  // draws nothing
  const EVD *ds = r.dataset;
  if ((r.method == METHOD_INTENSITY_PIXEL || r.method == METHOD_INTENSITY_DISK) && ds->axis &&
      ds->num_of_dimensions > 0) {
    const int dims = ds->num_of_dimensions;
    const double half_x = ds->axis[Valid_Axis_Index(r.X_axis, dims)].voronoi_r;
    double half_y = ds->axis[Valid_Axis_Index(r.Y_axis, dims)].voronoi_r;
    // As the 2.5D renderer draws them (render/visualize_25d.cpp): the
    // signed half-size makes the first corner the top-left one; pixels are
    // one pixel larger than their cell, disks are not.
    if (half_x != 0.0 && half_y != 0.0) {
      if (configuration.frame_type_2D == FRAME_TYPE_UP_RIGHT) half_y = -half_y;
      const double extra = r.method == METHOD_INTENSITY_PIXEL ? 1.0 : 0.0;
      return index.Cell_At(project, x, y, half_x, half_y, extra);
    }
  }
  return index.Nearest_In_Plane(project, x, y, READOUT_RADIUS);
}

}  // namespace

Readout Read_Out_At(int x, int y) {
  Readout readout;
  const bool plane = view.mode == VIEW_2D || view.mode == VIEW_25D;
  if (!plane && view.mode != VIEW_3D) return readout;
  const PlaneProjection plane_projection = Current_Plane_Projection();
  const SpaceProjection space_projection = Current_Space_Projection();
  if (plane) {
    const double v = plane_projection.up_right ? plane_projection.size - y : y;
    readout.x =
        (x - plane_projection.origin) / plane_projection.scale_x + plane_projection.center_x;
    readout.y =
        (v - plane_projection.origin) / plane_projection.scale_y + plane_projection.center_y;
    readout.has_position = true;
  }
  if (!gui) return readout;
  indexes.Drop_Stale();
  for (int i = 0; i < number_of_hqms; i++) {
    if (!gui[i].show) continue;  // a hidden file's points are not read out
    const int point = plane ? Plane_Hit(i, plane_projection, x, y)
                            : Index_Of(i)->Nearest_In_Space(space_projection, x, y, READOUT_RADIUS);
    if (point >= 0) readout.hits.push_back({i, point});
  }
  return readout;
}

std::string Real_Text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string Position_Text(const Readout &readout) {
  if (!readout.has_position) return "";
  return "x=" + Real_Text(readout.x) + " y=" + Real_Text(readout.y);
}

std::string Point_Text(const EVD *dataset, int point) {
  std::string text;
  if (!dataset || !dataset->axis || point < 0 || point >= dataset->num_of_points) return text;
  for (int a = 0; a < dataset->num_of_dimensions; a++) {
    const AxisSpec &axis = dataset->axis[a];
    const Coordinate value = axis.coordinate[point];
    std::string shown;
    const bool binned = axis.axis_type == HQM_TYPE_QUANTIZED || axis.axis_type == HQM_TYPE_SAMPLED;
    if (axis.axis_type == HQM_TYPE_REAL) {
      shown = Real_Text(value.real);
    } else if (binned && (axis.axis_type_modifiers & HQM_MOD_UNIFORM)) {
      // The value the viewer draws: the flattened one (libhqm's HQMFlattenPoint).
      shown = Real_Text(
          HQMBinValue(axis.range._bins.step_size, axis.range._bins.zero_val, value.integer));
    } else {
      shown = std::to_string(value.integer);
    }
    if (!text.empty()) text += ' ';
    text += axis.axis_label;
    text += '=';
    text += shown;
  }
  return text;
}

void Release_Readout_Indexes() { indexes.Clear(); }

size_t Readout_Index_Bytes() {
  size_t bytes = 0;
  indexes.For_Each(
      [&](const std::shared_ptr<const PointIndex> &index) { bytes += index->Bytes(); });
  return bytes;
}
