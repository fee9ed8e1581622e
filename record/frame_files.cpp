#include "record/frame_files.h"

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

void Frame_File_Name(int k, char name[FRAME_FILE_NAME_SIZE]) {
  std::snprintf(name, FRAME_FILE_NAME_SIZE, ".%04d.ps", k);
}

bool Is_Frame_File_Name(const char *name) {
  if (std::strlen(name) != 8 || name[0] != '.') return false;
  for (int k = 1; k <= 4; k++)
    if (!std::isdigit(static_cast<unsigned char>(name[k]))) return false;
  return std::strcmp(name + 5, ".ps") == 0;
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

int Write_Frame_File(int document, const char *name) {
  struct stat st;
  File_Replacement frame;
  const bool copied = fstat(document, &st) == 0 && S_ISREG(st.st_mode) && frame.Open(name) &&
                      Copy_Whole_File(document, frame.stream());
  // Without a commit the replacement removes its temporary file.
  return copied && frame.Commit() ? 1 : 0;
}
