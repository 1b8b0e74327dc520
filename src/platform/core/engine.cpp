/*
 * Runs a game's object tree frame by frame and decides when each component callback may fire.
 * sync_component compares what a component's flags ask for with what it has been told so far, and
 * from that issues its created, enabled and disabled callbacks. The per-frame passes then walk
 * lists of raw component pointers filled by register_component. Destruction has two phases:
 * marking hides a thing at once, while finish_frame runs its last callbacks, clears the raw
 * pointers and only then frees the memory. Callbacks may create, destroy or switch scenes at many
 * points, so loops here go by index or over swapped-out lists, and scene loads asked for during a
 * frame wait for its end.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/analytics/analytics.h"
#include "platform/input/input.h"
#include "platform/net/http_client.h"
#include "platform/prefs/memory_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"

namespace rf {
namespace {
// Slack for comparing summed clocks with due times: a sum that rounding leaves less than a
// microsecond short still counts as due, rather than slipping a whole frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// The fallbacks are made up front because input(), events(), http(), analytics() and
// player_prefs() return references and dereference without a check.
Engine::Engine()
    : idle_input_(std::make_unique<Input>()),
      own_events_(std::make_unique<ui::EventSystem>()),
      http_(net::make_null_client()),
      analytics_(std::make_unique<analytics::MemoryService>()),
      prefs_(std::make_shared<prefs::MemoryStore>()) {}

// Null is swapped for a null client here, which keeps http_ non-null for http().
void Engine::set_http(std::unique_ptr<net::HttpClient> c) { http_ = c ? std::move(c) : net::make_null_client(); }

void Engine::set_analytics(std::unique_ptr<analytics::Service> s) {
  analytics_ = s ? std::move(s) : std::make_unique<analytics::MemoryService>();
}

void Engine::set_player_prefs(std::shared_ptr<prefs::Store> store) {
  prefs_ = store ? std::move(store) : std::make_shared<prefs::MemoryStore>();
}

void Engine::set_ads(ads::AdManager* m) { ads_ = m; }

void Engine::destroy_all() {
  // Only roots are queued, since both mark_dying and the finalize step in finish_frame descend to
  // the children themselves.
  for (auto& o : objects_)
    if (!o->parent_ && !o->dying_) {
      mark_dying(o.get());
      doomed_objects_.push_back(o.get());
    }
  finish_frame();
}

Engine::~Engine() {
  // Everything goes, kept objects too, with their callbacks.
  destroy_all();
  // The records hold bare coroutine handles, so clearing the vector alone would leak the coroutine
  // frames that are still suspended.
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  objects_.clear();
  gui::unbind(*this);
}

// Objects ------------------------------------------------------------------

GameObject* Engine::create(std::string name, GameObject* parent) {
  // Ids only grow, so sorting by id, as the tag index does, gives creation order.
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, next_object_id_++, std::move(name)));
  GameObject* o = obj.get();
  objects_.push_back(std::move(obj));
  // A dying parent is ignored and the object becomes a root; as its child it would be left
  // pointing at a parent that finish_frame frees.
  if (parent && !parent->dying_) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  o->active_h_ = o->parent_ ? o->parent_->active_h_ : true;
  // While pending_sync_ is set, sync_component returns early, so components added during the build
  // get no callbacks until the scope closes.
  if (build_depth_ > 0) {
    o->pending_sync_ = true;
    built_in_scope_.push_back(o);
  }
  return o;
}

GameObject* Engine::instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
  GameObject* root;
  {
    // The inner block matters: the pose is set before the scope closes, so created and enabled
    // callbacks already see the final position. Inside an outer scope they wait for that one
    // instead.
    BuildScope scope(*this);
    root = create(t.name, parent);
    if (t.build) t.build(*root);
    root->set_position(position);
    root->set_rotation(rotation);
  }
  return root;
}

void Engine::close_build_scope() {
  // Scopes nest, and only the outermost one to close delivers the callbacks.
  if (--build_depth_ > 0) return;
  // Objects made by callbacks below join the list and are handled in the same pass.
  for (std::size_t i = 0; i < built_in_scope_.size(); ++i) {
    GameObject* o = built_in_scope_[i];
    o->pending_sync_ = false;
    if (o->tag_ != tags::Untagged && !o->dying_) {
      // Tags were indexed at set_tag; nothing to do.
    }
  }
  std::vector<GameObject*> list;
  // Swapped out because a callback may open a build scope of its own, which fills and empties
  // built_in_scope_ while this loop runs.
  list.swap(built_in_scope_);
  for (GameObject* o : list) sync_object(o);
}

void Engine::sync_object(GameObject* o) {
  if (o->dying_) return;
  // The size is read again each time because a callback may add components. Syncing one twice does
  // no harm, as sync_component acts only on a difference.
  for (std::size_t i = 0; i < o->components_.size(); ++i) sync_component(o->components_[i].get());
}

// Entries stay listed while a component is disabled, and dispatch skips them, so enabling it again
// keeps its place in the call order. Trigger, collision and render callbacks have no list; they
// are found through the object's own components.
void Engine::register_component(Component* c) {
  if (c->mask_ & cb_update) updates_.push_back(c);
  if (c->mask_ & cb_late_update) late_updates_.push_back(c);
  if (c->mask_ & cb_physics_step) physics_steps_.push_back(c);
  if (c->mask_ & cb_gui) guis_.push_back(c);
}

// Brings the callbacks in line with the flags, and does nothing when they already agree. A
// component on an inactive object gets nothing; the first activation gives on_created, on_enabled
// and a queued start; switching off gives on_disabled; switching on again gives on_enabled but not
// on_created.
void Engine::sync_component(Component* c) {
  if (c->dying_) return;
  GameObject& o = *c->object_;
  if (o.pending_sync_) return;
  if (o.active_h_ && !c->created_) {
    // Set before the call, so a callback that leads back here does not run on_created twice.
    c->created_ = true;
    c->on_created();
    if (c->dying_) return;
  }
  // Worked out after on_created, which may itself have disabled the component or deactivated the
  // object.
  bool want = o.active_h_ && c->enabled_ && c->created_ && !o.dying_;
  if (want && !c->live_) {
    c->live_ = true;
    c->on_enabled();
    // live_ is tested again because on_enabled may have switched the component off; start_queued_
    // keeps it from entering the list twice.
    if (!c->started_ && !c->start_queued_ && c->live_) {
      c->start_queued_ = true;
      pending_starts_.push_back(c);
    }
  } else if (!want && c->live_) {
    c->live_ = false;
    c->on_disabled();
    kill_routines(c);
  }
}

void Engine::refresh_active(GameObject* o, bool parent_active) {
  // An object counts as active only if its own switch and those of all its ancestors are on. A
  // child that is on under a parent that is off gives false, and turns true when the parent is
  // switched on.
  bool now = parent_active && o->active_self_;
  bool was = o->active_h_;
  o->active_h_ = now;
  if (now != was && !o->pending_sync_) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      sync_component(c);
      // Deactivating the object also cancels delayed calls, which disabling a single component
      // leaves in place. Routines are killed here as well because sync_component does so only for
      // a component that was live.
      if (!now) {
        kill_routines(c);
        kill_delayed(c);
      }
    }
  }
  // Children read the state the callbacks above may have changed.
  for (std::size_t i = 0; i < o->children_.size(); ++i) refresh_active(o->children_[i], o->active_h_);
}

void Engine::destroy(GameObject* o, float delay) {
  if (!o || o->dying_) return;
  // Measured on the game clock, so a delay of 2 asked for at 10 falls due at 12 and takes four
  // real seconds at half scale. The handle lets the target die earlier by another route.
  if (delay > 0.0f) {
    delayed_destroys_.push_back({Handle<GameObject>(o), time_.game + delay});
    return;
  }
  mark_dying(o);
  doomed_objects_.push_back(o);
}

void Engine::destroy(Component* c) {
  if (!c || c->dying_) return;
  // live_ and created_ are left as they are: finish_frame reads them to know whether on_disabled
  // and on_destroyed are still owed.
  c->dying_ = true;
  c->object_->forget_lookups();
  c->invalidate_handles();
  kill_routines(c);
  kill_delayed(c);
  doomed_components_.push_back(c);
}

// Hides the whole subtree from lookups, messages and frame passes without running a callback. The
// caller must also queue the top object in doomed_objects_, or its final callbacks would not run.
void Engine::mark_dying(GameObject* o) {
  o->dying_ = true;
  o->invalidate_handles();
  unindex_tag(o);
  o->forget_lookups();
  for (auto& c : o->components_) {
    c->dying_ = true;  // no more per-frame calls or messages; callbacks at frame end
    c->invalidate_handles();
    kill_routines(c.get());
    kill_delayed(c.get());
  }
  for (auto* ch : o->children_)
    if (!ch->dying_) mark_dying(ch);
}

void Engine::keep_across_loads(GameObject* o) {
  if (!o) return;
  // The mark goes on the root because switch_scene looks at roots only; keeping a child therefore
  // keeps its whole tree.
  o->root()->kept_ = true;
}

// Lookups -------------------------------------------------------------------

void Engine::index_tag(GameObject* o) {
  if (o->tag_ == tags::Untagged) return;
  auto& v = tags_[o->tag_];
  // Inserted by id rather than appended, so an object tagged late still takes its creation-order
  // place: adding id 5 to 3 and 9 gives 3, 5, 9.
  auto at = std::lower_bound(v.begin(), v.end(), o, [](GameObject* a, GameObject* b) { return a->id_ < b->id_; });
  v.insert(at, o);
}

void Engine::unindex_tag(GameObject* o) {
  auto it = tags_.find(std::string_view(o->tag_));
  if (it == tags_.end()) return;
  std::erase(it->second, o);
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
  auto it = tags_.find(tag);
  if (it == tags_.end()) return nullptr;
  // No dying check is needed, as mark_dying takes objects out of the index at once.
  for (GameObject* o : it->second)
    if (o->active_h_) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tags_.find(tag);
  if (it == tags_.end()) return out;
  for (GameObject* o : it->second)
    if (o->active_h_) out.push_back(o);
  return out;
}

GameObject* Engine::find(std::string_view name) const {
  // "Car/Wheel" looks for a root named "Car" and passes "Wheel" to find_child; if that root has no
  // active match, the search goes on to the next root named "Car". A plain name matches an object
  // at any depth.
  auto slash = name.find('/');
  std::string_view first = name.substr(0, slash);
  for (auto& o : objects_) {
    if (o->dying_ || !o->active_h_ || o->name_ != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (o->parent_) continue;  // a path starts at a root
    GameObject* c = o->find_child(name.substr(slash + 1));
    if (c && c->active_h_) return c;
  }
  return nullptr;
}

std::vector<GameObject*> Engine::all_objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (!o->dying_) out.push_back(o.get());
  return out;
}

// Messages ------------------------------------------------------------------

bool Engine::send_to_component(Component& c, std::string_view name, const MessageArg& arg) {
  if (c.dying_) return false;
  // The first binding with the name wins; later ones with the same name are not called.
  for (const MessageBinding& b : c.message_table())
    if (b.name == name) {
      b.invoke(c, arg);
      return true;
    }
  return false;
}

void Engine::send_arg(GameObject* target, std::string_view name, const MessageArg& arg, bool to_children) {
  send_by_name(target, name, arg, to_children);
}

bool Engine::send_by_name(GameObject* target, std::string_view name, const MessageArg& arg, bool to_children) {
  // An inactive object ends a broadcast for its whole branch, not just for itself.
  if (!target || target->dying_ || !target->active_h_) return false;
  bool answered = false;
  // Components added by a handler do not get this message.
  const std::size_t n = target->components_.size();
  for (std::size_t i = 0; i < n && i < target->components_.size(); ++i)
    answered |= send_to_component(*target->components_[i], name, arg);
  if (to_children) {
    // Iterates over a copy, since a handler may add or remove children.
    std::vector<GameObject*> kids = target->children_;
    for (GameObject* ch : kids) answered |= send_by_name(ch, name, arg, true);
  }
  return answered;
}

// Frame ---------------------------------------------------------------------

template <class F>
void Engine::dispatch(std::vector<Component*>& list, F&& call) {
  // Components registered during the pass wait for the next one.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->dying_ || !c->live_) continue;
    // A component that went live after this frame's run_starts gets on_started right before its
    // first call. It is still in pending_starts_, where run_starts later skips it because started_
    // is set.
    if (!c->started_) {
      c->started_ = true;
      c->on_started();
      if (c->dying_ || !c->live_) continue;
    }
    call(c);
  }
}

void Engine::run_starts() {
  std::vector<Component*> list;
  // Components that go live during on_started queue into the emptied list for the next run.
  list.swap(pending_starts_);
  for (Component* c : list) {
    // Cleared even for a component that is skipped, so one that is disabled now can be queued
    // again when it is next enabled.
    c->start_queued_ = false;
    if (c->dying_ || c->started_ || !c->live_) continue;
    c->started_ = true;
    c->on_started();
  }
}

void Engine::run_physics() {
  // Adds scaled time and spends it in fixed steps. If the step were 0.02, a frame of 0.05 would
  // run two steps and carry 0.01 over to the next frame.
  physics_acc_ += time_.delta;
  int steps = 0;
  const float saved_delta = time_.delta;
  while (physics_acc_ + kTimeEpsilon >= Time::physics_step && steps < Time::max_steps_per_frame) {
    time_.in_physics_step = true;
    // Callbacks that read the delta during a step see the step length; the frame's own value is
    // put back after each step.
    time_.delta = Time::physics_step;
    // Run per step, so components brought to life by one step are started before the next.
    run_starts();
    if (before_physics_step) before_physics_step(*this);
    dispatch(physics_steps_, [](Component* c) { c->physics_step(); });
    if (physics_) physics_->step(Time::physics_step);
    time_.in_physics_step = false;
    time_.delta = saved_delta;
    physics_acc_ -= Time::physics_step;
    ++steps;
  }
  // A late frame slows the game down instead of piling up steps.
  if (physics_acc_ >= Time::physics_step) physics_acc_ = std::fmod(physics_acc_, double(Time::physics_step));
  // The tolerance can let a step run a hair early and leave the sum slightly below zero.
  if (physics_acc_ < 0.0) physics_acc_ = 0.0;
}

void Engine::run_routines() {
  // Routines started during this pass lie beyond n and get their first look next frame.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].killed || !routines_[i].h) continue;
    const RoutineWait& w = routines_[i].h.promise().wait;
    // settle_wait stores the current frame here, so a routine that waits again is not resumed
    // twice in one frame.
    if (time_.frame <= w.after_frame) continue;
    bool due = true;
    switch (w.kind) {
      case WaitKind::game_time: due = time_.game + kTimeEpsilon >= w.until_time; break;
      case WaitKind::real_time: due = time_.real + kTimeEpsilon >= w.until_time; break;
      case WaitKind::until: due = !w.condition || w.condition(*this); break;
      default: break;
    }
    if (!due) continue;
    // The handle is copied because resuming may grow routines_ and move its records.
    auto h = routines_[i].h;
    // While this is set, kill_routines only marks the record; destroying a coroutine that is still
    // executing is undefined behaviour. The frame is destroyed below, once control is back.
    routines_[i].running = true;
    h.resume();  // may start routines: index access only from here on
    routines_[i].running = false;
    if (h.done() || routines_[i].killed) {
      h.destroy();
      routines_[i].h = {};
      routines_[i].killed = true;
    } else {
      settle_wait(h.promise().wait);
    }
  }
  std::erase_if(routines_, [](const RoutineRec& r) { return r.killed && !r.running; });

  const std::size_t m = delayed_.size();
  for (std::size_t i = 0; i < m; ++i) {
    if (delayed_[i].killed || delayed_[i].at > time_.game + kTimeEpsilon) continue;
    Component* owner = delayed_[i].owner;
    // Owner and name are copied out because the called method may add delayed calls and move the
    // records.
    std::string method = delayed_[i].method;
    // Rearmed before the call, so the method can still cancel its own repetition. The next time
    // counts from the due time, not from now: due at 1.0, every 0.5 and reached at 1.1 gives 1.5,
    // so lateness does not add up.
    if (delayed_[i].every > 0.0f)
      delayed_[i].at += delayed_[i].every;
    else
      delayed_[i].killed = true;
    if (!send_to_component(*owner, method))
      log::problem("delayed call of '" + method + "' found no method on " + owner->object().name());
  }
  std::erase_if(delayed_, [](const DelayedCall& d) { return d.killed; });
}

void Engine::settle_wait(RoutineWait& w) const {
  // Keeps a wait that has already begun from being started afresh with a later due time.
  if (w.settled) return;
  w.settled = true;
  w.after_frame = time_.frame;
  if (w.kind == WaitKind::game_time) w.until_time = time_.game + w.seconds;
  if (w.kind == WaitKind::real_time) w.until_time = time_.real + w.seconds;
}

void Engine::kill_routines(Component* c) {
  for (auto& r : routines_)
    if (r.owner == c && !r.killed) {
      // Records are only flagged here and erased later, so the index loop in run_routines stays
      // valid when a callback kills routines.
      r.killed = true;
      if (!r.running && r.h) {
        r.h.destroy();
        r.h = {};
      }
    }
}

void Engine::kill_delayed(Component* c) {
  for (auto& d : delayed_)
    if (d.owner == c) d.killed = true;
}

std::size_t Engine::routine_count() const {
  std::size_t n = 0;
  // Killed records can linger until the next sweep, so the vector's size would count too many.
  for (auto& r : routines_)
    if (!r.killed) ++n;
  return n;
}

void Engine::run_interface_pass() {
  gui::bind(*this);
  dispatch(guis_, [](Component* c) { c->on_gui(); });
}

void Engine::run_pre_render(GameObject& camera) {
  for (std::size_t i = 0; i < camera.components_.size(); ++i) {
    Component* c = camera.components_[i].get();
    if ((c->mask_ & cb_render) && c->live_ && !c->dying_) c->on_pre_render();
  }
}

void Engine::run_post_render(GameObject& camera) {
  for (std::size_t i = 0; i < camera.components_.size(); ++i) {
    Component* c = camera.components_[i].get();
    if ((c->mask_ & cb_render) && c->live_ && !c->dying_) c->on_post_render();
  }
}

void Engine::deliver_trigger(GameObject& self, GameObject& other, int phase) {
  if (self.dying_ || !self.active_h_) return;
  for (std::size_t i = 0; i < self.components_.size(); ++i) {
    Component* c = self.components_[i].get();
    if (!(c->mask_ & cb_trigger) || !c->live_ || c->dying_) continue;
    // Contacts can arrive before the component's queued start has run, so it is started here
    // first.
    if (!c->started_) {
      c->started_ = true;
      c->on_started();
      if (!c->live_ || c->dying_) continue;
    }
    if (phase == 0)
      c->on_trigger_enter(other);
    else if (phase == 1)
      c->on_trigger_stay(other);
    else
      c->on_trigger_exit(other);
    // The callback may have destroyed or deactivated this object, in which case its remaining
    // components hear nothing.
    if (self.dying_ || !self.active_h_) return;
  }
}

// Follows the same start, skip and stop rules as deliver_trigger.
void Engine::deliver_collision(GameObject& self, const Collision& col, int phase) {
  if (self.dying_ || !self.active_h_) return;
  for (std::size_t i = 0; i < self.components_.size(); ++i) {
    Component* c = self.components_[i].get();
    if (!(c->mask_ & cb_collision) || !c->live_ || c->dying_) continue;
    if (!c->started_) {
      c->started_ = true;
      c->on_started();
      if (!c->live_ || c->dying_) continue;
    }
    if (phase == 0)
      c->on_collision_enter(col);
    else if (phase == 1)
      c->on_collision_stay(col);
    else
      c->on_collision_exit(col);
    if (self.dying_ || !self.active_h_) return;
  }
}

void Engine::frame(double real_seconds) {
  // A long stall counts as at most max_frame_seconds on both clocks, and a negative interval
  // counts as zero.
  double dt = std::clamp(real_seconds, 0.0, double(Time::max_frame_seconds));
  ++time_.frame;
  time_.unscaled_delta = float(dt);
  time_.real += dt;
  // At scale 0.5 a dt of 0.02 moves the real clock by 0.02 and the game clock by 0.01. At scale 0
  // game time stands still, yet the per-frame callbacks still run, with a delta of 0.
  double gd = dt * time_.scale;
  time_.game += gd;
  time_.delta = float(gd);
  // A running average: 0.010 before and 0.020 now gives 0.012. The first frame has no history and
  // takes its delta as it is.
  time_.smooth_delta = time_.frame == 1 ? time_.delta : time_.smooth_delta * 0.8f + time_.delta * 0.2f;
  // Makes load_scene_now queue its scene instead of switching under the running passes.
  in_frame_ = true;

  run_starts();                                                       // 1
  run_physics();                                                      // 2
  dispatch(updates_, [](Component* c) { c->update(); });              // 3
  run_routines();                                                     // 4
  dispatch(late_updates_, [](Component* c) { c->late_update(); });    // 5
  // Progress rests at 0.9 until activation is allowed; finish_frame then builds the scene in this
  // same frame and reports 1.0.
  if (auto& a = scenes_.async_; a && !a->done) {                      // 6
    a->progress = std::max(a->progress, 0.9f);
    if (a->allow_activation) scenes_.async_activate_ = true;
  }
  // With no render hook the interface pass still has to run, so on_gui callbacks are called either
  // way.
  if (render_)                                                        // 7
    render_->render(*this);
  else
    run_interface_pass();
  finish_frame();                                                     // 8
  in_frame_ = false;
}

void Engine::finish_frame() {
  for (auto& d : delayed_destroys_)
    if (d.at <= time_.game + kTimeEpsilon) {
      if (GameObject* o = d.target.get()) destroy(o);
      d.target.reset();
    }
  // A target that died by other means also reads as empty, so its entry goes too, even before its
  // time.
  std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return !d.target; });

  bool any = false;
  // Callbacks may destroy more; keep going until nothing is left.
  for (int guard = 0; guard < 64 && (!doomed_objects_.empty() || !doomed_components_.empty()); ++guard) {
    any = true;
    std::vector<Component*> comps;
    comps.swap(doomed_components_);
    for (Component* c : comps) {
      // Each flag is cleared before its callback, so a component destroyed on its own and again
      // with its object is told once. One that was never created gets neither callback.
      if (c->live_) {
        c->live_ = false;
        c->on_disabled();
      }
      if (c->created_) {
        c->created_ = false;
        c->on_destroyed();
      }
    }
    std::vector<GameObject*> objs;
    objs.swap(doomed_objects_);
    // Visits an object's components first and then its children, so a parent's callbacks run
    // before those of its descendants.
    std::function<void(GameObject*)> finalize = [&](GameObject* o) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        // Also catches components that a callback added to the object after it was marked.
        c->dying_ = true;
        if (c->live_) {
          c->live_ = false;
          c->on_disabled();
        }
        if (c->created_) {
          c->created_ = false;
          c->on_destroyed();
        }
        // Repeated after the callbacks, which may have started new routines or delayed calls.
        kill_routines(c);
        kill_delayed(c);
      }
      for (std::size_t i = 0; i < o->children_.size(); ++i) finalize(o->children_[i]);
    };
    for (GameObject* o : objs) finalize(o);
  }
  if (any) {
    // The raw-pointer lists must be swept before objects_ is: the tests read dying_ through the
    // pointers, which dangle once the objects are freed.
    auto dead = [](Component* c) { return c->dying_; };
    std::erase_if(updates_, dead);
    std::erase_if(late_updates_, dead);
    std::erase_if(physics_steps_, dead);
    std::erase_if(guis_, dead);
    std::erase_if(pending_starts_, dead);
    std::erase_if(routines_, [](const RoutineRec& r) { return r.killed && !r.running; });
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.killed || d.owner->dying_; });
    for (auto& o : objects_) {
      if (o->dying_) continue;
      if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->dying_; }) > 0)
        o->forget_lookups();
      // Surviving parents drop their dying children here, before those are freed below.
      std::erase_if(o->children_, [](GameObject* ch) { return ch->dying_; });
    }
    // Children first would not matter: an object frees only its own components.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dying_; });
  }

  std::string next;
  // An activated async load takes precedence over a plain pending one, and both requests are
  // cleared below.
  if (scenes_.async_activate_ && scenes_.async_) {
    next = scenes_.async_->scene;
  } else if (!scenes_.pending_.empty()) {
    next = scenes_.pending_;
  }
  if (!next.empty()) {
    auto load = scenes_.async_activate_ ? scenes_.async_ : nullptr;
    // Cleared before the switch because switch_scene calls finish_frame again, which would
    // otherwise find the same request and recurse.
    scenes_.pending_.clear();
    scenes_.async_activate_ = false;
    scenes_.async_.reset();
    switch_scene(next);
    if (load) {
      load->progress = 1.0f;
      load->done = true;
    }
  }
}

void Engine::switch_scene(const std::string& name) {
  auto it = scenes_.builders_.find(name);
  if (it == scenes_.builders_.end()) {
    log::problem("scene '" + name + "' does not exist");
    return;
  }
  for (auto& o : objects_)
    if (!o->parent_ && !o->dying_ && !o->kept_) {
      mark_dying(o.get());
      doomed_objects_.push_back(o.get());
    }
  // Set before the old objects are finalized, so their last callbacks already see the new scene as
  // active.
  scenes_.active_ = name;
  scenes_.history_.push_back(name);
  // Runs the old scene's final callbacks and frees its objects before the builder makes anything
  // new.
  finish_frame();
  {
    // Holds back callbacks until the whole scene is built, so objects can find each other whatever
    // order the builder made them in.
    BuildScope scope(*this);
    it->second(*this);
  }
  if (on_scene_activated) on_scene_activated(*this);
}

bool Engine::load_scene_now(const std::string& name) {
  if (!scenes_.has(name)) {
    log::problem("scene '" + name + "' does not exist");
    return false;
  }
  // In this case true means the scene is queued for the end of the frame, not that it is already
  // built.
  if (in_frame_) return scenes_.load(name);  // never tear the scene down mid-frame
  switch_scene(name);
  return true;
}

// Scene manager -------------------------------------------------------------

bool SceneManager::load(const std::string& name) {
  if (!has(name)) {
    log::problem("scene '" + name + "' does not exist");
    return false;
  }
  // Holds a single name, so the last load asked for before the frame ends wins.
  pending_ = name;
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::load_async(const std::string& name) {
  if (!has(name)) {
    log::problem("scene '" + name + "' does not exist");
    return nullptr;
  }
  async_ = std::make_shared<SceneLoad>();
  async_->scene = name;
  // Withdraws an activation granted to an earlier load, so the new one waits for its own
  // allow_activation.
  async_activate_ = false;
  return async_;
}

}  // namespace rf
