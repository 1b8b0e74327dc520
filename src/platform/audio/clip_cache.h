// Clips by path, each file decoded once per run (long ones as they play). Paths are taken relative to
// the asset root unless absolute; a file that fails to load is remembered as
// failed so the problem is logged once, not on every request.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/audio/clip.h"

namespace rf::audio {

class ClipCache {
 public:
  explicit ClipCache(std::filesystem::path root = {}) : root_(std::move(root)) {}

  /// Ogg clips at least this long (seconds) are streamed rather than decoded
  /// on load: all of them. Setting up the decoder is most of the cost of a
  /// short clip, and a clip played for the first time in the middle of a race
  /// would stall that frame; streamed, it is set up when it is first mixed,
  /// and never in a headless run, which mixes nothing.
  static constexpr double stream_from_seconds = 0.0;

  /// The clip at `path` (decoded on first request); null when it cannot be loaded.
  ClipRef load(const std::string& path);
  /// Adds a clip made in code under a name that `load` then returns.
  void put(const std::string& name, ClipRef clip);
  /// Forgets every clip; voices still playing keep theirs alive.
  void clear() {
    clips_.clear();
    asked_.clear();
  }

  /// Number of names held, failed loads included.
  std::size_t size() const { return clips_.size(); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::string resolve(const std::string& path) const;

  std::filesystem::path root_;
  std::unordered_map<std::string, ClipRef> clips_;
  std::unordered_map<std::string, ClipRef> asked_;  // names as asked for, once resolved
};

}  // namespace rf::audio
