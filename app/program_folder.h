// The folder of the running executable, and its place on the command search
// path: helper programs installed beside reduduv (the movie converter
// wrapper) are found by the commands the viewer runs, in the build tree as
// after installation, without the user editing PATH.
#ifndef REDUDUV_APP_PROGRAM_FOLDER_H
#define REDUDUV_APP_PROGRAM_FOLDER_H

#include <string>

// The folder that holds the running executable; empty when it is unknown.
std::string Program_Folder();

// The search path value with folder appended as its last entry. The user's
// own entries keep priority; a folder already on the path, an empty folder
// and one that cannot be a path entry (it holds a ':') leave the value as it
// is; an unset (null) or empty path becomes just the folder.
std::string Path_With_Folder(const char *path, const std::string &folder);

// Appends Program_Folder() to the PATH environment variable.
void Add_Program_Folder_To_Path();

#endif
