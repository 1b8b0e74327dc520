// Path-keyed clip cache.
#include "platform/audio/clip_cache.h"

namespace rf::audio {

std::string ClipCache::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute() || root_.empty()) return p.lexically_normal().string();
  return (root_ / p).lexically_normal().string();
}

ClipRef ClipCache::load(const std::string& path) {
  if (auto named = clips_.find(path); named != clips_.end()) return named->second;
  // Sources hand their clip's name over every time they are set up (a car's
  // sounds every frame): building the full path each time cost more than the
  // mixing, so a name once resolved is kept.
  if (auto asked = asked_.find(path); asked != asked_.end()) return asked->second;
  std::string full = resolve(path);
  ClipRef clip;
  if (auto it = clips_.find(full); it != clips_.end()) {
    clip = it->second;
  } else {
    // Ogg clips are streamed: built scenes and first plays do not wait for
    // them, and headless runs, which never hear them, never decode them.
    clip = open_clip_file(full, stream_from_seconds);
    clips_.emplace(full, clip);
  }
  asked_.emplace(path, clip);
  return clip;
}

void ClipCache::put(const std::string& name, ClipRef clip) { clips_[name] = std::move(clip); }

}  // namespace rf::audio
