// The game's entry: parses the command line, sets up the engine and its
// services, registers the scenes and runs the frame loop.
#pragma once

namespace rf {

/// What the running program is (its --version): set by the build.
struct BuildInfo {
  const char* version = "";
  const char* commit = "";
};

/// Runs the game with the given command line; returns the process exit code.
int run_game(int argc, char** argv, const BuildInfo& build = {});

}  // namespace rf
