// Helpers of the quality tests: running the game binary as a child process
// and reading what it prints, and a scratch folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rf::quality {

/// The roadfire binary of this build.
std::string game_binary();

/// A fresh folder under the temporary folder, removed with its contents.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// A started child with its standard output on a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;  ///< read end of the child's standard output
};
/// Starts `args` (args[0] is the program); stderr goes to /dev/null when `quiet`.
Child spawn(const std::vector<std::string>& args, bool quiet = true);
/// Runs `args` to the end; returns its exit status (-1 when killed) and fills `out` with what it printed.
int run(const std::vector<std::string>& args, std::string& out);

/// A number from the environment, or `fallback`.
long env_number(const char* name, long fallback);

}  // namespace rf::quality
