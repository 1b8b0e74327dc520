// Scene objects and components.
//
// A scene object has a name, a tag, a layer (0..31), an active flag, a
// transform in a parent/child hierarchy and components. A component receives
// its callbacks only while it is enabled and its object is active in the
// hierarchy; callbacks are dispatched only to classes that override them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/handle.h"
#include "platform/core/message.h"
#include "platform/core/routine.h"
#include "platform/core/tags.h"

namespace rf {

class Engine;
class GameObject;
namespace prefs {
class Store;
}

/// What a collision callback is told about the contact.
struct Collision {
  GameObject* other = nullptr;  ///< the object carrying the other collider
  glm::vec3 point{0.0f};        ///< a contact point in world space
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float relative_speed = 0.0f;  ///< metres per second along the normal at first contact
  float impulse = 0.0f;         ///< newton-seconds of the contact
};

/// Bits for the callbacks a component class overrides.
enum Callback : std::uint32_t {
  cb_update = 1u << 0,
  cb_late_update = 1u << 1,
  cb_physics_step = 1u << 2,
  cb_trigger = 1u << 3,
  cb_collision = 1u << 4,
  cb_gui = 1u << 5,
  cb_render = 1u << 6,
};

class Component : public Entity {
 public:
  Component() = default;
  ~Component() override;

  GameObject& object() const { return *object_; }
  Engine& engine() const;
  /// The preference store of this component's engine.
  prefs::Store& player_prefs() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables the component (callbacks follow at once).
  void set_enabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool is_active_and_enabled() const { return live_; }
  /// True once destruction was requested (it is already gone from lookups).
  bool destroyed() const { return dying_; }

  // Lifecycle callbacks, in the engine's order. Override what the class needs.
  virtual void on_created() {}
  virtual void on_enabled() {}
  virtual void on_started() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void physics_step() {}
  virtual void on_trigger_enter(GameObject& /*other*/) {}
  virtual void on_trigger_stay(GameObject& /*other*/) {}
  virtual void on_trigger_exit(GameObject& /*other*/) {}
  virtual void on_collision_enter(const Collision& /*c*/) {}
  virtual void on_collision_stay(const Collision& /*c*/) {}
  virtual void on_collision_exit(const Collision& /*c*/) {}
  virtual void on_gui() {}
  virtual void on_pre_render() {}
  virtual void on_post_render() {}
  virtual void on_disabled() {}
  virtual void on_destroyed() {}

  /// The messages this class answers (see RF_MESSAGES).
  virtual std::span<const MessageBinding> message_table() const { return {}; }

  // Timed routines owned by this component.
  /// Starts a routine (it has already run to its first wait). Returns its id.
  std::uint64_t start_routine(Routine r) { return start_routine({}, std::move(r)); }
  std::uint64_t start_routine(std::string name, Routine r);
  /// Stops every routine of this component started under `name`.
  void stop_routine(std::string_view name);
  void stop_routine(std::uint64_t id);
  void stop_all_routines();
  bool routine_running(std::string_view name) const;

  // Delayed calls of a message-table method by name, in game time.
  void invoke(std::string_view method, float delay_seconds);
  void invoke_repeating(std::string_view method, float delay_seconds, float every_seconds);
  void cancel_invoke(std::string_view method = {});
  bool is_invoking(std::string_view method) const;

  std::uint32_t callback_mask() const { return mask_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  std::uint32_t mask_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;     // the enabled callback has been delivered
  bool started_ = false;
  bool start_queued_ = false;
  bool dying_ = false;
};

namespace detail {
template <class T>
constexpr std::uint32_t callback_mask_of() {
  std::uint32_t m = 0;
  if (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) m |= cb_update;
  if (!std::is_same_v<decltype(&T::late_update), decltype(&Component::late_update)>) m |= cb_late_update;
  if (!std::is_same_v<decltype(&T::physics_step), decltype(&Component::physics_step)>) m |= cb_physics_step;
  if (!std::is_same_v<decltype(&T::on_trigger_enter), decltype(&Component::on_trigger_enter)> ||
      !std::is_same_v<decltype(&T::on_trigger_stay), decltype(&Component::on_trigger_stay)> ||
      !std::is_same_v<decltype(&T::on_trigger_exit), decltype(&Component::on_trigger_exit)>)
    m |= cb_trigger;
  if (!std::is_same_v<decltype(&T::on_collision_enter), decltype(&Component::on_collision_enter)> ||
      !std::is_same_v<decltype(&T::on_collision_stay), decltype(&Component::on_collision_stay)> ||
      !std::is_same_v<decltype(&T::on_collision_exit), decltype(&Component::on_collision_exit)>)
    m |= cb_collision;
  if (!std::is_same_v<decltype(&T::on_gui), decltype(&Component::on_gui)>) m |= cb_gui;
  if (!std::is_same_v<decltype(&T::on_pre_render), decltype(&Component::on_pre_render)> ||
      !std::is_same_v<decltype(&T::on_post_render), decltype(&Component::on_post_render)>)
    m |= cb_render;
  return m;
}
}  // namespace detail

class GameObject : public Entity {
 public:
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  /// Creation sequence number, unique for the run.
  std::uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l < 0 ? 0 : (l > 31 ? 31 : l); }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_h_; }
  /// Activates or deactivates the object; callbacks of the subtree follow at once.
  void set_active(bool on);
  /// True once destruction was requested (the object is already gone from lookups).
  bool destroyed() const { return dying_; }

  // Transform.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// Re-parents; by default the world pose is kept.
  void set_parent(GameObject* p, bool keep_world_pose = true);
  GameObject* root();
  /// A direct child by name, or a path "a/b/c" of names.
  GameObject* find_child(std::string_view path) const;
  /// The first descendant (depth first) with this name.
  GameObject* find_descendant(std::string_view name) const;

  const glm::vec3& local_position() const { return lpos_; }
  const glm::quat& local_rotation() const { return lrot_; }
  const glm::vec3& local_scale() const { return lscale_; }
  void set_local_position(const glm::vec3& p) {
    lpos_ = p;
    pose_changed();
  }
  void set_local_rotation(const glm::quat& r) {
    lrot_ = glm::normalize(r);
    pose_changed();
  }
  void set_local_scale(const glm::vec3& s) {
    lscale_ = s;
    pose_changed();
  }
  /// Changes whenever the world pose of this object may have changed (its own
  /// or an ancestor's transform was set, or it was re-parented).
  std::uint64_t pose_version() const {
    std::uint64_t v = 0;
    for (const GameObject* o = this; o; o = o->parent_) v = v * 1000003u + o->pose_serial_ + o->id_;
    return v;
  }
  /// Whether the world pose may have changed since `seen` was last updated by
  /// this call (pass 0 the first time); updates `seen`. Much cheaper than
  /// comparing pose versions: it reads no ancestor.
  bool world_pose_changed(std::uint64_t& seen) const {
    if (!world_stale_ && seen == stale_count_) return false;
    // Worked out now, the next change anywhere above turns it stale again and counts.
    if (world_stale_) refresh_world();
    seen = stale_count_;
    return true;
  }
  /// From now on every change of this object's world pose (its own or one
  /// above it) counts in Engine::watched_pose_changes(), so a system keeping
  /// many still objects can leave them alone until that count moves.
  void watch_pose() { pose_watched_ = true; }
  /// world_pose_changed's answer, without working the pose out or updating `seen`.
  bool world_pose_may_have_changed(std::uint64_t seen) const { return world_stale_ || seen != stale_count_; }
  /// World pose.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::mat4 world_matrix() const;
  void set_position(const glm::vec3& p);
  void set_rotation(const glm::quat& r);
  void set_pose(const glm::vec3& p, const glm::quat& r) {
    set_position(p);
    set_rotation(r);
  }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  /// A point in this object's space to world space.
  glm::vec3 to_world(const glm::vec3& local_point) const;

  // Components.
  template <class T, class... Args>
  T* add(Args&&... args);
  template <class T>
  T* get() const {
    // Answers are kept until the component list changes: most lookups ask for a
    // type the object does not have, and a failed cast is the dearest kind.
    const void* type = &typeid(T);
    for (const Lookup& l : lookups_)
      if (l.type == type) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (!c->dying_)
        if (auto p = dynamic_cast<T*>(c.get())) {
          found = p;
          break;
        }
    lookups_.push_back({type, const_cast<void*>(static_cast<const void*>(found))});
    return found;
  }
  /// The first T on this object or a descendant (active descendants unless include_inactive).
  template <class T>
  T* get_in_children(bool include_inactive = false) const;
  template <class T>
  T* get_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto p = o->get<T>()) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_all() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->dying_)
        if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  template <class T>
  std::vector<T*> get_all_in_children(bool include_inactive = false) const;
  std::span<const std::unique_ptr<Component>> components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  GameObject(Engine& e, std::uint64_t id, std::string name);
  void attach(std::unique_ptr<Component> c, std::uint32_t mask);
  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const;

  Engine* engine_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_ = tags::Untagged;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_h_ = false;
  bool dying_ = false;
  bool kept_ = false;      // lives across scene loads
  bool pending_sync_ = false;  // built inside a build scope, callbacks not yet delivered
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  glm::vec3 lpos_{0.0f};
  glm::quat lrot_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 lscale_{1.0f};
  std::uint64_t pose_serial_ = 0;
  // The world pose, worked out when first asked for after a change here or
  // above (a sensor asked for its position by every car each frame walked its
  // parents every time). A stale object's descendants are all stale too.
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat world_rot_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool world_stale_ = true;
  bool pose_watched_ = false;
  // Times the world pose went from worked out to stale (starts at 1: stale from birth).
  std::uint64_t stale_count_ = 1;
  void pose_changed() {
    ++pose_serial_;
    mark_stale();
  }
  void mark_stale();
  void refresh_world() const;
  std::vector<std::unique_ptr<Component>> components_;
  // get<T>'s answers by type while components_ (and their dying flags) stand;
  // whatever adds, destroys or removes a component clears them.
  struct Lookup {
    const void* type;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
  void forget_lookups() { lookups_.clear(); }
};

template <class T, class... Args>
T* GameObject::add(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from rf::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  attach(std::move(c), detail::callback_mask_of<T>());
  return raw;
}

template <class T>
void GameObject::collect_in_children(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !active_h_) return;
  for (auto& c : components_)
    if (!c->dying_)
      if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
  for (auto* ch : children_)
    if (!ch->dying_) ch->collect_in_children(out, include_inactive);
}

template <class T>
T* GameObject::get_in_children(bool include_inactive) const {
  // The first that `collect_in_children` would list: depth first, stopping there.
  if (!include_inactive && !active_h_) return nullptr;
  for (auto& c : components_)
    if (!c->dying_)
      if (auto p = dynamic_cast<T*>(c.get())) return p;
  for (auto* ch : children_)
    if (!ch->dying_)
      if (T* p = ch->get_in_children<T>(include_inactive)) return p;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_all_in_children(bool include_inactive) const {
  std::vector<T*> v;
  collect_in_children(v, include_inactive);
  return v;
}

}  // namespace rf
