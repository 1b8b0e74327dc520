// Animator playback: the state table, pose application and clip events.
#include "platform/ui/animator.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"

namespace rf {

// Plays keyframed clips on an object and the children its tracks name by path, one clip at a time.
// Each update takes pending triggers, which may switch clips, then advances the time, writes the
// pose and sends the clip's events by name. Handlers and pose changes can switch clips or disable
// the object in the middle of this, so advance and fire_events recheck the active state and
// compare play_serial_, raised by each start or stop, with the value they began with. States are
// referred to by index, because adding a clip can move the list.
AnimTrack& AnimationClip::track(std::string path, AnimProperty p, AnimationCurve c) {
  tracks.push_back({std::move(path), p, std::move(c)});
  return tracks.back();
}

AnimationClip& AnimationClip::event(float time, std::string function, MessageArg arg) {
  events.push_back({time, std::move(function), std::move(arg)});
  return *this;
}

float AnimationClip::duration() const {
  // A positive length wins even when tracks or events run past it; otherwise the latest key or
  // event sets the end.
  if (length > 0.0f) return length;
  float d = 0.0f;
  for (auto& t : tracks) d = std::max(d, t.curve.end_time());
  for (auto& e : events) d = std::max(d, e.time);
  return d;
}

void Animator::add_clip(AnimationClip clip, std::string next) {
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  State s;
  // The track count is read before the clip is moved out below; afterwards clip.tracks could not
  // be relied on.
  s.targets.resize(clip.tracks.size());
  s.resolved.assign(clip.tracks.size(), false);
  s.clip = std::move(clip);
  s.next = std::move(next);
  int i = find(s.clip.name);
  if (i >= 0) {
    states_[std::size_t(i)] = std::move(s);
    // Replacing the clip now playing counts as a switch, so an advance under way stops instead of
    // going on with old data.
    if (current_ == i) ++play_serial_;
  } else {
    states_.push_back(std::move(s));
  }
}

void Animator::add_transition(std::string trigger, std::string to, std::string from) {
  transitions_.push_back({std::move(trigger), std::move(to), std::move(from)});
}

int Animator::find(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].clip.name == name) return int(i);
  return -1;
}

const std::string& Animator::current() const {
  static const std::string none;
  return current_ >= 0 ? states_[std::size_t(current_)].clip.name : none;
}

float Animator::normalized_time() const {
  if (current_ < 0) return 0.0f;
  float d = states_[std::size_t(current_)].clip.duration();
  return d > 0.0f ? time_ / d : 1.0f;
}

void Animator::set_trigger(std::string_view trigger) {
  // A trigger is held once however often it is set, and waits until a transition takes it, it is
  // reset or the animator is enabled again.
  if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) triggers_.emplace_back(trigger);
  if (is_active_and_enabled()) take_triggers();
}

void Animator::reset_trigger(std::string_view trigger) { std::erase(triggers_, trigger); }

bool Animator::trigger_pending(std::string_view trigger) const {
  return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

bool Animator::play(std::string_view clip, float normalized_time) {
  int i = find(clip);
  if (i < 0) {
    log::problem("animator on \"" + object().name() + "\": no clip \"" + std::string(clip) + "\"");
    return false;
  }
  start(i, normalized_time);
  return true;
}

void Animator::stop() {
  current_ = -1;
  time_ = 0;
  finished_ = false;
  ++play_serial_;
}

void Animator::on_enabled() {
  triggers_.clear();
  current_ = -1;
  finished_ = false;
  if (!default_.empty()) play(default_);
}

void Animator::update() {
  const Time& t = engine().time();
  float dt = time_mode == AnimatorTime::game ? t.delta : t.unscaled_delta;
  // Comes before the early return so that a trigger can start a clip when nothing is playing or
  // the last one has finished.
  take_triggers();
  if (current_ < 0 || finished_) return;
  advance(dt * speed);
}

void Animator::take_triggers() {
  const std::string& cur = current();
  for (auto trig = triggers_.begin(); trig != triggers_.end(); ++trig) {
    for (const Transition& tr : transitions_) {
      // An empty from matches any state, including none; a trigger with no matching transition
      // stays pending.
      if (tr.trigger != *trig || (!tr.from.empty() && tr.from != cur)) continue;
      int to = find(tr.to);
      if (to < 0) {
        log::problem("animator on \"" + object().name() + "\": trigger \"" + tr.trigger + "\" leads to no clip \"" +
                     tr.to + "\"");
        continue;
      }
      // Erasing invalidates trig, so the search ends here; one call starts at most one clip, and
      // other triggers wait for the next.
      triggers_.erase(trig);
      start(to, 0.0f);
      return;
    }
  }
}

void Animator::start(int state, float normalized_time) {
  current_ = state;
  State& s = states_[std::size_t(state)];
  time_ = std::clamp(normalized_time, 0.0f, 1.0f) * s.clip.duration();
  fresh_ = time_ == 0.0f;
  finished_ = false;
  ++play_serial_;
  apply_pose(s, time_);
}

void Animator::advance(float dt) {
  // A negative speed holds the clip still rather than playing it backwards.
  if (dt < 0.0f) dt = 0.0f;
  const int cur = current_;
  const std::uint64_t serial = play_serial_;
  State& s = states_[std::size_t(cur)];
  const float len = s.clip.duration();
  // Events fire when from < time <= to, so -1 lets those at 0 through on the first step.
  float from = fresh_ ? -1.0f : time_;
  fresh_ = false;
  float to = time_ + dt;

  if (s.clip.loop && len > 0.0f) {
    // With length 1, time 0.8 and dt 0.5, events up to 1 fire first, then to becomes 0.3 and the
    // new lap's events up to 0.3 follow.
    while (to > len) {
      if (!fire_events(cur, from, len)) return;
      to -= len;
      from = -1.0f;  // the events at 0 are due again on each lap
    }
    time_ = to;
    apply_pose(states_[std::size_t(cur)], time_);
    if (!alive() || !is_active_and_enabled() || play_serial_ != serial) return;
    fire_events(cur, from, to);
    return;
  }

  // A looping clip of zero length also comes here and ends on its first step.
  const bool ends = to >= len;
  if (ends) to = len;
  time_ = to;
  apply_pose(s, time_);
  if (!alive() || !is_active_and_enabled() || play_serial_ != serial) return;
  if (!fire_events(cur, from, to)) return;
  if (!ends) return;
  // Read through the index, since a handler may have added clips and left s dangling.
  const std::string next = states_[std::size_t(cur)].next;
  if (!next.empty() && find(next) >= 0) {
    start(find(next), 0.0f);
  } else {
    if (!next.empty())
      log::problem("animator on \"" + object().name() + "\": clip \"" + current() + "\" goes on to no clip \"" +
                   next + "\"");
    // current_ is kept, so the last pose holds and transitions from this clip still match.
    finished_ = true;
  }
}

bool Animator::fire_events(int state, float from, float to) {
  const std::uint64_t serial = play_serial_;
  // Copied: a handler may add clips, which moves the state list.
  const std::vector<AnimEvent> events = states_[std::size_t(state)].clip.events;
  for (const AnimEvent& e : events) {
    if (e.time <= from || e.time > to) continue;
    GameObject* self = &object();
    bool answered = engine().send_by_name(self, e.function, e.arg);
    // insert succeeds only the first time, so a missing receiver is logged once per function name.
    if (!answered && unanswered_.insert(e.function).second)
      log::problem("animator on \"" + self->name() + "\": event \"" + e.function + "\" has no receiver");
    if (!alive() || !is_active_and_enabled() || play_serial_ != serial) return false;
  }
  return true;
}

GameObject* Animator::target(State& s, std::size_t i) {
  if (s.resolved[i]) {
    // A cached object that has gone gives null here and is looked up again by path.
    if (GameObject* o = s.targets[i].get()) return o;
  }
  const std::string& path = s.clip.tracks[i].path;
  GameObject* o = path.empty() ? &object() : object().find_child(path);
  s.targets[i] = o;
  if (!o) {
    if (unanswered_.insert("path:" + path).second)
      log::problem("animator on \"" + object().name() + "\": clip \"" + s.clip.name + "\" animates missing \"" +
                   path + "\"");
    return nullptr;
  }
  s.resolved[i] = true;
  return o;
}

void Animator::apply_pose(State& s, float t) {
  struct Turn {
    GameObject* o;
    glm::vec3 euler;
  };
  std::vector<Turn> turns;
  for (std::size_t i = 0; i < s.clip.tracks.size(); ++i) {
    const AnimTrack& tr = s.clip.tracks[i];
    GameObject* o = target(s, i);
    if (!o || o->destroyed()) continue;
    const float v = tr.curve.evaluate(t);
    switch (tr.property) {
      case AnimProperty::position_x:
      case AnimProperty::position_y:
      case AnimProperty::position_z: {
        glm::vec3 p = o->local_position();
        // Needs x, y and z to be consecutive in AnimProperty: their difference, 0 to 2, is the
        // vector index.
        p[int(tr.property) - int(AnimProperty::position_x)] = v;
        o->set_local_position(p);
        break;
      }
      case AnimProperty::scale_x:
      case AnimProperty::scale_y:
      case AnimProperty::scale_z: {
        glm::vec3 sc = o->local_scale();
        sc[int(tr.property) - int(AnimProperty::scale_x)] = v;
        o->set_local_scale(sc);
        break;
      }
      case AnimProperty::rotation_x:
      case AnimProperty::rotation_y:
      case AnimProperty::rotation_z: {
        // Axes of one object are gathered and written once, so they do not fight through Euler round trips.
        auto it = std::find_if(turns.begin(), turns.end(), [&](const Turn& x) { return x.o == o; });
        if (it == turns.end()) {
          // Starts from the current rotation so that axes without a track keep their present
          // angles.
          turns.push_back({o, glm::degrees(glm::eulerAngles(o->local_rotation()))});
          it = turns.end() - 1;
        }
        it->euler[int(tr.property) - int(AnimProperty::rotation_x)] = v;
        break;
      }
      case AnimProperty::alpha: {
        if (auto* g = o->get<ui::CanvasGroup>()) {
          g->alpha = v;
        } else {
          for (auto* gr : o->get_all<ui::Graphic>()) gr->color.a = v;
        }
        break;
      }
      case AnimProperty::color_r:
      case AnimProperty::color_g:
      case AnimProperty::color_b:
        for (auto* gr : o->get_all<ui::Graphic>()) gr->color[int(tr.property) - int(AnimProperty::color_r)] = v;
        break;
      case AnimProperty::active: {
        // Curves interpolate, so values above one half count as on, and set_active is called only
        // on a change.
        bool on = v > 0.5f;
        if (o->active_self() != on) o->set_active(on);
        break;
      }
    }
  }
  for (const Turn& x : turns) x.o->set_local_rotation(glm::quat(glm::radians(x.euler)));
}

}  // namespace rf
