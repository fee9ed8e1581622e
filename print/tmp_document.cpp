#include "print/tmp_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "print/document.h"
#include "print/eps.h"
#include "shell/mmi.h"

const char TMP_PRINT_FILE_PATH[] = "/tmp/hqm_tmp_print_file.ps";

namespace {

// Opens a new file at path for writing. The path lies in a directory that
// everyone can write to, so whatever is there (a link planted by someone to
// make us overwrite their victim, an old document) is removed first and the
// file is created afresh: O_EXCL refuses anything that appeared in between,
// O_NOFOLLOW any link. Returns null when no new file could be made (someone
// else's file that we may not remove, say).
FILE *Open_Fresh_File(const char *path) {
  // What cannot be removed stays and makes the exclusive open fail.
  unlink(path);
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    unlink(path);
    return nullptr;
  }
  Use_Document_Buffer(f);
  return f;
}

}  // namespace

int Create_Tmp_Print_File() {
  std::snprintf(print_info.tmp_file_name, sizeof print_info.tmp_file_name, "%s",
                TMP_PRINT_FILE_PATH);
  FILE *document = Open_Fresh_File(print_info.tmp_file_name);
  if (!document) return 0;
  bool written = Write_Document(document, Update_Display);
  // A document cut short (a full /tmp) must not be printed as if whole.
  if (std::fclose(document) != 0) written = false;
  if (!written) {
    unlink(print_info.tmp_file_name);
    return 0;
  }
  return 1;
}
