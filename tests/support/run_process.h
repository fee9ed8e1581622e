// Runs the real reduduv binary (or any program) and captures what it said.
#ifndef REDUDUV_TESTS_SUPPORT_RUN_PROCESS_H
#define REDUDUV_TESTS_SUPPORT_RUN_PROCESS_H

#include <string>
#include <vector>

struct ProcessResult {
  int status;       // exit status (0-255), or -1 when killed by a signal
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs program with args in directory cwd (empty: the current one), feeding
// stdin_text on standard input (closed when stdin_closed is set).
ProcessResult Run_Process(const std::string &program, const std::vector<std::string> &args,
                          const std::string &stdin_text = "", const std::string &cwd = "",
                          bool stdin_closed = false);

ProcessResult Run_Reduduv(const std::vector<std::string> &args, const std::string &stdin_text = "",
                          const std::string &cwd = "");

std::string Read_File(const std::string &path);
void Write_File(const std::string &path, const std::string &text);

// Whether anything (a file, a folder, a dangling link) has that name.
bool Exists(const std::string &path);

inline bool Ends_With(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A fresh empty directory under the system's temporary folder, removed with
// its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

#endif
