// Test helpers of the display model and renderers: a canvas that records
// every call, datasets built in memory, the EPS document captured into a
// string, and a fixture that sets the globals to a known state.
#ifndef REDUDUV_TESTS_RENDER_SUPPORT_H
#define REDUDUV_TESTS_RENDER_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/palette.h"
#include "documents/eps.h"
#include "documents/vector_targets.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/canvas.h"
#include "render/surface.h"
#include "render/visualize.h"

// Records each canvas call as one line of text, e.g. "fg 7",
// "points (0,384) (5,5)", "segments (0,384)-(0,128)", "text -8 398 O".
class RecordingCanvas : public Canvas {
 public:
  std::vector<std::string> calls;

  void Clear() override { calls.push_back("clear"); }
  void Set_Foreground(int c) override { calls.push_back("fg " + std::to_string(c)); }
  void Draw_Points(const CanvasPoint *p, int n) override {
    std::string s = "points";
    for (int k = 0; k < n; k++) s += " " + Pair(p[k].x, p[k].y);
    calls.push_back(s);
  }
  void Draw_Segments(const CanvasSegment *sg, int n) override {
    std::string s = "segments";
    for (int k = 0; k < n; k++)
      s += " " + Pair(sg[k].x1, sg[k].y1) + "-" + Pair(sg[k].x2, sg[k].y2);
    calls.push_back(s);
  }
  void Draw_Point(int x, int y) override { calls.push_back("point " + Pair(x, y)); }
  void Draw_Line(int x1, int y1, int x2, int y2) override {
    calls.push_back("line " + Pair(x1, y1) + "-" + Pair(x2, y2));
  }
  void Fill_Rectangle(int x, int y, int w, int h) override {
    calls.push_back("rect " + Four(x, y, w, h));
  }
  void Fill_Ellipse(int x, int y, int w, int h) override {
    calls.push_back("ellipse " + Four(x, y, w, h));
  }
  void Draw_String(int x, int y, const char *text) override {
    calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + text);
  }
  void Flush() override { calls.push_back("flush"); }

  // Calls whose text begins with prefix.
  std::vector<std::string> With(const std::string &prefix) const {
    std::vector<std::string> out;
    for (const std::string &c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }

  static std::string Pair(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  }
  static std::string Four(int x, int y, int w, int h) {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
           std::to_string(h);
  }
};

// One axis of a test dataset. Values of Quantized axes are bin ids.
struct AxisDef {
  int type;
  double min, max;        // Integer and Real: the range; Quantized: bin ids
  float zero_val = 0.0f;  // Quantized only
  float step_size = 0.0f;
};

inline AxisDef Integer_Axis(int min, int max) {
  return {HQM_TYPE_INTEGER, double(min), double(max)};
}
inline AxisDef Real_Axis(double min, double max) { return {HQM_TYPE_REAL, min, max}; }
inline AxisDef Quantized_Axis(int min, int max, float zero_val, float step) {
  return {HQM_TYPE_QUANTIZED, double(min), double(max), zero_val, step};
}

// Fills evd as the reader would: ranges, derived fields, values by axis type.
inline void Build_Dataset(EVD *evd, const std::vector<AxisDef> &axes,
                          const std::vector<std::vector<double>> &points) {
  HQMInit(evd);
  ASSERT_EQ(HQMAlloc(int(axes.size()), int(points.size()), evd), 1);
  evd->certified = 1;
  for (size_t a = 0; a < axes.size(); a++) {
    AxisSpec &ax = evd->axis[a];
    const AxisDef &d = axes[a];
    std::snprintf(ax.axis_label, HQM_TEXT_SIZE, "a%zu", a);
    std::snprintf(ax.axis_class_label, HQM_TEXT_SIZE, "Position");
    ax.axis_type = d.type;
    ax.axis_type_modifiers = 0;
    if (d.type == HQM_TYPE_INTEGER) {
      ax.range._ints = {int32_t(d.min), int32_t(d.max), int32_t(d.min), int32_t(d.max)};
      ax.range_min = float(d.min);
      ax.range_max = float(d.max);
      ax.voronoi_r = 0.5f;
    } else if (d.type == HQM_TYPE_REAL) {
      ax.range._reals = {float(d.min), float(d.max), float(d.min), float(d.max)};
      ax.range_min = float(d.min);
      ax.range_max = float(d.max);
      ax.voronoi_r = 0.0f;
    } else {
      ax.axis_type_modifiers = HQM_MOD_UNIFORM;
      ax.range._bins = {int32_t(d.min), int32_t(d.max), d.zero_val,
                        d.step_size,    int32_t(d.min), int32_t(d.max)};
      ax.range_min = d.zero_val + (float(d.min) - 0.5f) * d.step_size;
      ax.range_max = d.zero_val + (float(d.max) + 0.5f) * d.step_size;
      ax.voronoi_r = d.step_size / 2;
    }
    for (size_t p = 0; p < points.size(); p++) {
      if (d.type == HQM_TYPE_REAL)
        ax.coordinate[p].real = float(points[p][a]);
      else
        ax.coordinate[p].integer = int32_t(points[p][a]);
    }
  }
}

// Collects log lines instead of showing them.
inline std::vector<std::string> &Logged() {
  static std::vector<std::string> lines;
  return lines;
}
inline void Collect_Log(const char *text) { Logged().push_back(text); }

// A surface that takes nothing.
class NoSurface : public Surface {
 public:
  void Color(int) override {}
  void Rgb_Color(uint8_t, uint8_t, uint8_t) override {}
  void Points(const CanvasPoint *, int) override {}
  void Segment(int, int, int, int, int) override {}
  void Segments(const CanvasSegment *, int, int) override {}
  void Text(int, int, const char *) override {}
  void Color_Point(int, int, int) override {}
  void Color_Segment(int, int, int, int, int, int) override {}
  void Color_Box(int, int, int, int, int) override {}
  void Color_Ellipse(int, int, int, int, int) override {}
  void Image(int, int, int, int, const uint8_t *) override {}
};

// Globals in a known state: default configuration, S = 512, a recording
// canvas, an open in-memory EPS document with output_on set, no datasets.
// View() is what the renderers draw on: the canvas (unless canvas_drawn is
// null) and, while print_info.output_on is set, the document after it, as
// a view printed while it is shown.
class RenderTest : public ::testing::Test {
 protected:
  RecordingCanvas canvas;
  Canvas *canvas_drawn = &canvas;
  std::vector<EVD> datasets;

  Surface &View() {
    if (canvas_drawn && print_info.output_on) {
      both_ = std::make_unique<Tee_Surface>(*canvas_drawn, *Eps_Target());
      return *both_;
    }
    if (canvas_drawn) return *canvas_drawn;
    if (print_info.output_on) return *Eps_Target();
    return nothing_;
  }

  void SetUp() override {
    graphic_display_size = 512;
    image_origin = 256;
    batch_on = 0;
    Reset_Configuration();
    Fill_Color_Table();
    view = ViewState{};
    last_log = -1;
    Logged().clear();
    Set_Log_Window(Collect_Log);
    canvas_drawn = &canvas;
    Initialize_Print_Info(&print_info);
    print_info.file = open_memstream(&document_, &document_size_);
    print_info.output_on = 1;
  }

  void TearDown() override {
    Free_GUI(number_of_hqms, gui);
    gui = nullptr;
    for (EVD &e : datasets) HQMFree(&e);
    evd = nullptr;
    number_of_hqms = 0;
    Set_Log_Window(nullptr);
    print_info.output_on = 0;
    Flush_Print_Lines();
    if (print_info.file) std::fclose(print_info.file);
    print_info.file = nullptr;
    std::free(document_);
    document_ = nullptr;
  }

  // Adds a dataset; call Load() once all are added.
  void Add(const std::vector<AxisDef> &axes, const std::vector<std::vector<double>> &points) {
    datasets.emplace_back();
    Build_Dataset(&datasets.back(), axes, points);
  }

  // Makes the records of the added datasets, as the start of a run does.
  void Load() {
    evd = datasets.data();
    number_of_hqms = int(datasets.size());
    gui = Allocate_GUI(number_of_hqms, evd);
    ASSERT_NE(gui, nullptr);
  }

  // The 2D window of the worked examples: box (0,0)-(100,50) fitted to 512.
  void Use_2D_Window(double cx, double cy, double sx, double sy) {
    view.center_2D = {cx, cy};
    view.scale_2D = {sx, sy};
  }

  // Lines written to the document since the last call.
  std::vector<std::string> Document() {
    Flush_Print_Lines();
    std::fflush(print_info.file);
    std::vector<std::string> lines;
    std::istringstream in(std::string(document_, document_size_).substr(consumed_));
    consumed_ = document_size_;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::unique_ptr<Tee_Surface> both_;
  NoSurface nothing_;
  char *document_ = nullptr;
  size_t document_size_ = 0;
  size_t consumed_ = 0;
};

#endif
