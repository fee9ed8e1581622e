#include "model/view.h"

#include <algorithm>
#include <cmath>

#include "model/configuration.h"
#include "model/startup.h"

ViewState view;
int image_origin = 0;

static const double PI = 3.141592653589793;

// ---------------------------------------------------------------------------
// Mappings from data to canvas pixels. They run once per drawn element, so
// they use only the stored camera frame and no trigonometry.

void Project2D(const Point2D *p, double *x, double *y) {
  *x = (p->x - view.center_2D.x) * view.scale_2D.x + image_origin;
  double v = (p->y - view.center_2D.y) * view.scale_2D.y + image_origin;
  // "Up right": data y grows upwards, canvas y downwards.
  if (configuration.frame_type_2D == FRAME_TYPE_UP_RIGHT) v = graphic_display_size - v;
  *y = v;
}

PlaneProjection Current_Plane_Projection() {
  PlaneProjection p;
  p.center_x = view.center_2D.x;
  p.center_y = view.center_2D.y;
  p.scale_x = view.scale_2D.x;
  p.scale_y = view.scale_2D.y;
  p.origin = image_origin;
  p.size = graphic_display_size;
  p.up_right = configuration.frame_type_2D == FRAME_TYPE_UP_RIGHT;
  return p;
}

SpaceProjection Current_Space_Projection() {
  SpaceProjection p;
  p.projection = configuration.projection_3D;
  p.stretch_y = configuration.scale_Y_3D;
  p.stretch_z = configuration.scale_Z_3D;
  p.direction = view.view_direction;
  p.center = view.image_center;
  p.camera = view.camera;
  p.right = view.image_right;
  p.up = view.image_up;
  p.scale = view.scale_3D;
  p.focal_length = configuration.focal_length;
  p.pixel_size = configuration.pixel_size;
  p.origin = image_origin;
  return p;
}

void Project3D(const Point3D *p, double *x, double *y) {
  Current_Space_Projection()(p->x, p->y, p->z, x, y);
}

// ---------------------------------------------------------------------------
// The camera.

// The point the camera orbits: the box centre in the stretched space.
static Point3D Stretched_Box_Center() {
  Point3D t;
  Point3DInit(&t, view.box_center.x, view.box_center.y * configuration.scale_Y_3D,
              view.box_center.z * configuration.scale_Z_3D);
  return t;
}

// Keeps the camera off the poles, where its horizontal axis is undefined.
static double Clamp_Angle(double a) {
  if (a > CAMERA_ANGLE_LIMIT) a = CAMERA_ANGLE_LIMIT;
  if (a <= -CAMERA_ANGLE_LIMIT) a = -CAMERA_ANGLE_LIMIT;
  return a;
}

static void Place_Camera() {
  const Point3D t = Stretched_Box_Center();
  const double ce = std::cos(view.elevation);
  view.camera.x = t.x + view.distance * ce * std::cos(view.azimuth);
  view.camera.y = t.y + view.distance * ce * std::sin(view.azimuth);
  view.camera.z = t.z + view.distance * std::sin(view.elevation);
}

void Update_Camera3D_Parameters() {
  const Point3D t = Stretched_Box_Center();
  Point3D d;
  Point3DCopy(&d, &t);
  Sub3D(&d, &view.camera);
  MakeUnit3D(&d);
  if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) {
    // The camera sits on the centre (distance 0): look the way the angles say.
    const double ce = std::cos(view.elevation);
    Point3DInit(&d, -ce * std::cos(view.azimuth), -ce * std::sin(view.azimuth),
                -std::sin(view.elevation));
  }
  Point3DCopy(&view.view_direction, &d);

  Point3DCopy(&view.image_center, &d);
  Mult3D(&view.image_center, configuration.focal_length);
  Add3D(&view.image_center, &view.camera);

  const double r = std::sqrt(d.x * d.x + d.y * d.y);
  if (r > 0.0) {
    const double a = d.y / r;
    // Rounding may push a a hair beyond 1; the root must stay real.
    Point3DInit(&view.image_right, a, std::sqrt(std::max(0.0, 1.0 - a * a)), 0.0);
  } else {
    // Looking straight along z: the limit of the formula above.
    Point3DInit(&view.image_right, -std::sin(view.azimuth), std::cos(view.azimuth), 0.0);
  }
  Cross3D(&view.image_right, &d, &view.image_up);
}

void Set_Camera3D_Polar_Coordinates(double elevation, double azimuth, double distance) {
  view.elevation = Clamp_Angle(elevation);
  view.azimuth = Clamp_Angle(azimuth);
  view.distance = distance;
  Place_Camera();
  Update_Camera3D_Parameters();
}

void Move_Camera(double d_elevation, double d_azimuth, double d_distance) {
  view.azimuth = Clamp_Angle(view.azimuth + d_azimuth);
  view.elevation = Clamp_Angle(view.elevation + d_elevation);
  view.distance = view.distance + d_distance;
  Place_Camera();
  Update_Camera3D_Parameters();
}

// ---------------------------------------------------------------------------
// "View All".

// An extent that can be fitted: a flat axis (a single value) or an empty box
// (nothing shown) cannot, and dividing by it would leave the view infinite.
static bool Fittable(double extent) { return extent > 0.0 && std::isfinite(extent); }

static void Fit_2D(int type, double dx, double dy) {
  const double S = graphic_display_size;
  view.center_2D.x = view.box_center.x;
  view.center_2D.y = view.box_center.y;
  if (type == 1) {
    configuration.aspect_2D = 1.0;
    type = 0;
  }
  const bool fx = Fittable(dx), fy = Fittable(dy);
  if (!fx && !fy) dx = dy = 1.0;  // a single point: one data unit across

  double sx, sy;
  if (type == 0) {
    const double aspect = configuration.aspect_2D;
    if (fx || !fy) {
      sx = S / dx;
      sy = aspect * sx;
      if (fy && sy * dy > S) {
        sy = S / dy;
        sx = sy / aspect;
      }
    } else {  // zero width: the vertical fit
      sy = S / dy;
      sx = sy / aspect;
    }
  } else {
    // A flat axis takes the scale of the other one.
    sx = S / (fx || !fy ? dx : dy);
    sy = S / (fy || !fx ? dy : dx);
    configuration.aspect_2D = sy / sx;
  }
  view.scale_2D.x = sx;
  view.scale_2D.y = sy;
}

static void Fit_3D(int type, double dx, double dy, double dz) {
  if (type == 1) {
    configuration.scale_Y_3D = 1.0;
    configuration.scale_Z_3D = 1.0;
  } else if (type == 2) {
    // Stretch y and z to the extent of x; a flat axis keeps its stretch of 1.
    double ref = dx;
    if (!Fittable(ref)) ref = std::max(Fittable(dy) ? dy : 0.0, Fittable(dz) ? dz : 0.0);
    configuration.scale_Y_3D = Fittable(dy) && ref > 0.0 ? ref / dy : 1.0;
    configuration.scale_Z_3D = Fittable(dz) && ref > 0.0 ? ref / dz : 1.0;
  }

  Point3D v;
  Point3DCopy(&v, &view.box_max);
  Sub3D(&v, &view.box_center);
  v.y *= configuration.scale_Y_3D;
  v.z *= configuration.scale_Z_3D;
  view.box_radius = Length3D(&v);
  // A box of a single point is framed as if it had radius 1, so that the
  // camera stays off the centre and the scale finite.
  const double radius = Fittable(view.box_radius) ? view.box_radius : 1.0;

  view.distance = 2.5 * radius * configuration.focal_length;
  view.azimuth = Clamp_Angle(-PI / 3.0);
  view.elevation = PI / 9.0;
  Place_Camera();
  Update_Camera3D_Parameters();
  view.scale_3D = 0.5 * graphic_display_size / radius;
}

void Set_View_All(int type) {
  if (type < 0 || type > 2) return;
  const double dx = view.box_max.x - view.box_min.x;
  const double dy = view.box_max.y - view.box_min.y;
  const double dz = view.box_max.z - view.box_min.z;
  if (view.mode == VIEW_2D || view.mode == VIEW_25D)
    Fit_2D(type, dx, dy);
  else if (view.mode == VIEW_3D)
    Fit_3D(type, dx, dy, dz);
}
