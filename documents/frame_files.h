// Frame files: the exported frames of a marked section, one file per frame
// in the current directory, named ".<nnnn>.ps" (an EPS document) or
// ".<nnnn>.png" (a picture) after its frame number (hidden, so that they do
// not clutter a listing).
#ifndef REDUDUV_DOCUMENTS_FRAME_FILES_H
#define REDUDUV_DOCUMENTS_FRAME_FILES_H

#include <cstdio>

enum { FRAME_FILE_NAME_SIZE = 16 };

// What the frames are saved as: the record window's "Frames as: ".
enum FrameFormat { FRAMES_EPS = 0, FRAMES_PNG = 1 };

// ".ps" or ".png".
const char *Frame_File_Suffix(FrameFormat format);

// ".%04d.ps" of frame k: ".0001.ps" ... ".0499.ps"; ".%04d.png" for PNG.
void Frame_File_Name(int k, char name[FRAME_FILE_NAME_SIZE], FrameFormat format = FRAMES_EPS);

// True for exactly a dot, four digits and ".ps" or ".png".
bool Is_Frame_File_Name(const char *name);

// Writes the whole document open at descriptor document (the temporary
// document, read from its first byte whatever the descriptor's position) as
// the frame file name: into a new temporary file beside it, renamed to the name
// once complete (base/file_replacement.h). A link planted at the name is
// replaced, never written through; a folder, device or FIFO there makes the
// write fail. Returns 1 on success; 0 when anything failed, with nothing of
// this write left behind and whatever had the name as it was.
int Write_Frame_File(int document, const char *name);

// Writes the frame file name as Write_Frame_File does, its content made by
// write(stream, what) (a picture drawn in memory), which returns false when
// it failed.
int Write_Frame_File_With(const char *name, bool (*write)(FILE *, const void *), const void *what);

// Deletes every file in directory whose name is a frame file name (of
// either format), without a shell; what cannot be deleted (a directory of
// such a name, a file of someone else) stays. Returns how many were deleted,
// -1 when the directory cannot be read.
int Remove_Frame_Files(const char *directory);

#endif
