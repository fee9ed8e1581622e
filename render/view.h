// The view state: view mode, the 2D window into the data, the 3D camera and
// the bounding box of the shown data; the mappings from data to canvas pixels.
#ifndef REDUDUV_RENDER_VIEW_H
#define REDUDUV_RENDER_VIEW_H

#include "app/vector.h"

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
void Project3D(const Point3D *p, double *x, double *y);

// Fits the current mode's view to the box. Type 0 keeps the aspect ratio,
// 1 resets it to 1, 2 makes the data fill the canvas on both axes.
void Set_View_All(int type);

void Set_Camera3D_Polar_Coordinates(double elevation, double azimuth, double distance);
void Move_Camera(double d_elevation, double d_azimuth, double d_distance);
void Update_Camera3D_Parameters();

#endif
