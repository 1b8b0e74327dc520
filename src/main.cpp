#include <csignal>

#include "build_info.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  // Past a file-size limit the kernel kills the writer with SIGXFSZ; ignored,
  // the write fails with an error instead and the game keeps the values it
  // could not save, says so, and goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  return rf::run_game(argc, argv, {ROADFIRE_VERSION, ROADFIRE_COMMIT});
}
