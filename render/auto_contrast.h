// Automatic contrast limits: the values that remain at the ends once the
// lowest and the highest 0.1 % of the values are left out. Of n finite
// values in order v[0] <= ... <= v[n - 1], with k = floor(n / 1000), the
// limits are v[k] and v[n - 1 - k] (the least and the greatest value when
// n < 1000); NaN and infinite values do not count. Exact, without sorting:
// one pass counts the values in bins, then only the values of the two bins
// that hold those ranks are looked at further. For millions of values a
// sample guesses those bins beforehand, so that the pass itself keeps their
// values; when a freak sample guessed wrong, they are read once more.
#ifndef REDUDUV_RENDER_AUTO_CONTRAST_H
#define REDUDUV_RENDER_AUTO_CONTRAST_H

#include <cstddef>
#include <functional>

// values[0], values[stride], ... values[(count - 1) * stride]. hint_low and
// hint_high, when finite and hint_low < hint_high, are where the values are
// expected to lie (a declared range); the answer does not depend on them, a
// good hint only saves a pass. Returns false (limits unchanged) when no value
// is finite.
bool Auto_Contrast_Limits(const double *values, size_t count, size_t stride, double hint_low,
                          double hint_high, double *low, double *high);

// The same of values held elsewhere (a dataset's columns), which read puts
// into out a block at a time: values [first, first + n), as doubles.
using ReadValues = std::function<void(size_t first, size_t n, double *out)>;
bool Auto_Contrast_Limits(const ReadValues &read, size_t count, double hint_low, double hint_high,
                          double *low, double *high);

#endif
