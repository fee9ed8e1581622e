// --compact: the elements of the whole document are held until it ends; a
// pass from the last element back keeps each element only when no later one
// is the same primitive with the same coordinates and colour (that one paints
// the same pixels again, over whatever came between). The kept ones then go
// to the document in their order. Points on the canvas, the bulk of large
// documents, are looked up in a bitmap per colour; other elements in a hash
// set.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/globals.h"
#include "base/palette.h"
#include "print/canvas_bounds.h"
#include "print/vector_targets.h"

namespace {

enum Kind : uint8_t {
  POINT,  // of the current colour
  COLOR_POINT,
  SEGMENT,  // of the current colour
  COLOR_SEGMENT,
  COLOR_BOX,
  COLOR_ELLIPSE,
  TEXT  // of the current colour; never dropped
};

struct Element {
  Kind kind;
  uint8_t clip;
  int16_t color;  // the colour it is painted in (the current one for the plain kinds)
  int32_t a, b, c, d;
};

// An element without its place in the document: primitive, clip flag,
// colour and the four numbers.
struct ElementKey {
  uint64_t first, second;
  uint32_t what;
  bool operator==(const ElementKey &o) const {
    return first == o.first && second == o.second && what == o.what;
  }
};

struct ElementKeyHash {
  size_t operator()(const ElementKey &k) const {
    uint64_t h = k.first * 0x9E3779B97F4A7C15u;
    h = (h ^ (h >> 29) ^ k.second) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 32) ^ k.what) * 0x94D049BB133111EBu;
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

ElementKey Key_Of(const Element &e) {
  return {(uint64_t(uint32_t(e.a)) << 32) | uint32_t(e.b),
          (uint64_t(uint32_t(e.c)) << 32) | uint32_t(e.d),
          (uint32_t(e.kind) << 24) | (uint32_t(e.clip) << 16) | uint16_t(e.color)};
}

class CompactTarget : public DocumentTarget {
 public:
  explicit CompactTarget(DocumentTarget *inner) : inner_(inner) {}

  void Header() override { inner_->Header(); }
  void Footer() override {
    Mark_Kept();
    Replay();
    inner_->Footer();
  }
  void Color(int c) override { color_ = Valid(c); }
  void Points(const CanvasPoint *points, int n) override {
    if (!points) return;
    for (int i = 0; i < n; i++) Add({POINT, 0, color_, points[i].x, points[i].y, 0, 0});
  }
  void Color_Point(int c, int x, int y) override {
    color_ = Valid(c);
    Add({COLOR_POINT, 0, color_, x, y, 0, 0});
  }
  void Segment(int x1, int y1, int x2, int y2, int clip) override {
    Add({SEGMENT, uint8_t(clip != 0), color_, x1, y1, x2, y2});
  }
  void Segments(const CanvasSegment *segments, int n, int clip) override {
    if (!segments) return;
    for (int i = 0; i < n; i++)
      Segment(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2, clip);
  }
  void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) override {
    color_ = Valid(c);
    Add({COLOR_SEGMENT, uint8_t(clip != 0), color_, x1, y1, x2, y2});
  }
  void Color_Box(int c, int x, int y, int w, int h) override {
    color_ = Valid(c);
    Add({COLOR_BOX, 0, color_, x, y, w, h});
  }
  void Color_Ellipse(int c, int x, int y, int w, int h) override {
    color_ = Valid(c);
    Add({COLOR_ELLIPSE, 0, color_, x, y, w, h});
  }
  void Text(int x, int y, const char *text) override {
    Add({TEXT, 0, color_, x, y, static_cast<int32_t>(texts_.size()), 0});
    texts_.emplace_back(text ? text : "");
  }
  void Flush() override { inner_->Flush(); }
  bool Failed() const override { return inner_->Failed(); }

 private:
  static int16_t Valid(int c) {
    return static_cast<int16_t>(c < 0 || c >= RGB_ENTRIES ? COLOR_BLACK : c);
  }
  void Add(const Element &e) { elements_.push_back(e); }

  // Marks, from the end, the elements no later element repeats.
  void Mark_Kept() {
    kept_.assign(elements_.size(), false);
    const long side = graphic_display_size + 1L;  // both bounds are on the canvas
    std::vector<std::vector<uint64_t>> painted(size_t(2) * RGB_ENTRIES);
    std::unordered_set<ElementKey, ElementKeyHash> seen;
    for (size_t i = elements_.size(); i-- > 0;) {
      const Element &e = elements_[i];
      if (e.kind == TEXT) {
        kept_[i] = true;
        continue;
      }
      if (e.kind == POINT || e.kind == COLOR_POINT) {
        // A point off the canvas is in no document: nothing to keep.
        if (!On_Canvas(e.a, e.b)) continue;
        std::vector<uint64_t> &bits =
            painted[size_t(e.kind == COLOR_POINT) * RGB_ENTRIES + e.color];
        if (bits.empty()) bits.assign(static_cast<size_t>((side * side + 63) / 64), 0);
        const size_t pixel = static_cast<size_t>(e.b * side + e.a);
        const uint64_t bit = uint64_t(1) << (pixel % 64);
        if (bits[pixel / 64] & bit) continue;
        bits[pixel / 64] |= bit;
        kept_[i] = true;
        continue;
      }
      kept_[i] = seen.insert(Key_Of(e)).second;
    }
  }

  // The kept elements to the document, the plain ones after their colour
  // whenever it is not the document's current one; runs of plain points as
  // one array.
  void Replay() {
    int current = -1;  // unknown: the document's own start
    std::vector<CanvasPoint> run;
    auto end_run = [&]() {
      if (!run.empty()) inner_->Points(run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    auto use_color = [&](int c) {
      if (c == current) return;
      end_run();
      inner_->Color(c);
      current = c;
    };
    for (size_t i = 0; i < elements_.size(); i++) {
      if (!kept_[i]) continue;
      const Element &e = elements_[i];
      if (e.kind != POINT) end_run();
      switch (e.kind) {
        case POINT:
          use_color(e.color);
          run.push_back({static_cast<int16_t>(e.a), static_cast<int16_t>(e.b)});
          break;
        case COLOR_POINT:
          inner_->Color_Point(e.color, e.a, e.b);
          current = e.color;
          break;
        case SEGMENT:
          use_color(e.color);
          inner_->Segment(e.a, e.b, e.c, e.d, e.clip);
          break;
        case COLOR_SEGMENT:
          inner_->Color_Segment(e.color, e.a, e.b, e.c, e.d, e.clip);
          current = e.color;
          break;
        case COLOR_BOX:
          inner_->Color_Box(e.color, e.a, e.b, e.c, e.d);
          current = e.color;
          break;
        case COLOR_ELLIPSE:
          inner_->Color_Ellipse(e.color, e.a, e.b, e.c, e.d);
          current = e.color;
          break;
        case TEXT:
          use_color(e.color);
          inner_->Text(e.a, e.b, texts_[static_cast<size_t>(e.c)].c_str());
          break;
      }
    }
    end_run();
    std::vector<Element>().swap(elements_);
  }

  DocumentTarget *inner_;
  int16_t color_ = COLOR_BLACK;
  std::vector<Element> elements_;
  std::vector<bool> kept_;
  std::vector<std::string> texts_;
};

}  // namespace

std::unique_ptr<DocumentTarget> Make_Compact_Target(DocumentTarget *inner) {
  return std::unique_ptr<DocumentTarget>(new CompactTarget(inner));
}
