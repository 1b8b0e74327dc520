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
  bool summary = false;          ///< print a few lines on the last race before the report
  std::string screenshot;        ///< PNG of the window after the last frame
  std::string record;            ///< WAV of the mixed sound of the run
  bool autoplay = false;         ///< the player bot plays
  std::string autoplay_mode;     ///< "" or "crash" (drives into a fail zone once)
  std::optional<int> autoplay_levels;  ///< stop after this many won levels
  std::string keys;              ///< a keyboard timeline to play (--keys)
  std::string bench;             ///< "" or a benchmark mode (race, physics, startup)
  int cars = 1;                  ///< computer cars in a benchmark race
  bool check_levels = false;     ///< load, build and race every level, print a line each
  std::string settings;          ///< a settings file over assets/config/settings.json
  bool analytics_dump = false;   ///< print the analytics queue and stop
  std::string gallery;           ///< folder for the screen gallery ("" for none)
  int window_width = 1280;       ///< window size for --gallery (--size WxH)
  int window_height = 720;
  bool help = false;
  bool version = false;          ///< print the version and the commit and stop
};

/// Parses argv. On a bad argument returns nullopt and sets `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

/// The flags, one per line, for --help and the README.
const char* usage_text();

}  // namespace rf
