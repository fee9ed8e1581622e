// The view history: views noted once, back and forward as a browser goes,
// a new view dropping the ones ahead, the oldest forgotten beyond capacity;
// a restored view is exactly the one left, whatever box is in force.
#include "model/view_history.h"

#include <gtest/gtest.h>

#include "model/configuration.h"

namespace {

ViewSnapshot View_At(double center_x) {
  ViewSnapshot s = Current_View_Snapshot();
  s.view.center_2D.x = center_x;
  return s;
}

double Center(const ViewSnapshot &s) { return s.view.center_2D.x; }

TEST(ViewHistory, BackAndForwardAsABrowserGoes) {
  ViewHistory history;
  for (double c : {1.0, 2.0, 2.0, 3.0}) history.Note(View_At(c));
  EXPECT_EQ(history.Size(), 3u) << "a view noted twice in a row is one step";

  ViewSnapshot s;
  ASSERT_TRUE(history.Back(View_At(3.0), &s));
  EXPECT_EQ(Center(s), 2.0);
  ASSERT_TRUE(history.Back(View_At(2.0), &s));
  EXPECT_EQ(Center(s), 1.0);
  EXPECT_FALSE(history.Back(View_At(1.0), &s)) << "nothing before the first";
  ASSERT_TRUE(history.Forward(&s));
  EXPECT_EQ(Center(s), 2.0);

  // A new view after going back drops the views ahead.
  history.Note(View_At(9.0));
  EXPECT_FALSE(history.Forward(&s));
  ASSERT_TRUE(history.Back(View_At(9.0), &s));
  EXPECT_EQ(Center(s), 2.0);
  ASSERT_TRUE(history.Back(View_At(2.0), &s));
  EXPECT_EQ(Center(s), 1.0);
}

TEST(ViewHistory, BackFromAViewNotYetNotedKeepsIt) {
  ViewHistory history;
  history.Note(View_At(1.0));
  ViewSnapshot s;
  ASSERT_TRUE(history.Back(View_At(5.0), &s));
  EXPECT_EQ(Center(s), 1.0);
  ASSERT_TRUE(history.Forward(&s));
  EXPECT_EQ(Center(s), 5.0);
}

TEST(ViewHistory, KeepsItsCapacityOfTheLatestViews) {
  ViewHistory history;
  const int n = int(ViewHistory::kCapacity) + 50;
  for (int k = 0; k < n; k++) history.Note(View_At(k));
  EXPECT_EQ(history.Size(), ViewHistory::kCapacity);
  ViewSnapshot s = View_At(n - 1.0);
  int steps = 0;
  while (history.Back(s, &s)) steps++;
  EXPECT_GE(steps, 100);
  EXPECT_EQ(Center(s), n - double(ViewHistory::kCapacity));
}

TEST(ViewHistory, ARestoredViewIsTheOneLeftExceptTheBox) {
  Reset_Configuration();
  view = ViewState{};
  view.mode = VIEW_3D;
  view.box_max = {10, 10, 10};
  Set_Camera3D_Polar_Coordinates(0.3, -0.7, 12.0);
  view.scale_2D = {3.0, 4.5};
  configuration.aspect_2D = 1.5;
  configuration.scale_Y_3D = 2.0;
  const ViewSnapshot left = Current_View_Snapshot();

  // Elsewhere, with another box fetched meanwhile.
  view.mode = VIEW_2D;
  Move_Camera(0.1, 0.1, 3.0);
  view.scale_2D = {1.0, 1.0};
  configuration.aspect_2D = 1.0;
  configuration.scale_Y_3D = 1.0;
  view.box_max = {20, 20, 20};

  Apply_View_Snapshot(left);
  EXPECT_TRUE(Same_View(Current_View_Snapshot(), left));
  EXPECT_EQ(view.box_max.x, 20.0) << "the box follows the data, not the history";
  EXPECT_EQ(configuration.aspect_2D, 1.5);
  EXPECT_EQ(configuration.scale_Y_3D, 2.0);

  ViewSnapshot moved = left;
  moved.view.box_min.x = -3.0;
  EXPECT_TRUE(Same_View(moved, left)) << "the box is no part of a view";
  moved.view.azimuth += 1e-15;
  EXPECT_FALSE(Same_View(moved, left));
}

}  // namespace
