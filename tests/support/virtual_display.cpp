// Starts Xvfb on a free display number when the tests run without a display.
#include "virtual_display.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rf::test_display {
namespace {

// Process id of the running server, or 0 for none. ensure_display sets it only after the server's
// socket has appeared.
pid_t g_xvfb = 0;

// Runs at exit. The check above zero matters because kill with pid 0 would signal the whole
// process group.
void stop_xvfb() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = 0;
  }
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string find_xvfb() {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // Allowing start to equal the size covers a trailing colon: "/usr/bin:" ends with an empty
  // entry, which is skipped.
  while (start <= p.size()) {
    const std::size_t end = p.find(':', start);
    const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = dir + "/Xvfb";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace

bool ensure_display(std::string& why) {
  // Tested before DISPLAY, so it wins even where a display exists. Unset, empty and "0" leave the
  // window tests on.
  if (const char* off = std::getenv("RF_TESTS_WITHOUT_WINDOW"); off && *off && std::string(off) != "0") {
    why = "window tests are off (RF_TESTS_WITHOUT_WINDOW)";
    return false;
  }
  const char* d = std::getenv("DISPLAY");
  if (d && *d) return true;
  const std::string xvfb = find_xvfb();
  if (xvfb.empty()) {
    why = "no DISPLAY and no Xvfb installed";
    return false;
  }
  // Starting from the pid spreads parallel test programs over different numbers: pid 1234 begins
  // at 90 + 34 = 124.
  for (int n = 90 + static_cast<int>(getpid() % 100); n < 400; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (exists(socket) || exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    const std::string display = ":" + std::to_string(n);
    const pid_t pid = fork();
    if (pid == 0) {
      execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and buffered output the child
      // inherited from the test program.
      _exit(127);
    }
    if (pid < 0) break;
    // Polls for the socket up to 100 times, 50 ms apart, so about five seconds.
    for (int i = 0; i < 100 && !exists(socket); ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // died: number taken, try the next
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The socket could belong to another test's Xvfb that won the number: ours must still be running.
    if (exists(socket) && waitpid(pid, nullptr, WNOHANG) == 0) {
      g_xvfb = pid;
      std::atexit(stop_xvfb);
      // Later calls now return early at the DISPLAY check instead of starting a second server.
      setenv("DISPLAY", display.c_str(), 1);
      return true;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  why = "Xvfb could not be started";
  return false;
}

}  // namespace rf::test_display
