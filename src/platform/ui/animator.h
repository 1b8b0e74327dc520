// Animators: a component that plays named clips on the objects of its
// subtree. A clip's tracks drive local position, scale and rotation (per
// axis), the alpha or colour of interface graphics, or the active flag; its
// events call a method by name on the animator's object (the engine's named
// messages) with an optional argument when the clip passes their time.
//
// A small state table picks the clip: a trigger starts the clip it is bound
// to (from any state or from one state); a clip that ends goes on to its
// `next` clip or stays on its last frame. A trigger that no transition takes
// stays set until one does or it is reset. The animator starts its default
// clip each time it is enabled. It runs in game time unless set to real time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/message.h"
#include "platform/core/object.h"
#include "platform/ui/animation_curve.h"

namespace rf {

enum class AnimProperty {
  position_x, position_y, position_z,
  scale_x, scale_y, scale_z,
  rotation_x, rotation_y, rotation_z,  ///< local Euler angles, degrees
  alpha,      ///< the CanvasGroup's alpha if the object has one, else every Graphic's colour alpha
  color_r, color_g, color_b,  ///< every Graphic's colour channel
  active,     ///< the object is active while the value is above 0.5
};

struct AnimTrack {
  std::string path;     ///< target: "" for the animator's object, else a child path "a/b"
  AnimProperty property = AnimProperty::position_x;
  AnimationCurve curve;
};

struct AnimEvent {
  float time = 0;        ///< seconds into the clip
  std::string function;  ///< message name answered by a component of the animator's object
  MessageArg arg;        ///< none, int, float or string
};

struct AnimationClip {
  std::string name;
  float length = 0;      ///< seconds; 0 takes the last key or event time
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;

  /// Adds a track; returns it for chaining keys.
  AnimTrack& track(std::string path, AnimProperty p, AnimationCurve c);
  AnimationClip& event(float time, std::string function, MessageArg arg = {});
  /// `length`, or the latest key or event time when it is 0.
  float duration() const;
};

enum class AnimatorTime { game, unscaled };

class Animator : public Component {
 public:
  AnimatorTime time_mode = AnimatorTime::game;
  float speed = 1.0f;

  /// Adds (or replaces) a clip; `next` is played when it ends ("" stays on its last frame).
  void add_clip(AnimationClip clip, std::string next = {});
  /// The clip started each time the animator is enabled ("" starts nothing).
  void set_default(std::string clip) { default_ = std::move(clip); }
  /// Trigger `trigger` starts clip `to`, from any state (`from` empty) or only from clip `from`.
  void add_transition(std::string trigger, std::string to, std::string from = {});

  /// Sets a trigger; it is taken at once when a transition matches the current state.
  void set_trigger(std::string_view trigger);
  void reset_trigger(std::string_view trigger);
  bool trigger_pending(std::string_view trigger) const;
  /// Starts a clip from `normalized_time` (0..1). False (and a logged problem) for an unknown clip.
  bool play(std::string_view clip, float normalized_time = 0.0f);
  /// Stops playing, leaving the objects as they are.
  void stop();

  /// The clip playing or held on its last frame ("" when none).
  const std::string& current() const;
  /// Seconds into the current clip.
  float time() const { return time_; }
  float normalized_time() const;
  /// The current clip ran to its end (and has no next clip).
  bool finished() const { return finished_; }
  bool has_clip(std::string_view name) const { return find(name) >= 0; }

  void on_enabled() override;
  void update() override;

 private:
  struct State {
    AnimationClip clip;
    std::string next;
    std::vector<Handle<GameObject>> targets;  // one per track, resolved on first use
    std::vector<bool> resolved;
  };
  struct Transition {
    std::string trigger, to, from;
  };
  int find(std::string_view name) const;
  void start(int state, float normalized_time);
  void take_triggers();
  void advance(float dt);
  void apply_pose(State& s, float t);
  /// Fires events with time in (from, to]; false when one of them changed the state or ended the animator.
  bool fire_events(int state, float from, float to);
  GameObject* target(State& s, std::size_t track);

  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<std::string> triggers_;
  std::string default_;
  int current_ = -1;
  float time_ = 0;
  bool fresh_ = false;     // started and not yet advanced: events at time 0 still due
  bool finished_ = false;
  std::uint64_t play_serial_ = 0;  // changes with every start, so events can see a state change
  std::unordered_set<std::string> unanswered_;  // event names already reported
};

}  // namespace rf
