// One run of the game with every service in place: the engine, input, the
// interface's event system, the window (or none), the renderer (GL or null),
// physics, the interface drawing, audio (sound card, null or recording) and
// the scenes. The runner drives it from the command line; tests drive it
// frame by frame, headless, exactly as the game runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/ads_settings.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/render/auto_render_scale.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_renderer.h"
#include "runner/autopilot.h"
#include "runner/key_script.h"

namespace rf {

struct RunConfig {
  bool window = false;    ///< open a window (GL renderer, sound card); else headless
  bool development = false;
  std::string record;     ///< WAV file of the mixed sound ("" for none)
  /// Ads, cross-promotion, analytics and sharing (the game's own services;
  /// off in most tests so nothing but the game is on screen).
  bool ads = false;
  std::string data_dir;   ///< the player's data folder (consent answer, analytics queue)
  /// The player's preference store the run's engine carries (null: an empty one in memory).
  std::shared_ptr<prefs::Store> prefs;
  bool network = true;    ///< ads may reach the network (false: nothing leaves the machine)
  /// The ads and cross-promotion settings the run's engine carries (the built-in defaults unless loaded).
  promo::Settings ads_settings;
  /// Called after each step of setting the run up ("window", "renderer",
  /// "interface", "audio", "scenes"); the start-up benchmark times them.
  std::function<void(const char*)> on_step;
  int window_width = 1280, window_height = 720;  ///< the window's size in screen units
  std::uint64_t seed = 1;  ///< the seed of the engine's random source (--seed)
};

class GameRun {
 public:
  explicit GameRun(const RunConfig& config = {});
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  Engine& engine() { return engine_; }
  Input& input() { return input_; }
  RenderSystem& render() { return *render_; }
  PhysicsSystem& physics() { return *physics_; }
  audio::AudioSystem& audio() { return *audio_; }
  render::Window* window() { return window_.get(); }
  Autopilot* autopilot() { return bot_.get(); }
  /// Plays a keyboard timeline into the input from now on (--keys).
  void set_key_script(KeyScript script);
  KeyScript* key_script() { return keys_.get(); }

  /// Builds the first scene; false for an unknown name.
  bool start(const std::string& scene);
  /// Lets the player bot play from now on.
  void enable_autopilot(bool crash_first = false, std::optional<int> levels_to_win = std::nullopt);
  /// Takes the player bot off the controls.
  void disable_autopilot() { bot_.reset(); }

  /// One frame of `real_seconds` (1/60 headless): input, interface events, the
  /// engine's frame, sound. In a window it also polls events and shows the frame.
  void frame(double real_seconds = 1.0 / 60.0);
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// Headless frames until `s` seconds of real time have passed (or `until` holds).
  void seconds(double s);
  /// CPU milliseconds the last frame took (input, events, engine, sound).
  double last_frame_ms() const { return last_ms_; }

  /// From now on, while the player has chosen no render scale, the 3D scene's
  /// resolution follows the frame times given to `frame_shown` (the paced
  /// windowed loop gives them; a run driven frame by frame keeps its scale).
  void enable_auto_render_scale();
  /// The last frame's time from its start to its picture shown.
  void frame_shown(double frame_ms);
  /// Null unless enabled, and while the player's own render scale holds it off.
  const render::AutoRenderScale* auto_render_scale() const { return scale_chosen_ ? nullptr : auto_scale_.get(); }

 private:
  Engine engine_;  // first made, last gone
  Input input_;
  ui::EventSystem events_;
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<ui::UiRenderer> ui_;
  std::unique_ptr<audio::AudioSystem> audio_;
  std::unique_ptr<Autopilot> bot_;
  std::unique_ptr<KeyScript> keys_;
  std::unique_ptr<render::AutoRenderScale> auto_scale_;
  bool scene_changed_ = false;
  bool scale_chosen_ = false;  // the player stored a render scale (read each frame)
  bool paused_for_focus_ = false;
  bool ads_ = false;
  double last_ms_ = 0.0;
};

}  // namespace rf
