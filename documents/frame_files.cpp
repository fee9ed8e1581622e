#include "documents/frame_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_copy.h"
#include "base/file_replacement.h"

const char *Frame_File_Suffix(FrameFormat format) { return format == FRAMES_PNG ? ".png" : ".ps"; }

void Frame_File_Name(int k, char name[FRAME_FILE_NAME_SIZE], FrameFormat format) {
  std::snprintf(name, FRAME_FILE_NAME_SIZE, ".%04d%s", k, Frame_File_Suffix(format));
}

bool Is_Frame_File_Name(const char *name) {
  if (name[0] != '.') return false;
  for (int k = 1; k <= 4; k++)
    if (!std::isdigit(static_cast<unsigned char>(name[k]))) return false;
  return std::strcmp(name + 5, ".ps") == 0 || std::strcmp(name + 5, ".png") == 0;
}

int Remove_Frame_Files(const char *directory) {
  DIR *d = opendir(directory);
  if (!d) return -1;
  // The names are gathered first: deleting while the directory is read may
  // make the reading skip entries.
  std::vector<std::string> names;
  while (const dirent *entry = readdir(d))
    if (Is_Frame_File_Name(entry->d_name)) names.emplace_back(entry->d_name);
  // Deleted relative to the open directory, so a rename of the directory
  // meanwhile cannot turn the deletion elsewhere; without AT_REMOVEDIR a
  // directory of such a name stays.
  int removed = 0;
  for (const std::string &name : names)
    if (unlinkat(dirfd(d), name.c_str(), 0) == 0) removed++;
  closedir(d);
  return removed;
}

int Write_Frame_File_With(const char *name, bool (*write)(FILE *, const void *), const void *what) {
  File_Replacement frame;
  const bool written = frame.Open(name) && write(frame.stream(), what);
  // Without a commit the replacement removes its temporary file.
  return written && frame.Commit() ? 1 : 0;
}

namespace {

bool Copy_Document(FILE *stream, const void *document) {
  const int fd = *static_cast<const int *>(document);
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Copy_Whole_File(fd, stream);
}

}  // namespace

int Write_Frame_File(int document, const char *name) {
  return Write_Frame_File_With(name, Copy_Document, &document);
}
