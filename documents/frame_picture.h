// A frame as a picture: the current view drawn in memory as a PNG, exactly
// as a batch run draws it, without the canvas. Frames saved as PNG are made
// this way, so a long section costs no drawing on the X server and no
// rendering of documents afterwards.
#ifndef REDUDUV_DOCUMENTS_FRAME_PICTURE_H
#define REDUDUV_DOCUMENTS_FRAME_PICTURE_H

#include <cstdio>

// Writes the PNG of the current view into stream; the canvas stays as it
// was. The second argument is unused (the shape Write_Frame_File_With
// takes). False when the picture could not be made or written.
bool Write_View_Picture(FILE *stream, const void *);

#endif
