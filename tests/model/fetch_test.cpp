// Per-file records and the fetch of the shown coordinates with the bounding
// box of the shown axes' declared ranges.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/render_test_support.h"

namespace {

const double F = 3.4028234663852886e38;

using FetchTest = RenderTest;

TEST_F(FetchTest, AllocateGivesEveryFileTheDefaultSelection) {
  Add({Integer_Axis(0, 9), Real_Axis(0, 1), Integer_Axis(0, 3), Real_Axis(-1, 1)},
      {{1, 0.5, 2, 0}});
  Add({Integer_Axis(0, 9), Integer_Axis(0, 9), Integer_Axis(0, 9)}, {});
  Load();
  for (int i = 0; i < 2; i++) {
    const GuiRecord &r = gui[i];
    EXPECT_EQ(r.show, 1);
    EXPECT_EQ(r.num_of_axes, datasets[i].num_of_dimensions);
    EXPECT_EQ(r.dataset, &datasets[i]);
    EXPECT_EQ(r.X_axis, 0);
    EXPECT_EQ(r.Y_axis, 1);
    EXPECT_EQ(r.Z_axis, 2);
    EXPECT_EQ(r.method, METHOD_POINT);
    EXPECT_EQ(r.method_choice, 0);
    EXPECT_EQ(r.color_index, COLOR_BLACK);
    EXPECT_EQ(r.color_choice, 0);
    EXPECT_EQ(r.fetched_axes[0], -1);  // nothing fetched yet
  }
  Free_GUI(0, nullptr);  // a null array is accepted
}

// Datasets with fewer axes than roles never get an axis they do not have.
TEST_F(FetchTest, FewAxesGetClampedDefaultsAndFetch) {
  Add({Integer_Axis(0, 9), Real_Axis(-2, 2)}, {{3, 1.5}});
  Add({Integer_Axis(-4, 4)}, {{-4}});
  Load();
  EXPECT_EQ(gui[0].Z_axis, 1);
  EXPECT_EQ(gui[1].X_axis, 0);
  EXPECT_EQ(gui[1].Y_axis, 0);
  EXPECT_EQ(gui[1].Z_axis, 0);
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(Shown_Points(&gui[0])[0].z, 1.5);
  EXPECT_EQ(Shown_Points(&gui[1])[0].x, -4);
  EXPECT_EQ(Shown_Points(&gui[1])[0].z, -4);
  EXPECT_EQ(view.box_min.x, -4);
  EXPECT_EQ(view.box_max.z, 4);
}

// A record restored from a damaged file may name axes out of range: the
// fetch and the renderers read the nearest existing axis instead.
TEST_F(FetchTest, OutOfRangeAxisIndicesAreNeverRead) {
  Add({Integer_Axis(0, 9), Integer_Axis(0, 5), Integer_Axis(0, 7)}, {{1, 2, 3}});
  Load();
  gui[0].X_axis = 99;
  gui[0].Y_axis = -3;
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(Shown_Points(&gui[0])[0].x, 3);
  EXPECT_EQ(Shown_Points(&gui[0])[0].y, 1);
  view.mode = VIEW_25D;
  Set_View_All(2);
  for (int method = 0; method <= 5; method++) {
    gui[0].method = method;
    Visualize_25D(View());
  }
}

TEST_F(FetchTest, NoFileShownLeavesTheSentinels) {
  Add({Integer_Axis(0, 9), Integer_Axis(0, 9), Integer_Axis(0, 9)}, {{1, 2, 3}});
  Load();
  gui[0].show = 0;
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(view.box_min.x, F);
  EXPECT_EQ(view.box_min.z, F);
  EXPECT_EQ(view.box_max.y, -F);
  EXPECT_EQ(view.box_center.x, 0);
  EXPECT_EQ(view.box_center.z, 0);
  EXPECT_DOUBLE_EQ(view.box_radius, std::sqrt(3.0) * F);
}

// The box is the declared ranges, not the data.
TEST_F(FetchTest, BoxSpansDeclaredRangesOfAllShownFiles) {
  Add({Integer_Axis(0, 99), Real_Axis(-1, 1), Real_Axis(0, 1)}, {{10, 0, 0}, {20, 0.5, 1}});
  Add({Real_Axis(-1, 1), Real_Axis(0, 5), Real_Axis(0, 2)}, {{0.5, 1, 1}});
  Add({Real_Axis(-7, 5), Real_Axis(0, 30), Real_Axis(-3, 2)}, {});  // no points
  Load();
  gui[2].show = 0;
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(view.box_min.x, -1);
  EXPECT_EQ(view.box_max.x, 99);
  EXPECT_EQ(view.box_min.y, -1);
  EXPECT_EQ(view.box_max.y, 5);
  EXPECT_EQ(view.box_center.x, 49);
  EXPECT_EQ(view.box_center.z, 1);
  EXPECT_EQ(Shown_Points(&gui[0])[1].x, 20);
  EXPECT_EQ(Shown_Points(&gui[0])[1].y, 0.5);

  // Only files 2 and 3: ranges -1..1 and -7..5; the empty file counts too.
  gui[0].show = 0;
  gui[2].show = 1;
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(view.box_min.x, -7);
  EXPECT_EQ(view.box_max.x, 5);
  EXPECT_EQ(view.box_center.x, -1);
  EXPECT_EQ(view.box_max.y, 30);
  EXPECT_EQ(Record_Point_Count(&gui[2]), 0);
  // A file switched off keeps the values of its last fetch.
  EXPECT_EQ(Shown_Points(&gui[0])[1].x, 20);
}

TEST_F(FetchTest, TwoFilesExample) {
  Add({Real_Axis(-1, 1), Real_Axis(0, 1), Real_Axis(0, 1)}, {{0, 0, 0}});
  Add({Real_Axis(0, 5), Real_Axis(0, 1), Real_Axis(0, 1)}, {{0, 0, 0}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(view.box_min.x, -1);
  EXPECT_EQ(view.box_max.x, 5);
  EXPECT_EQ(view.box_center.x, 2);
}

TEST_F(FetchTest, SameAxisInTwoRoles) {
  Add({Integer_Axis(-3, 8), Real_Axis(0, 1), Real_Axis(0, 1)}, {{-2, 0, 0}, {7, 1, 1}});
  Load();
  gui[0].Y_axis = 0;
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  for (int k = 0; k < 2; k++) EXPECT_EQ(Shown_Points(&gui[0])[k].x, Shown_Points(&gui[0])[k].y);
  EXPECT_EQ(view.box_max.x - view.box_min.x, view.box_max.y - view.box_min.y);
}

TEST_F(FetchTest, QuantizedBinIsFetchedAsItsValue) {
  Add({Integer_Axis(0, 9), Integer_Axis(0, 9), Quantized_Axis(0, 7, 0.0f, 0.5f)}, {{1, 1, 3}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(Shown_Points(&gui[0])[0].z, 1.5);
  EXPECT_EQ(view.box_min.z, -0.25);
  EXPECT_EQ(view.box_max.z, 3.75);
}

// The scratch array must hold the widest dataset whatever the file order.
TEST_F(FetchTest, NarrowThenWideDatasets) {
  Add({Integer_Axis(0, 9), Integer_Axis(0, 9)}, {{1, 2}, {3, 4}});
  Add({Integer_Axis(0, 9), Integer_Axis(0, 9), Integer_Axis(0, 9), Integer_Axis(0, 9),
       Integer_Axis(0, 9), Integer_Axis(0, 9)},
      {{1, 2, 3, 4, 5, 6}});
  Load();
  gui[1].X_axis = 5;
  gui[1].Z_axis = 4;
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  EXPECT_EQ(Shown_Points(&gui[0])[1].y, 4);
  EXPECT_EQ(Shown_Points(&gui[1])[0].x, 6);
  EXPECT_EQ(Shown_Points(&gui[1])[0].z, 5);
}

// The renderers read the fetched axes straight from the dataset's columns:
// every value is the library's flattened one (a float), whichever way it is
// read, including integers a float cannot hold, NaN, and bins; before the
// first fetch every point is at the origin.
TEST_F(FetchTest, ShownPointsAreTheFlattenedValues) {
  std::vector<std::vector<double>> rows;
  const int n = 2 * POINT_BLOCK + 7;  // blocks and a partial one
  for (int k = 0; k < n; k++)
    rows.push_back({double(16777217 + 3 * k), k % 5 == 0 ? std::nan("") : 0.1 * k, double(k % 8)});
  Add({Integer_Axis(16777217, 16777217 + 3 * n), Real_Axis(0, 0.1 * n),
       Quantized_Axis(0, 7, -0.3f, 0.7f)},
      rows);
  Load();
  const auto Same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  EXPECT_EQ(Shown_Points(&gui[0])[n - 1].x, 0);
  gui[0].X_axis = 2, gui[0].Y_axis = 0, gui[0].Z_axis = 1;
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  const ShownPoints shown = Shown_Points(&gui[0]);
  ASSERT_EQ(shown.size(), n);
  float *flat = nullptr;
  int checked = 0;
  For_Point_Blocks(shown, [&](int first, const Point3D *block, int count) {
    for (int k = 0; k < count; k++) {
      const int j = first + k;
      ASSERT_EQ(HQMFlattenPoint(j, &datasets[0], &flat), 1);
      const Point3D p = shown[j];
      EXPECT_TRUE(Same(p.x, flat[2]) && Same(block[k].x, flat[2])) << j;
      EXPECT_TRUE(Same(p.y, flat[0]) && Same(block[k].y, flat[0])) << j;
      EXPECT_TRUE(Same(p.z, flat[1]) && Same(block[k].z, flat[1])) << j;
      checked++;
    }
  });
  std::free(flat);
  EXPECT_EQ(checked, n);
}

// A point that cannot be flattened stops the fetch; the centre and radius
// of the box keep their earlier values.
TEST_F(FetchTest, UnflattenablePointFailsAndKeepsCentre) {
  Add({Integer_Axis(0, 9), Integer_Axis(0, 9), Quantized_Axis(0, 7, 0.0f, 0.5f)}, {{1, 1, 3}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  const Point3D centre = view.box_center;
  const double radius = view.box_radius;
  datasets[0].axis[2].axis_type_modifiers = 0;  // no longer uniform
  EXPECT_EQ(Fetch_Points_To_Display(), 0);
  EXPECT_EQ(view.box_center.z, centre.z);
  EXPECT_EQ(view.box_radius, radius);
}

}  // namespace
