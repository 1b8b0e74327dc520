// The player bot (--autoplay). It acts only through what a player has: it
// presses widgets (found by name or label) at a human pace, at most one press
// every 0.4 s of real time, and drives with the active control layout's
// on-screen inputs, never by moving a body. Its plan: agree to consent; from
// the menu open the car selection, equip the car on show, go to the level
// panel and start the next unlocked level; in a race start the countdown,
// drive the level's route, and at the end press next (after a win) or
// restart (after a loss); at a revive offer pay 500 coins when it has them,
// else watch the video when one is offered, else let the countdown run out.
// Full-screen ads are closed as soon as their close button shows. In crash mode it first drives into the
// nearest fail zone once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace rf {

class InGameGUI;
namespace vehicle {
class AiDriver;
}
namespace ui {
class Button;
}

class Autopilot {
 public:
  Autopilot(Engine& engine, bool crash_first, std::optional<int> levels_to_win);
  ~Autopilot();

  /// Looks at the screen and acts, before the frame runs.
  void before_frame(double real_seconds);
  /// Done with its plan (the levels asked for are won, or a race-only run ended).
  bool finished() const { return finished_; }
  nlohmann::json report() const;

 private:
  bool press(std::string_view name_or_label);
  bool press(ui::Button& button, std::string_view what);
  /// Full-screen ads: closes an interstitial once it can be closed and lets a
  /// rewarded video play to its end. True while one has the screen.
  bool close_ads();
  /// The menu: the car selection (equip the car on show), the level panel, the next unlocked level.
  void menu_step();
  /// Closes the prompts that open over the level end (rate, share, doubled coins). True when one was closed.
  bool close_race_prompts(InGameGUI& gui);
  void drive(GameObject& car, float dt);
  void release_controls();
  void hold(int pointer, GameObject* widget, bool on);

  Engine& engine_;
  bool crash_first_;
  bool crashed_ = false;
  std::optional<int> levels_to_win_;
  bool finished_ = false;
  double real_ = 0.0;
  double last_press_ = -10.0;
  double race_end_seen_ = -1.0;
  double last_strike_ = -100.0;
  int wins_ = 0, losses_ = 0, revives_paid_ = 0;
  std::vector<std::string> actions_;
  std::uint64_t car_id_ = 0;
  std::unique_ptr<vehicle::AiDriver> brain_;
  std::vector<int> held_;  // pointers held down
  float steer_estimate_ = 0.0f;
  std::string scene_ = "";
  bool race_scene_only_ = false;
  bool saw_menu_ = false;
  std::size_t scenes_seen_ = 0;  // scene activations so far (a reload keeps the name)
  std::vector<std::pair<std::string, double>> missed_;  // buttons not found, and when they were looked for
};

}  // namespace rf
