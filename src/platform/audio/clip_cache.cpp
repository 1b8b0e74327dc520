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
  std::string full = resolve(path);
  if (auto it = clips_.find(full); it != clips_.end()) return it->second;
  // Ogg clips are streamed: built scenes and first plays do not wait for
  // them, and headless runs, which never hear them, never decode them.
  ClipRef clip = open_clip_file(full, stream_from_seconds);
  clips_.emplace(full, clip);
  return clip;
}

void ClipCache::put(const std::string& name, ClipRef clip) { clips_[name] = std::move(clip); }

}  // namespace rf::audio
