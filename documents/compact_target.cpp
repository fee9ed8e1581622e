// --compact: the elements of the whole document are held until it ends; a
// pass from the last element back keeps each element only when no later one
// is the same primitive with the same coordinates and colour (that one paints
// the same pixels again, over whatever came between). The kept ones then go
// to the document in their order. Plain points on the canvas (of the current
// colour), the bulk of large documents, are not held at all: a table per
// colour keeps, for each pixel, the place in the document of the last point
// there, which is the one kept; at the end those few are sorted by their
// places and merged with the rest. Points of their own colour are held
// packed in 8 bytes each and looked up in a bitmap per colour; other
// elements are held whole and looked up in a hash set. A document of ten
// million points then costs a few MB instead of hundreds. Colours given by
// their bytes are numbered after the palette's; images are never dropped.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/palette.h"
#include "documents/canvas_bounds.h"
#include "documents/vector_targets.h"
#include "model/startup.h"

namespace {

enum Kind : uint8_t {
  POINT,  // of the current colour
  COLOR_POINT,
  SEGMENT,  // of the current colour
  COLOR_SEGMENT,
  COLOR_BOX,
  COLOR_ELLIPSE,
  TEXT,  // of the current colour; never dropped
  IMAGE  // never dropped
};

struct Element {
  Kind kind;
  uint8_t clip;
  // The colour it is painted in (the current one for the plain kinds): a
  // palette index, or RGB_ENTRIES + the number of a colour given by bytes.
  int32_t color;
  int32_t a, b, c, d;
};

// An element without its place in the document: primitive, clip flag,
// colour and the four numbers.
struct ElementKey {
  uint64_t first, second;
  uint64_t what;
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
          (uint64_t(e.kind) << 40) | (uint64_t(e.clip) << 32) | uint32_t(e.color)};
}

// The document's elements in their order, one 64-bit record each: a point
// on the canvas is the record itself, any other element an index into a list
// beside it. Held in blocks of fixed size, so that growing never copies.
class RecordLog {
 public:
  static constexpr uint64_t kOther = uint64_t(1) << 63;  // else a point
  static constexpr uint64_t kColorPoint = uint64_t(1) << 62;
  static constexpr uint64_t kKept = uint64_t(1) << 61;

  static uint64_t Point(bool color_point, int color, int x, int y) {
    return (color_point ? kColorPoint : 0) | uint64_t(uint16_t(color)) << 32 |
           uint64_t(uint16_t(y)) << 16 | uint16_t(x);
  }
  static int Color(uint64_t r) { return int(uint16_t(r >> 32)); }
  static int Y(uint64_t r) { return int(uint16_t(r >> 16)); }
  static int X(uint64_t r) { return int(uint16_t(r)); }
  static size_t Other(uint64_t r) { return size_t(r & (kKept - 1)); }

  void Push(uint64_t record) {
    if (fill_ == kBlock) {
      blocks_.emplace_back(new uint64_t[kBlock]);
      fill_ = 0;
    }
    blocks_.back()[fill_++] = record;
  }
  size_t size() const { return blocks_.size() * kBlock - (kBlock - fill_); }
  uint64_t &operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  void Clear() {
    blocks_.clear();
    fill_ = kBlock;
  }

 private:
  static constexpr size_t kBlock = size_t(1) << 16;
  std::vector<std::unique_ptr<uint64_t[]>> blocks_;
  size_t fill_ = kBlock;
};

// A plain point kept: its place in the document, colour and pixel.
struct PlacedPoint {
  uint64_t place;
  int16_t color, x, y;
};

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
  void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) override {
    const uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    auto found = direct_numbers_.find(rgb);
    if (found == direct_numbers_.end()) {
      found = direct_numbers_.emplace(rgb, int32_t(RGB_ENTRIES + direct_colors_.size())).first;
      direct_colors_.push_back(rgb);
    }
    color_ = found->second;
  }
  void Image(int x, int y, int w, int h, const uint8_t *rgb) override {
    if (w <= 0 || h <= 0 || !rgb) return;
    Add({IMAGE, 0, color_, x, y, w, h});
    images_.emplace_back(rgb, rgb + size_t(3) * size_t(w) * size_t(h));
  }
  void Points(const CanvasPoint *points, int n) override {
    if (!points) return;
    for (int i = 0; i < n; i++) Add_Point(false, points[i].x, points[i].y);
  }
  void Color_Point(int c, int x, int y) override {
    color_ = Valid(c);
    Add_Point(true, x, y);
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
  static int32_t Valid(int c) { return c < 0 || c >= RGB_ENTRIES ? COLOR_BLACK : c; }
  static bool Palette_Color(int32_t color) { return color < RGB_ENTRIES; }
  void Add(const Element &e) {
    Push(RecordLog::kOther | others_.size());
    others_.push_back(e);
  }
  void Push(uint64_t record) {
    records_.Push(record);
    places_.Push(place_++);
  }
  // A point off the canvas is in no document: nothing to hold.
  void Add_Point(bool color_point, int x, int y) {
    if (!On_Canvas(x, y)) return;
    if (graphic_display_size >= 65535 || !Palette_Color(color_))
      Add({color_point ? COLOR_POINT : POINT, 0, color_, x, y, 0, 0});
    else if (color_point)
      Push(RecordLog::Point(true, color_, x, y));
    else
      Last_Points_Of(color_)[size_t(y) * Side() + x] = ++place_;
  }
  static size_t Side() { return size_t(graphic_display_size) + 1; }  // both bounds are on it
  // Per pixel, 1 + the place of the last plain point of colour c there; 0
  // where there is none.
  std::vector<uint64_t> &Last_Points_Of(int c) {
    std::vector<uint64_t> &last = last_points_[size_t(c)];
    if (last.empty()) last.assign(Side() * Side(), 0);
    return last;
  }
  // The plain points kept, in the document's order.
  std::vector<PlacedPoint> Kept_Points() const {
    std::vector<PlacedPoint> kept;
    for (size_t c = 0; c < last_points_.size(); c++) {
      const std::vector<uint64_t> &last = last_points_[c];
      for (size_t pixel = 0; pixel < last.size(); pixel++)
        if (last[pixel])
          kept.push_back(
              {last[pixel] - 1, int16_t(c), int16_t(pixel % Side()), int16_t(pixel / Side())});
    }
    Sort_By_Place(&kept);
    return kept;
  }
  // Places below 2^32 (documents of fewer elements than that) are sorted in
  // two passes of a radix sort: the kept points are as many as the pixels,
  // and a comparison sort of them took longer than the rest of the work.
  void Sort_By_Place(std::vector<PlacedPoint> *points) const {
    if (place_ > UINT32_MAX) {
      std::sort(points->begin(), points->end(),
                [](const PlacedPoint &a, const PlacedPoint &b) { return a.place < b.place; });
      return;
    }
    std::vector<PlacedPoint> sorted(points->size());
    for (int shift : {0, 16}) {
      std::vector<size_t> starts(65537, 0);
      for (const PlacedPoint &p : *points) starts[((p.place >> shift) & 0xFFFF) + 1]++;
      for (size_t d = 1; d < starts.size(); d++) starts[d] += starts[d - 1];
      for (const PlacedPoint &p : *points) sorted[starts[(p.place >> shift) & 0xFFFF]++] = p;
      points->swap(sorted);
    }
  }

  Element Element_Of(uint64_t record) const {
    if (record & RecordLog::kOther) return others_[RecordLog::Other(record)];
    return {record & RecordLog::kColorPoint ? COLOR_POINT : POINT,
            0,
            static_cast<int16_t>(RecordLog::Color(record)),
            RecordLog::X(record),
            RecordLog::Y(record),
            0,
            0};
  }

  // Marks, from the end, the elements no later element repeats.
  void Mark_Kept() {
    const long side = graphic_display_size + 1L;  // both bounds are on the canvas
    std::vector<std::vector<uint64_t>> painted(size_t(2) * RGB_ENTRIES);
    std::unordered_set<ElementKey, ElementKeyHash> seen;
    for (size_t i = records_.size(); i-- > 0;) {
      uint64_t &record = records_[i];
      const Element e = Element_Of(record);
      bool kept;
      if (e.kind == TEXT || e.kind == IMAGE) {
        kept = true;
      } else if ((e.kind == POINT || e.kind == COLOR_POINT) && Palette_Color(e.color)) {
        std::vector<uint64_t> &bits =
            painted[size_t(e.kind == COLOR_POINT) * RGB_ENTRIES + e.color];
        if (bits.empty()) bits.assign(static_cast<size_t>((side * side + 63) / 64), 0);
        const size_t pixel = static_cast<size_t>(e.b * side + e.a);
        const uint64_t bit = uint64_t(1) << (pixel % 64);
        kept = !(bits[pixel / 64] & bit);
        bits[pixel / 64] |= bit;
      } else {
        kept = seen.insert(Key_Of(e)).second;
      }
      if (kept) record |= RecordLog::kKept;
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
    auto use_color = [&](int32_t c) {
      if (c == current) return;
      end_run();
      if (Palette_Color(c)) {
        inner_->Color(c);
      } else {
        const uint32_t rgb = direct_colors_[size_t(c - RGB_ENTRIES)];
        inner_->Rgb_Color(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
      }
      current = c;
    };
    const std::vector<PlacedPoint> points = Kept_Points();
    size_t next_point = 0;
    size_t next_image = 0;  // images are kept all, in their order
    // The plain points placed before the element at place, or all left.
    auto points_before = [&](uint64_t place) {
      for (; next_point < points.size() && points[next_point].place < place; next_point++) {
        const PlacedPoint &p = points[next_point];
        use_color(p.color);
        run.push_back({p.x, p.y});
      }
    };
    for (size_t i = 0; i < records_.size(); i++) {
      if (!(records_[i] & RecordLog::kKept)) continue;
      points_before(places_[i]);
      const Element e = Element_Of(records_[i]);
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
        case IMAGE:
          inner_->Image(e.a, e.b, e.c, e.d, images_[next_image++].data());
          break;
      }
    }
    points_before(UINT64_MAX);
    end_run();
    records_.Clear();
    places_.Clear();
    std::vector<Element>().swap(others_);
    std::vector<std::vector<uint8_t>>().swap(images_);
    for (std::vector<uint64_t> &last : last_points_) std::vector<uint64_t>().swap(last);
  }

  DocumentTarget *inner_;
  int32_t color_ = COLOR_BLACK;
  RecordLog records_;   // every element but the plain points on the canvas
  RecordLog places_;    // the place in the document of each of them
  uint64_t place_ = 0;  // of the next element
  std::vector<std::vector<uint64_t>> last_points_ = std::vector<std::vector<uint64_t>>(RGB_ENTRIES);
  std::vector<Element> others_;  // every element but the points on the canvas
  std::vector<std::string> texts_;
  std::vector<std::vector<uint8_t>> images_;
  std::unordered_map<uint32_t, int32_t> direct_numbers_;  // 0xRRGGBB -> its colour number
  std::vector<uint32_t> direct_colors_;                   // by number - RGB_ENTRIES
};

}  // namespace

std::unique_ptr<DocumentTarget> Make_Compact_Target(DocumentTarget *inner) {
  return std::unique_ptr<DocumentTarget>(new CompactTarget(inner));
}
