// Short decimal numbers read fast and exactly. A number of at most 19
// digits whose digits make an integer of at most 2^53 and whose power of ten
// lies within 10^-22 .. 10^22 is one product or quotient of two doubles that
// are both exact: IEEE arithmetic rounds it correctly, to the very double
// std::from_chars gives for the text.
#ifndef REDUDUV_IMPORT_DECIMAL_H
#define REDUDUV_IMPORT_DECIMAL_H

// Reads "[-]digits[.digits][(e|E)[+|-]digits]" at p (before end) into *value
// and returns the end of the number; nullptr for every number outside the
// exact form (more digits, a larger power, "1." or ".5", inf, nan, ...) and
// for text that is no number: the caller reads those with std::from_chars.
// The text after the number is the caller's to judge.
const char *Parse_Short_Decimal(const char *p, const char *end, double *value);

#endif
