#include "app/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// "/opt/x/" and "/opt/x" name the same folder.
std::string Without_Trailing_Slashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool Path_Has_Entry(const std::string &path, const std::string &folder) {
  const std::string wanted = Without_Trailing_Slashes(folder);
  std::string::size_type start = 0;
  while (true) {
    std::string::size_type end = path.find(':', start);
    std::string entry =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!entry.empty() && Without_Trailing_Slashes(entry) == wanted) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

std::string Program_Folder() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute()) return "";
  return executable.parent_path().string();
}

std::string Path_With_Folder(const char *path, const std::string &folder) {
  if (folder.empty() || folder.find(':') != std::string::npos) return path ? path : "";
  // An empty path (or an empty entry) would mean the current directory to
  // some shells: never leave one behind.
  if (!path || !*path) return folder;
  if (Path_Has_Entry(path, folder)) return path;
  // A trailing ':' (the current directory) stays an entry of its own.
  return std::string(path) + ":" + folder;
}

void Add_Program_Folder_To_Path() {
  const char *path = std::getenv("PATH");
  std::string extended = Path_With_Folder(path, Program_Folder());
  if (extended.empty() || (path && extended == path)) return;
  setenv("PATH", extended.c_str(), 1);
}
