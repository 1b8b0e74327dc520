// Services one subsystem calls that another provides: ads, analytics, links
// and sharing. Each engine carries one table; each entry stays empty until the
// runner installs it at start, so the race and the HUD run (and are tested)
// without them.
#pragma once

#include <functional>
#include <string>

#include "platform/core/handle.h"

namespace rf {

class Engine;
class GameObject;

struct GameHooks {
  // Ads.
  std::function<void()> show_banner;
  std::function<void()> hide_banner;
  /// The level bootstrap's hide: its custom banner (found by tag when unset) is silenced first.
  std::function<void(const GameObject& caller, Handle<GameObject>& banner_script)> hide_banner_silencing;
  std::function<void()> show_ad_with_date_checker;
  std::function<void(const std::string& network)> show_ad_without_date_checker;
  std::function<void(const std::string& network, int untill_which_level)> show_ad_network_specific;
  // Analytics.
  std::function<void()> revive_event;
  std::function<void(int level)> level_complete_event;
  // Links and sharing.
  std::function<void(const std::string& which)> open_link;  ///< "rate", "more_games", "privacy"
  std::function<void()> share_game;
  // Menus: refresh every coin and item counter of the scene.
  std::function<void(class Engine&)> refresh_counters;
  // Rewarded video: whether one is ready (the revive offer picks its content).
  std::function<bool()> rewarded_video_ready;
};

/// The hooks of `engine` (an empty table until the runner, or a test, installs them).
GameHooks& game_hooks(Engine& engine);

}  // namespace rf
