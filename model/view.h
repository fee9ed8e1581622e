// The view state: view mode, the 2D window into the data, the 3D camera and
// the bounding box of the shown data; the mappings from data to canvas pixels.
#ifndef REDUDUV_MODEL_VIEW_H
#define REDUDUV_MODEL_VIEW_H

#include "base/vector.h"
#include "model/configuration.h"

enum { VIEW_2D = 0, VIEW_25D = 1, VIEW_3D = 2 };

// Limit of both camera angles: just short of a right angle.
constexpr double CAMERA_ANGLE_LIMIT = 1.5707953267948966;

struct ViewState {
  int mode;
  Point3D camera;
  Point3D view_direction;
  Point3D image_center;
  Point3D image_right;
  Point3D image_up;
  double azimuth;
  double elevation;
  double distance;
  double scale_3D;
  Point2D center_2D;
  Point2D scale_2D;
  Point3D box_min;
  Point3D box_max;
  Point3D box_center;
  double box_radius;
};

extern ViewState view;
extern int image_origin;  // canvas pixel of the view centre: S / 2

void Project2D(const Point2D *p, double *x, double *y);

// Project2D with the view's numbers taken once, for loops over many points
// that call out between points (and so would reload them every time): the
// same operations in the same order, so exactly the same results.
struct PlaneProjection {
  double center_x, center_y, scale_x, scale_y, origin, size;
  bool up_right;
  void operator()(double x, double y, double *cx, double *cy) const {
    *cx = (x - center_x) * scale_x + origin;
    const double v = (y - center_y) * scale_y + origin;
    *cy = up_right ? size - v : v;
  }
};
PlaneProjection Current_Plane_Projection();

// Project3D with the camera and settings taken once, likewise.
struct SpaceProjection {
  int projection;  // projection_3D
  double stretch_y, stretch_z;
  Point3D direction, center, camera, right, up;
  double scale, focal_length, pixel_size, origin;

  void operator()(double x, double y, double z, double *cx, double *cy) const {
    const Point3D q = {x, y * stretch_y, z * stretch_z};
    const Point3D &d = direction, &C = center;
    if (projection == PROJECTION_ORTHOGRAPHIC) {
      // Offset within the image plane of q's perpendicular foot on that plane.
      const Point3D cq = {C.x - q.x, C.y - q.y, C.z - q.z};
      const double k = Dot3D(&cq, &d);
      const Point3D w = {q.x + d.x * k - C.x, q.y + d.y * k - C.y, q.z + d.z * k - C.z};
      *cx = Dot3D(&w, &right) * scale + origin;
      *cy = origin - Dot3D(&w, &up) * scale;
    } else if (projection == PROJECTION_PERSPECTIVE) {
      const Point3D qc = {q.x - camera.x, q.y - camera.y, q.z - camera.z};
      const double t = Dot3D(&qc, &d);
      if (t == 0.0) {  // in the camera's own plane: no image
        *cx = 0.0;
        *cy = 0.0;
        return;
      }
      // Points behind the camera (t < 0) are projected as they come.
      const double s = focal_length / t;
      const Point3D w = {(q.x - C.x) * s + camera.x - C.x, (q.y - C.y) * s + camera.y - C.y,
                         (q.z - C.z) * s + camera.z - C.z};
      *cx = Dot3D(&w, &right) / pixel_size + origin;
      *cy = origin - Dot3D(&w, &up) / pixel_size;
    }
  }
};
SpaceProjection Current_Space_Projection();
void Project3D(const Point3D *p, double *x, double *y);

// Fits the current mode's view to the box. Type 0 keeps the aspect ratio,
// 1 resets it to 1, 2 makes the data fill the canvas on both axes.
void Set_View_All(int type);

void Set_Camera3D_Polar_Coordinates(double elevation, double azimuth, double distance);
void Move_Camera(double d_elevation, double d_azimuth, double d_distance);
void Update_Camera3D_Parameters();

#endif
