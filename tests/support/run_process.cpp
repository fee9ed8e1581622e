/*
 * Runs a program as a child process whose standard streams are files in a temporary directory,
 * then returns its exit status and the text of those files. Because they are files and not pipes,
 * the parent can wait first and read afterwards without either side blocking on a full pipe. The
 * directory goes when the call returns.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string Temp_File_Path(const std::string &dir, const char *name) { return dir + "/" + name; }

}  // namespace

// A file that cannot be opened gives the same empty text as an empty one.
std::string Read_File(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write_File(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "reduduv-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ProcessResult Run_Process(const std::string &program, const std::vector<std::string> &args,
                          const std::string &stdin_text, const std::string &cwd,
                          bool stdin_closed) {
  TempDir io;
  const std::string in_path = Temp_File_Path(io.path(), "stdin");
  const std::string out_path = Temp_File_Path(io.path(), "stdout");
  const std::string err_path = Temp_File_Path(io.path(), "stderr");
  Write_File(in_path, stdin_text);

  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    // _exit skips the atexit handlers and stdio buffers inherited from the parent.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (stdin_closed) {
      close(0);
    } else {
      int in = open(in_path.c_str(), O_RDONLY);
      dup2(in, 0);
      close(in);
    }
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    // With stdin closed, out was given descriptor 0, so this also closes standard input again for
    // the program.
    close(out);
    close(err);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails.
    _exit(127);
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  ProcessResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = Read_File(out_path);
  result.err = Read_File(err_path);
  return result;
}

ProcessResult Run_Reduduv(const std::vector<std::string> &args, const std::string &stdin_text,
                          const std::string &cwd) {
  return Run_Process(REDUDUV_BINARY, args, stdin_text, cwd);
}

bool Exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
