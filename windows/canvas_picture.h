// The canvas's picture as the X server holds it, pixel for pixel, in RGB: a
// PNG "To File:" is what the canvas shows.
#ifndef REDUDUV_WINDOWS_CANVAS_PICTURE_H
#define REDUDUV_WINDOWS_CANVAS_PICTURE_H

#include "documents/png_file.h"

// Reads the retained picture of the main canvas. False without a canvas or
// when the server gave no image.
bool Read_Canvas_Picture(RgbPicture *picture);

#endif
