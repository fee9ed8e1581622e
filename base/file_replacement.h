// Writing a file that replaces whatever regular file has its name, as the
// configuration files and the frame files are written: the new content goes
// into a fresh temporary file in the same folder, which is renamed to the
// name only once it is complete. So a failed write (a full disk) leaves the
// earlier file as it was and nothing half-written behind; a symbolic link
// planted at the name (in a folder others may write to) is replaced, never
// written through; and nothing but a regular file or a link to one (or to
// nothing) is ever replaced: a device, a FIFO or a folder at the name, or a
// link to one (/dev/stdout), is refused untouched.
#ifndef REDUDUV_BASE_FILE_REPLACEMENT_H
#define REDUDUV_BASE_FILE_REPLACEMENT_H

#include <cstdio>
#include <string>

class File_Replacement {
 public:
  File_Replacement() = default;
  ~File_Replacement() { Abandon(); }
  File_Replacement(const File_Replacement &) = delete;
  File_Replacement &operator=(const File_Replacement &) = delete;

  // Makes the temporary file for path and opens it for writing. False, with
  // errno set, when path names (or links to) something other than a regular
  // file (EISDIR for a folder, EINVAL for anything else), a regular file we
  // may not write (EACCES), or when no temporary file can be made in its
  // folder. A new file gets the usual permissions (0666 less the umask),
  // one that replaces a regular file that file's permissions.
  bool Open(const char *path);

  // The stream to write to; null unless open.
  FILE *stream() const { return stream_; }

  // Closes the stream and renames the temporary file to the path. False when
  // any write, the close or the rename failed: the temporary file is then
  // removed and whatever had the name is untouched.
  bool Commit();

  // Closes and removes the temporary file, if any.
  void Abandon();

 private:
  FILE *stream_ = nullptr;
  std::string path_, temporary_;
};

#endif
