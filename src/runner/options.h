// The command line of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/store.h"

namespace rf {

struct PrefArg {
  std::string key;
  prefs::Value value;
};

struct Options {
  bool headless = false;
  bool dev = false;
  std::string data_dir;          ///< empty: the XDG data folder
  std::string scene;             ///< empty: the start-up scene
  std::optional<int> level;      ///< sets GameManager.level_no first
  std::uint64_t seed = 1;
  std::vector<PrefArg> prefs;    ///< written before the first frame
  std::optional<long> frames;    ///< stop after this many frames
  std::optional<double> seconds; ///< stop after this much loop real time
  std::string report;            ///< "-" for standard output
  bool help = false;
};

/// Parses argv. On a bad argument returns nullopt and sets `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

/// The flags, one per line, for --help and the README.
const char* usage_text();

}  // namespace rf
