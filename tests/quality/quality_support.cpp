/*
 * Starts child processes with their output on a pipe, and provides the scratch folder and
 * environment numbers that tests need. spawn() hands over the process id and the pipe's read end,
 * and its caller must close the one and wait for the other. run() does this itself, collecting the
 * output on the way.
 */
#include "quality_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

extern char** environ;

namespace rf::quality {

std::string game_binary() {
#ifdef RF_GAME_BINARY
  return RF_GAME_BINARY;
#else
  return "roadfire";
#endif
}

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "roadfire-quality-XXXXXX").string();
  if (char* p = mkdtemp(tmpl.data())) path_ = p;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

Child spawn(const std::vector<std::string>& args, bool quiet) {
  Child c;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return c;
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The duplicate on descriptor 1 loses the close-on-exec flag, so the child keeps only that copy
  // of the pipe.
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  if (quiet) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // While the parent held this end open, reading would never reach the end of the output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    c.pid = -1;
    return c;
  }
  c.out = fds[0];
  return c;
}

int run(const std::vector<std::string>& args, std::string& out) {
  Child c = spawn(args);
  if (c.pid < 0) return -2;
  char buf[4096];
  // Reading comes before waiting, because a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(c.out);
  int status = 0;
  waitpid(c.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end && *end == '\0' ? n : fallback;
}

}  // namespace rf::quality
