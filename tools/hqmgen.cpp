// hqmgen: writes synthetic HQM datasets of any size (intensity images,
// orientation fields, 3D point clouds, height surfaces and a mixed-type file)
// for examples, tests and benchmarks.
//
// Files of ten million points must be written in seconds, so the data lines
// are formatted by hand into a large buffer instead of going through
// HQMWrite and printf. The layout is the one HQMWrite produces, so HQMRead
// reads every file back. Bounding boxes are exact: a first pass over the
// points finds them, a second pass writes the points. Every point is a pure
// function of (seed, index), so both passes see the same values without
// holding them in memory.
//
// Real values are handled as integers in units of 1e-4 (the four decimals
// the format keeps), so the box, the range and every value are written from
// the same numbers and a value can never fall outside its box after rounding.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hqm.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr int64_t REAL_UNIT = 10000;  // reals are kept in units of 1e-4
constexpr int MAX_AXES = 4;

// ---------------------------------------------------------------------------
// Deterministic randomness: a point's random numbers depend only on the seed
// and the point's index.

uint64_t Mix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct Rng {
  uint64_t state;
  double Uniform() {  // [0, 1)
    state = Mix64(state);
    return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
  }
  double Between(double a, double b) { return a + (b - a) * Uniform(); }
};

Rng PointRng(uint64_t seed, int64_t index) {
  return Rng{Mix64(seed * 0xD1B54A32D192ED03ull ^ static_cast<uint64_t>(index))};
}

// ---------------------------------------------------------------------------
// Dataset descriptions.

struct AxisDef {
  const char *label;
  const char *axis_class;
  int type;                // HQM_TYPE_INTEGER, _REAL, _QUANTIZED or _SAMPLED
  int modifiers;           // HQM_MOD_* bits
  int64_t min, max;        // declared range: integers, bin ids or reals in 1e-4
  int64_t zero_val, step;  // binned axes only, in 1e-4
};

struct Params {
  int64_t points = 10000;
  uint64_t seed = 1;
  int grid_w = 0, grid_h = 0;  // grid kinds; 0: derived from points
  bool quantized = false;      // intensity axis as Quantized(Uniform)
};

struct Dataset;
typedef void (*PointFn)(const Dataset &d, int64_t index, int64_t *values);

struct Dataset {
  const char *kind;
  int dims = 0;
  AxisDef axis[MAX_AXES];
  int64_t points = 0;
  int grid_w = 0, grid_h = 0;  // point i lies at (i % w, i / w) on grid kinds
  uint64_t seed = 1;
  double shape[16] = {};  // per-seed shape parameters of the pattern
  std::vector<std::pair<std::string, std::string>> context;
  PointFn point = nullptr;
};

int64_t ToUnits(double v) { return std::llround(v * static_cast<double>(REAL_UNIT)); }

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

AxisDef IntegerAxis(const char *label, const char *cls, int64_t min, int64_t max) {
  return AxisDef{label, cls, HQM_TYPE_INTEGER, 0, min, max, 0, 0};
}

AxisDef RealAxis(const char *label, const char *cls, double min, double max) {
  return AxisDef{label, cls, HQM_TYPE_REAL, 0, ToUnits(min), ToUnits(max), 0, 0};
}

AxisDef BinnedAxis(const char *label, const char *cls, int type, int modifiers, int64_t min,
                   int64_t max, double zero_val, double step) {
  return AxisDef{label,        cls, type, modifiers | HQM_MOD_UNIFORM, min, max, ToUnits(zero_val),
                 ToUnits(step)};
}

// Stores a real value, clamped into its axis's declared range.
void PutReal(const AxisDef &a, double v, int64_t *out) { *out = Clamp(ToUnits(v), a.min, a.max); }

void PutInt(const AxisDef &a, int64_t v, int64_t *out) { *out = Clamp(v, a.min, a.max); }

// A grid of about n cells, as square as possible; the last row is full.
void ChooseGrid(const Params &p, Dataset *d) {
  if (p.grid_w > 0) {
    d->grid_w = p.grid_w;
    d->grid_h = p.grid_h;
  } else {
    int64_t w = std::llround(std::sqrt(static_cast<double>(p.points)));
    if (w < 1) w = 1;
    int64_t h = std::llround(static_cast<double>(p.points) / static_cast<double>(w));
    if (h < 1) h = 1;
    while (w * h > INT32_MAX) --h;
    d->grid_w = static_cast<int>(w);
    d->grid_h = static_cast<int>(h);
  }
  d->points = static_cast<int64_t>(d->grid_w) * d->grid_h;
}

// Grid coordinates of point i, and its position in [0, 1] x [0, 1].
void GridCell(const Dataset &d, int64_t i, int64_t *x, int64_t *y, double *u, double *v) {
  *x = i % d.grid_w;
  *y = i / d.grid_w;
  *u = d.grid_w > 1 ? static_cast<double>(*x) / (d.grid_w - 1) : 0.5;
  *v = d.grid_h > 1 ? static_cast<double>(*y) / (d.grid_h - 1) : 0.5;
}

// ---------------------------------------------------------------------------
// intensity: soft Gaussian blobs over faint concentric rings.

double IntensityAt(const Dataset &d, double u, double v) {
  double f = 0.08;
  for (int b = 0; b < 3; ++b) {
    const double *s = d.shape + 4 * b;  // centre x, centre y, width, weight
    const double dx = u - s[0], dy = v - s[1];
    f += s[3] * std::exp(-(dx * dx + dy * dy) / (2.0 * s[2] * s[2]));
  }
  const double rx = u - d.shape[12], ry = v - d.shape[13];
  const double r = std::sqrt(rx * rx + ry * ry);
  f += 0.22 * (0.5 + 0.5 * std::cos(2.0 * PI * 7.0 * r)) * std::exp(-2.5 * r);
  f *= d.shape[14];
  return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
}

void IntensityPoint(const Dataset &d, int64_t i, int64_t *out) {
  int64_t x, y;
  double u, v;
  GridCell(d, i, &x, &y, &u, &v);
  out[0] = x;
  out[1] = y;
  const double f = IntensityAt(d, u, v);
  const AxisDef &a = d.axis[2];
  if (a.type == HQM_TYPE_REAL)
    PutReal(a, f, out + 2);
  else
    PutInt(a, std::llround(f * static_cast<double>(a.max)), out + 2);
}

void MakeIntensity(const Params &p, Dataset *d) {
  ChooseGrid(p, d);
  d->dims = 3;
  d->axis[0] = IntegerAxis("x", "Position", 0, d->grid_w - 1);
  d->axis[1] = IntegerAxis("y", "Position", 0, d->grid_h - 1);
  d->axis[2] = p.quantized
                   ? BinnedAxis("intensity", "Intensity", HQM_TYPE_QUANTIZED, 0, 0, 255, 0.0, 1.0)
                   : RealAxis("intensity", "Intensity", 0.0, 1.0);
  Rng rng{Mix64(p.seed)};
  for (int b = 0; b < 3; ++b) {
    d->shape[4 * b + 0] = rng.Between(0.2, 0.8);
    d->shape[4 * b + 1] = rng.Between(0.2, 0.8);
    d->shape[4 * b + 2] = rng.Between(0.07, 0.16);
    d->shape[4 * b + 3] = rng.Between(0.35, 0.6);
  }
  d->shape[12] = rng.Between(0.4, 0.6);
  d->shape[13] = rng.Between(0.4, 0.6);
  // Stretch the pattern so that its brightest spot is nearly white: the
  // picture then uses the whole grey ramp of the declared range.
  d->shape[14] = 1.0;
  double brightest = 0.0;
  for (int j = 0; j <= 64; ++j)
    for (int i = 0; i <= 64; ++i)
      brightest = std::max(brightest, IntensityAt(*d, i / 64.0, j / 64.0));
  d->shape[14] = 0.97 / brightest;
  d->point = IntensityPoint;
}

// ---------------------------------------------------------------------------
// orientation: the flow of two opposite vortices in a gentle drift; the
// angle of the flow in whole degrees, 0..179 (an orientation, not a
// direction).

void OrientationPoint(const Dataset &d, int64_t i, int64_t *out) {
  int64_t x, y;
  double u, v;
  GridCell(d, i, &x, &y, &u, &v);
  out[0] = x;
  out[1] = y;
  double fx = d.shape[4], fy = d.shape[5];  // drift
  for (int k = 0; k < 2; ++k) {
    const double dx = u - d.shape[2 * k], dy = v - d.shape[2 * k + 1];
    const double r2 = dx * dx + dy * dy + 1e-3;
    const double spin = k == 0 ? 1.0 : -1.0;
    fx += -spin * dy / r2 * 0.05;
    fy += spin * dx / r2 * 0.05;
  }
  double deg = std::atan2(fy, fx) * 180.0 / PI;
  int64_t bin = std::llround(deg) % 180;
  if (bin < 0) bin += 180;
  PutInt(d.axis[2], bin, out + 2);
}

void MakeOrientation(const Params &p, Dataset *d) {
  ChooseGrid(p, d);
  d->dims = 3;
  d->axis[0] = IntegerAxis("x", "Position", 0, d->grid_w - 1);
  d->axis[1] = IntegerAxis("y", "Position", 0, d->grid_h - 1);
  d->axis[2] =
      BinnedAxis("theta", "Orientation", HQM_TYPE_QUANTIZED, HQM_MOD_PERIODIC, 0, 179, 0.0, 1.0);
  Rng rng{Mix64(p.seed)};
  d->shape[0] = rng.Between(0.25, 0.4);
  d->shape[1] = rng.Between(0.3, 0.5);
  d->shape[2] = rng.Between(0.6, 0.75);
  d->shape[3] = rng.Between(0.5, 0.7);
  d->shape[4] = rng.Between(0.1, 0.3);
  d->shape[5] = rng.Between(-0.1, 0.1);
  d->point = OrientationPoint;
}

// ---------------------------------------------------------------------------
// cloud: three quarters of the points on a damped ripple z = cos(3r) e^(-r/2)
// over [-2, 2]^2, the rest on a helix rising through it.

void CloudPoint(const Dataset &d, int64_t i, int64_t *out) {
  Rng rng = PointRng(d.seed, i);
  double x, y, z;
  if (rng.Uniform() < 0.75) {
    x = rng.Between(-2.0, 2.0);
    y = rng.Between(-2.0, 2.0);
    const double r = std::sqrt(x * x + y * y);
    z = std::cos(d.shape[0] * r) * std::exp(-0.5 * r);
  } else {
    const double t = rng.Uniform();
    const double a = 6.0 * PI * t;
    x = 1.6 * std::cos(a) + rng.Between(-0.02, 0.02);
    y = 1.6 * std::sin(a) + rng.Between(-0.02, 0.02);
    z = -1.0 + 2.0 * t;
  }
  PutReal(d.axis[0], x, out);
  PutReal(d.axis[1], y, out + 1);
  PutReal(d.axis[2], z, out + 2);
}

void MakeCloud(const Params &p, Dataset *d) {
  d->points = p.points;
  d->dims = 3;
  d->axis[0] = RealAxis("x", "Position", -2.0, 2.0);
  d->axis[1] = RealAxis("y", "Position", -2.0, 2.0);
  d->axis[2] = RealAxis("z", "Position", -1.0, 1.0);
  Rng rng{Mix64(p.seed)};
  d->shape[0] = rng.Between(2.5, 3.5);  // ripple frequency
  d->point = CloudPoint;
}

// ---------------------------------------------------------------------------
// surface: the classic "peaks" landscape sampled on an integer grid.

void SurfacePoint(const Dataset &d, int64_t i, int64_t *out) {
  int64_t gx, gy;
  double u, v;
  GridCell(d, i, &gx, &gy, &u, &v);
  out[0] = gx;
  out[1] = gy;
  const double x = -3.0 + 6.0 * u, y = -3.0 + 6.0 * v;
  const double z = 3.0 * (1 - x) * (1 - x) * std::exp(-x * x - (y + 1) * (y + 1)) -
                   10.0 * (x / 5.0 - x * x * x - std::pow(y, 5)) * std::exp(-x * x - y * y) -
                   std::exp(-(x + 1) * (x + 1) - y * y) / 3.0;
  PutReal(d.axis[2], z, out + 2);
}

void MakeSurface(const Params &p, Dataset *d) {
  ChooseGrid(p, d);
  d->dims = 3;
  d->axis[0] = IntegerAxis("x", "Position", 0, d->grid_w - 1);
  d->axis[1] = IntegerAxis("y", "Position", 0, d->grid_h - 1);
  d->axis[2] = RealAxis("z", "Height", -7.0, 8.5);
  d->point = SurfacePoint;
}

// ---------------------------------------------------------------------------
// mixed: one axis of every readable type. Column (Integer) against a noisy
// damped wave (Real) gives a picture in 2D; the level (Quantized) follows the
// wave, the scale (Sampled) is random.

void MixedPoint(const Dataset &d, int64_t i, int64_t *out) {
  Rng rng = PointRng(d.seed, i);
  const int64_t column = static_cast<int64_t>(rng.Uniform() * 100.0);
  const double noise = (rng.Uniform() + rng.Uniform() + rng.Uniform() - 1.5) * 0.2;
  const double wave = std::sin(2.0 * PI * column / 40.0) * std::exp(-column / 70.0) + noise;
  PutInt(d.axis[0], column, out);
  PutReal(d.axis[1], wave, out + 1);
  PutInt(d.axis[2], std::llround((wave + 1.5) / 3.0 * 15.0), out + 2);
  PutInt(d.axis[3], 1 + static_cast<int64_t>(rng.Uniform() * 8.0), out + 3);
}

void MakeMixed(const Params &p, Dataset *d) {
  d->points = p.points;
  d->dims = 4;
  d->axis[0] = IntegerAxis("column", "Position", 0, 99);
  d->axis[1] = RealAxis("signal", "Position", -1.5, 1.5);
  d->axis[2] = BinnedAxis("level", "Intensity", HQM_TYPE_QUANTIZED, 0, 0, 15, 0.0, 0.0625);
  d->axis[3] = BinnedAxis("scale", "Scale", HQM_TYPE_SAMPLED, 0, 1, 8, 0.0, 0.5);
  d->context.emplace_back("generator", "hqmgen");
  d->context.emplace_back("kind", "mixed");
  d->context.emplace_back("seed", std::to_string(p.seed));
  d->point = MixedPoint;
}

struct KindEntry {
  const char *name;
  bool grid;
  void (*make)(const Params &, Dataset *);
};

const KindEntry kinds[] = {
    {"intensity", true, MakeIntensity}, {"orientation", true, MakeOrientation},
    {"cloud", false, MakeCloud},        {"surface", true, MakeSurface},
    {"mixed", false, MakeMixed},
};

// ---------------------------------------------------------------------------
// Buffered output with hand-formatted numbers.

struct Output {
  FILE *fp = nullptr;
  const char *name = nullptr;
  std::vector<char> buf;
  size_t len = 0;
  bool failed = false;
  int error = 0;  // errno of the first failed write

  void Open(FILE *f, const char *n) {
    fp = f;
    name = n;
    buf.resize(1 << 20);
  }
  void Flush() {
    if (len > 0 && !failed && std::fwrite(buf.data(), 1, len, fp) != len) {
      failed = true;
      error = errno;
    }
    len = 0;
  }
  // Makes room for at least n more bytes.
  char *Reserve(size_t n) {
    if (len + n > buf.size()) Flush();
    if (n > buf.size()) buf.resize(n);
    return buf.data() + len;
  }
  void Put(const char *s, size_t n) {
    std::memcpy(Reserve(n), s, n);
    len += n;
  }
  void Put(const std::string &s) { Put(s.data(), s.size()); }
};

// Writes v in decimal at p; returns the number of characters.
size_t FormatInt(int64_t v, char *p) {
  char tmp[24];
  size_t n = 0;
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    tmp[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  size_t k = 0;
  if (v < 0) p[k++] = '-';
  while (n > 0) p[k++] = tmp[--n];
  return k;
}

// Writes a real held in units of 1e-4 with four decimals, as "%6.4f" does
// (every such number has at least six characters, so there is no padding).
size_t FormatReal(int64_t units, char *p) {
  size_t k = 0;
  uint64_t u = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  if (units < 0) p[k++] = '-';
  k += FormatInt(static_cast<int64_t>(u / REAL_UNIT), p + k);
  uint64_t frac = u % REAL_UNIT;
  p[k + 4] = static_cast<char>('0' + frac % 10);
  p[k + 3] = static_cast<char>('0' + frac / 10 % 10);
  p[k + 2] = static_cast<char>('0' + frac / 100 % 10);
  p[k + 1] = static_cast<char>('0' + frac / 1000);
  p[k] = '.';
  return k + 5;
}

std::string Real(int64_t units) {
  char tmp[32];
  return std::string(tmp, FormatReal(units, tmp));
}

std::string Int(int64_t v) {
  char tmp[32];
  return std::string(tmp, FormatInt(v, tmp));
}

const char *TypeWord(int type) {
  switch (type) {
    case HQM_TYPE_INTEGER:
      return "Integer";
    case HQM_TYPE_REAL:
      return "Real";
    case HQM_TYPE_QUANTIZED:
      return "Quantized";
    default:
      return "Sampled";
  }
}

std::string ModifierList(int mods) {
  if (mods == (HQM_MOD_PERIODIC | HQM_MOD_UNIFORM)) return "(Periodic,Uniform)";
  if (mods == HQM_MOD_UNIFORM) return "(Uniform)";
  if (mods == HQM_MOD_PERIODIC) return "(Periodic)";
  return "";
}

const char *const RULE = "#-----------------------------------------------\n";

void WriteHeader(const Dataset &d, const int64_t *bbmin, const int64_t *bbmax,
                 const std::string &msg, Output *out) {
  std::string h;
  h += "#! /usr/bin/reduduv\nHQM 1.0\n";
  h += RULE;
  h += "# " + msg + " \n";
  h += RULE;
  h += "Layout\n\n  Dimensions=" + Int(d.dims) + "\n";
  for (int a = 0; a < d.dims; ++a) {
    const AxisDef &ax = d.axis[a];
    h += std::string("    Axis:\t") + ax.label + "\t" + ax.axis_class + "\t" + TypeWord(ax.type) +
         ModifierList(ax.modifiers) + " ";
    if (ax.type == HQM_TYPE_REAL) {
      h += " \t[" + Real(ax.min) + " " + Real(ax.max) + "] \t[" + Real(bbmin[a]) + " " +
           Real(bbmax[a]) + "]\n";
    } else if (ax.type == HQM_TYPE_INTEGER) {
      h += " \t[" + Int(ax.min) + " " + Int(ax.max) + "] \t[" + Int(bbmin[a]) + " " +
           Int(bbmax[a]) + "]\n";
    } else {
      h += " \t[" + Int(ax.min) + " " + Int(ax.max) + " " + Real(ax.zero_val) + " " +
           Real(ax.step) + "] \t[" + Int(bbmin[a]) + " " + Int(bbmax[a]) + "]\n";
    }
  }
  h += "  End Dimensions\n\n  Context\n";
  for (const auto &c : d.context) h += "    " + c.first + "\t= " + c.second + "\n";
  h += "  End Context\n\nEnd Layout\n";
  h += RULE;
  h += "# Data points \n";
  h += RULE;
  h += "Data (" + Int(d.points) + " Records)\n";
  out->Put(h);
}

void WriteFooter(Output *out) {
  std::string f = "End Data\n";
  f += RULE;
  f += "# End of file\n";
  f += RULE;
  out->Put(f);
}

// Writes the dataset: the HQM file to hqm and, when plain is set, the same
// records as whitespace-separated columns.
void WriteDataset(const Dataset &d, const std::string &msg, Output *hqm, Output *plain) {
  int64_t bbmin[MAX_AXES], bbmax[MAX_AXES], v[MAX_AXES];
  for (int a = 0; a < d.dims; ++a) {
    // With no points the box is the whole range, which reads back.
    bbmin[a] = d.points > 0 ? INT64_MAX : d.axis[a].min;
    bbmax[a] = d.points > 0 ? INT64_MIN : d.axis[a].max;
  }
  for (int64_t i = 0; i < d.points; ++i) {
    d.point(d, i, v);
    for (int a = 0; a < d.dims; ++a) {
      if (v[a] < bbmin[a]) bbmin[a] = v[a];
      if (v[a] > bbmax[a]) bbmax[a] = v[a];
    }
  }
  WriteHeader(d, bbmin, bbmax, msg, hqm);

  bool real[MAX_AXES];
  for (int a = 0; a < d.dims; ++a) real[a] = d.axis[a].type == HQM_TYPE_REAL;
  char line[MAX_AXES * 24 + 8];
  for (int64_t i = 0; i < d.points; ++i) {
    d.point(d, i, v);
    // The plain line is the HQM line without its leading tab, with blanks.
    size_t k = 0;
    for (int a = 0; a < d.dims; ++a) {
      line[k++] = '\t';
      k += real[a] ? FormatReal(v[a], line + k) : FormatInt(v[a], line + k);
    }
    line[k++] = '\n';
    hqm->Put(line, k);
    if (plain) {
      char *p = plain->Reserve(k);
      std::memcpy(p, line + 1, k - 1);
      for (size_t j = 0; j + 1 < k; ++j)
        if (p[j] == '\t') p[j] = ' ';
      plain->len += k - 1;
    }
  }
  WriteFooter(hqm);
}

// ---------------------------------------------------------------------------
// Command line.

void Usage(FILE *f) {
  std::fputs(
      "Usage: hqmgen KIND [-n POINTS] [-s SEED] [-o FILE] [--plain FILE]\n"
      "              [--grid WxH] [--real | --quantized]\n"
      "\n"
      "Writes a synthetic HQM dataset (standard output unless -o is given).\n"
      "The same KIND, POINTS and SEED always give the same file.\n"
      "\n"
      "KIND:\n"
      "  intensity    intensity image: Integer x, y on a grid of about POINTS\n"
      "               pixels, Real intensity 0..1 (--real, the default) or\n"
      "               Quantized(Uniform) grey level 0..255 (--quantized);\n"
      "               soft blobs over faint rings\n"
      "  orientation  orientation field: Integer x, y grid, angle theta as\n"
      "               Quantized(Periodic,Uniform) bins 0..179 of 1 degree;\n"
      "               a swirl of two vortices\n"
      "  cloud        3D point cloud of POINTS points: Real x, y, z on a damped\n"
      "               ripple surface and a helix through it\n"
      "  surface      height field: Integer x, y grid, Real height z\n"
      "  mixed        Integer, Real, Quantized(Uniform) and Sampled(Uniform)\n"
      "               axes and a context block\n"
      "\n"
      "Options:\n"
      "  -n POINTS       number of points (default 10000); grid kinds use the\n"
      "                  squarest grid of about POINTS cells\n"
      "  -s SEED         seed of the pattern and noise (default 1)\n"
      "  -o FILE         write the HQM file to FILE\n"
      "  --plain FILE    also write the records as plain whitespace-separated\n"
      "                  columns, one record per line, no header (for gnuplot)\n"
      "  --grid WxH      grid kinds: exactly W columns and H rows (overrides -n)\n"
      "  --real          intensity: Real intensity axis (default)\n"
      "  --quantized     intensity: Quantized(Uniform) intensity axis\n"
      "  -h, --help      print this help\n",
      f);
}

bool ParseInt64(const char *s, int64_t lo, int64_t hi, int64_t *out) {
  if (!s || !*s) return false;
  errno = 0;
  char *end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseSeed(const char *s, uint64_t *out) {
  if (!s || !*s || *s == '-') return false;
  errno = 0;
  char *end = nullptr;
  unsigned long long v = std::strtoull(s, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

bool ParseGrid(const char *s, int *w, int *h) {
  if (!s) return false;
  const char *x = std::strchr(s, 'x');
  if (!x) return false;
  std::string ws(s, x - s);
  int64_t a, b;
  if (!ParseInt64(ws.c_str(), 1, INT32_MAX, &a) || !ParseInt64(x + 1, 1, INT32_MAX, &b) ||
      a * b > INT32_MAX)
    return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

int Fail(const char *fmt, const char *arg) {
  std::fprintf(stderr, "hqmgen: ");
  std::fprintf(stderr, fmt, arg);
  std::fprintf(stderr, "\nTry 'hqmgen --help'.\n");
  return 2;
}

// Flushes and closes. A file that could not be written whole is reported
// and left as it is (it may be a device or a pipe, so it is not removed); a
// truncated dataset lacks its closing lines and fails to read.
bool CloseOutput(Output *o, bool is_stdout) {
  o->Flush();
  int error = o->error;
  bool ok = !o->failed;
  if (is_stdout) {
    if (std::fflush(o->fp) != 0 && ok) {
      ok = false;
      error = errno;
    }
  } else if (std::fclose(o->fp) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::fprintf(stderr, "hqmgen: error writing %s: %s; the output is incomplete\n", o->name,
                 std::strerror(error));
  }
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  Params p;
  const KindEntry *kind = nullptr;
  const char *out_name = nullptr;
  const char *plain_name = nullptr;
  bool real_given = false;
  std::string cmd = "hqmgen";

  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    // The argument of an option, or null when the command line ends.
    auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) {
      Usage(stdout);
      return 0;
    } else if (!std::strcmp(a, "-n")) {
      const char *v = value();
      if (!ParseInt64(v, 1, INT32_MAX, &p.points))
        return Fail("-n needs a number of points from 1 to 2147483647, not '%s'", v ? v : "");
      cmd += std::string(" -n ") + v;
    } else if (!std::strcmp(a, "-s")) {
      const char *v = value();
      if (!ParseSeed(v, &p.seed))
        return Fail("-s needs a non-negative integer seed, not '%s'", v ? v : "");
      cmd += std::string(" -s ") + v;
    } else if (!std::strcmp(a, "-o")) {
      out_name = value();
      if (!out_name) return Fail("%s needs a file name", a);
    } else if (!std::strcmp(a, "--plain")) {
      plain_name = value();
      if (!plain_name) return Fail("%s needs a file name", a);
    } else if (!std::strcmp(a, "--grid")) {
      const char *v = value();
      if (!ParseGrid(v, &p.grid_w, &p.grid_h))
        return Fail("--grid needs WxH with positive W and H (at most 2147483647 cells), not '%s'",
                    v ? v : "");
      cmd += std::string(" --grid ") + v;
    } else if (!std::strcmp(a, "--real")) {
      real_given = true;
      p.quantized = false;
    } else if (!std::strcmp(a, "--quantized")) {
      p.quantized = true;
      cmd += " --quantized";
    } else if (a[0] == '-') {
      return Fail("unknown option '%s'", a);
    } else if (kind) {
      return Fail("only one KIND may be given; '%s' is a second one", a);
    } else {
      for (const KindEntry &k : kinds)
        if (!std::strcmp(a, k.name)) kind = &k;
      if (!kind)
        return Fail("unknown KIND '%s' (intensity, orientation, cloud, surface, mixed)", a);
    }
  }
  if (!kind) return Fail("%sa KIND is required", "");
  if ((real_given || p.quantized) && std::strcmp(kind->name, "intensity") != 0)
    return Fail("--real and --quantized apply to intensity only, not to %s", kind->name);
  if (p.grid_w > 0 && !kind->grid)
    return Fail("--grid applies to grid kinds only, not to %s", kind->name);

  Dataset d;
  d.kind = kind->name;
  d.seed = p.seed;
  kind->make(p, &d);

  Output hqm, plain;
  const bool to_stdout = out_name == nullptr;
  FILE *f = to_stdout ? stdout : std::fopen(out_name, "wb");
  if (!f) {
    std::fprintf(stderr, "hqmgen: can't open '%s' for writing: %s\n", out_name,
                 std::strerror(errno));
    return 1;
  }
  hqm.Open(f, to_stdout ? "standard output" : out_name);
  if (plain_name) {
    FILE *pf = std::fopen(plain_name, "wb");
    if (!pf) {
      std::fprintf(stderr, "hqmgen: can't open '%s' for writing: %s\n", plain_name,
                   std::strerror(errno));
      if (!to_stdout) std::fclose(f);
      return 1;
    }
    plain.Open(pf, plain_name);
  }

  const std::string msg = "generated by hqmgen " + std::string(d.kind) + cmd.substr(6);
  WriteDataset(d, msg, &hqm, plain_name ? &plain : nullptr);

  bool ok = CloseOutput(&hqm, to_stdout);
  if (plain_name && !CloseOutput(&plain, false)) ok = false;
  return ok ? 0 : 1;
}
