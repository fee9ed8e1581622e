#include "documents/command_runner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

extern char **environ;

namespace {

// Turns a wait status into the shell's convention for exit codes.
int Exit_Code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return COMMAND_NOT_STARTED;
}

}  // namespace

int Run_Program(const char *const argv[]) {
  pid_t pid;
  // posix_spawnp takes the argument vector as char *const[] for historical
  // reasons; it does not modify the strings.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0)
    return COMMAND_NOT_STARTED;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return COMMAND_NOT_STARTED;
  }
  return Exit_Code(status);
}

bool Shell_Finds_Command(const char *name) {
  // The name goes to the shell single-quoted, as one word.
  if (!name || !*name || std::strchr(name, '\'')) return false;
  const std::string lookup = "command -v '" + std::string(name) + "' >/dev/null 2>&1";
  return Run_Shell_Command(lookup.c_str()) == 0;
}

int Run_Shell_Command(const char *command) {
  const int status = std::system(command);
  if (status == -1) return COMMAND_NOT_STARTED;
  return Exit_Code(status);
}

int Run_Shell_Command_Watched(const char *command, void (*while_running)(void *), void *data) {
  const char *const argv[] = {"sh", "-c", command, nullptr};
  pid_t pid;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0)
    return COMMAND_NOT_STARTED;
  int status;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return Exit_Code(status);
    if (ended < 0 && errno != EINTR) return COMMAND_NOT_STARTED;
    if (ended == 0) while_running(data);
  }
}
