// Scenes: named builders that create a scene's objects. Loading is synchronous
// or asynchronous with activation held; the new scene replaces the current
// one at the end of a frame and objects kept across loads stay.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rf {

class Engine;

using SceneBuilder = std::function<void(Engine&)>;

/// An asynchronous scene load as the caller sees it.
struct SceneLoad {
  std::string scene;
  float progress = 0.0f;          ///< 0..0.9 while held, 1 when done
  bool allow_activation = true;   ///< false holds the load at 0.9
  bool done = false;
};

class SceneManager {
 public:
  void add(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }
  bool has(const std::string& name) const { return builders_.count(name) != 0; }

  /// Replaces the current scene at the end of this frame. False for an unknown name.
  bool load(const std::string& name);
  /// Starts an asynchronous load; null for an unknown name.
  std::shared_ptr<SceneLoad> load_async(const std::string& name);

  /// Name of the active scene ("" before the first).
  const std::string& active() const { return active_; }
  /// Every scene activated so far, in order.
  const std::vector<std::string>& history() const { return history_; }

 private:
  friend class Engine;
  std::map<std::string, SceneBuilder> builders_;
  std::string active_;
  std::vector<std::string> history_;
  std::string pending_;  // sync switch at frame end
  std::shared_ptr<SceneLoad> async_;
  bool async_activate_ = false;
};

}  // namespace rf
