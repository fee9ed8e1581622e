// Frame files: the exported frames of a marked section, one EPS document per
// frame in the current directory, named ".<nnnn>.ps" after its frame number
// (hidden, so that they do not clutter a listing).
#ifndef REDUDUV_RECORD_FRAME_FILES_H
#define REDUDUV_RECORD_FRAME_FILES_H

enum { FRAME_FILE_NAME_SIZE = 16 };

// ".%04d.ps" of frame k: ".0001.ps" ... ".0499.ps".
void Frame_File_Name(int k, char name[FRAME_FILE_NAME_SIZE]);

// True for exactly a dot, four digits and ".ps".
bool Is_Frame_File_Name(const char *name);

// Writes the whole document open at descriptor document (the temporary
// document, read from its first byte whatever the descriptor's position) as
// the frame file name: into a new temporary file beside it, renamed to the name
// once complete (config/file_replacement.h). A link planted at the name is
// replaced, never written through; a folder, device or FIFO there makes the
// write fail. Returns 1 on success; 0 when anything failed, with nothing of
// this write left behind and whatever had the name as it was.
int Write_Frame_File(int document, const char *name);

// Deletes every file in directory whose name is a frame file name, without
// a shell; what cannot be deleted (a directory of such a name, a file of
// someone else) stays. Returns how many were deleted, -1 when the directory
// cannot be read.
int Remove_Frame_Files(const char *directory);

#endif
