// Small HQM documents shared by the end-to-end tests.
#ifndef REDUDUV_TESTS_SUPPORT_HQM_FIXTURES_H
#define REDUDUV_TESTS_SUPPORT_HQM_FIXTURES_H

// Three axes (Integer, Real, Quantized), two points.
inline const char EXAMPLE_HQM[] =
    "#! /usr/bin/reduduv\n"
    "HQM 1.0\n"
    "Layout\n"
    "  Dimensions = 3\n"
    "    Axis: x      Position    Integer                       [0 99]          [10 20]\n"
    "    Axis: y      Position    Real                          [0.0 1.0]       [0.25 0.75]\n"
    "    Axis: theta  Orientation Quantized(Periodic,Uniform)   [0 7 0.0 0.5]   [0 7]\n"
    "  End Dimensions\n"
    "  Context\n"
    "    source = camera1   # a comment\n"
    "  End Context\n"
    "End Layout\n"
    "Data (2 Records)\n"
    "  10  0.25  0\n"
    "  20  0.75  7\n"
    "End Data\n";

#endif
