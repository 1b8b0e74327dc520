// The engine: owns the scene objects, runs the frame loop in its fixed order,
// keeps the clocks, the routines and delayed calls, the tag index, the scenes
// and the hooks through which physics and rendering take part in a frame.
//
// One frame:
//   1. pending "started" callbacks
//   2. physics steps due (per-step callbacks, the step, trigger and collision callbacks)
//   3. per-frame callbacks
//   4. routines and delayed calls that are due
//   5. after-per-frame callbacks
//   6. scene-load progress and activation
//   7. rendering (cameras, interface pass)
//   8. end of frame: destruction, scene switch
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/message.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace rf {

class Input;
class PhysicsSystem;
class RenderSystem;
namespace ui {
class EventSystem;
}
namespace audio {
class AudioSystem;
}
namespace net {
class HttpClient;
}
namespace analytics {
class Service;
}
namespace ads {
class AdManager;
}
namespace prefs {
class Store;
}

/// Physics takes part in the frame through this hook.
class PhysicsHook {
 public:
  virtual ~PhysicsHook() = default;
  /// Advances the world by `dt` seconds and delivers the step's contact callbacks.
  virtual void step(float dt) = 0;
};

/// Rendering takes part in the frame through this hook.
class RenderHook {
 public:
  virtual ~RenderHook() = default;
  /// Draws the frame; must call Engine::run_interface_pass once.
  virtual void render(Engine& engine) = 0;
};

/// An object template: a factory that fills a fresh root object.
struct ObjectTemplate {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Objects.
  /// A new empty object, active, optionally under a parent.
  GameObject* create(std::string name, GameObject* parent = nullptr);
  /// A copy of a template at a world pose, optionally under a parent.
  GameObject* instantiate(const ObjectTemplate& t, const glm::vec3& position = glm::vec3(0.0f),
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr);
  /// Destroys the object (and its children) at the end of the frame, or after
  /// `delay` seconds of game time. Gone from lookups at once.
  void destroy(GameObject* o, float delay = 0.0f);
  void destroy(Component* c);
  /// Destroys every object, kept ones too, with their callbacks, now (end of a run).
  void destroy_all();
  /// Keeps a root object (and its children) across scene loads.
  void keep_across_loads(GameObject* o);

  // Lookups: active objects only, in creation order.
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  GameObject* find(std::string_view name) const;
  template <class T>
  T* find_object_of_type() const;
  template <class T>
  std::vector<T*> find_objects_of_type() const;
  /// Every live object (active or not), in creation order.
  std::vector<GameObject*> all_objects() const;

  // Named messages. An inactive or destroyed target gets none; nothing answering is fine.
  void send(GameObject* target, Message<void> m) { send_arg(target, m.name, {}, false); }
  template <class A>
  void send(GameObject* target, Message<A> m, const std::type_identity_t<A>& arg) {
    send_arg(target, m.name, MessageArg(arg), false);
  }
  /// To the object and every active descendant.
  void broadcast(GameObject* target, Message<void> m) { send_arg(target, m.name, {}, true); }
  template <class A>
  void broadcast(GameObject* target, Message<A> m, const std::type_identity_t<A>& arg) {
    send_arg(target, m.name, MessageArg(arg), true);
  }
  /// By a name that comes from data (animation events, delayed calls). Returns whether anything answered.
  bool send_by_name(GameObject* target, std::string_view name, const MessageArg& arg = {}, bool to_children = false);
  /// To one component only. Returns whether it answered.
  static bool send_to_component(Component& c, std::string_view name, const MessageArg& arg = {});

  // Frame.
  /// Runs one frame that advanced real time by `real_seconds`.
  void frame(double real_seconds);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void set_time_scale(float s) { time_.scale = s < 0.0f ? 0.0f : s; }
  float time_scale() const { return time_.scale; }
  /// The run's random source: guns, rewards, the level draw, the ads' picks.
  /// It starts at seed 1; the runner seeds it with --seed before the first
  /// scene, so a race with the same seed draws the same numbers.
  Random& random() { return random_; }

  // Services and hooks.
  // A component reaches the services of its run through its engine: the
  // runner (or a test) installs each one here and removes it before it goes.
  // Physics and rendering install themselves when made on this engine.
  /// The physics of this engine (null where the run has none).
  PhysicsSystem* physics() const { return physics_system_; }
  void set_physics(PhysicsSystem* s) { physics_system_ = s; }
  /// The rendering of this engine (null where the run has none).
  RenderSystem* render_system() const { return render_system_; }
  void set_render_system(RenderSystem* s) { render_system_ = s; }
  /// The player's input (an idle state of this engine's own until one is installed).
  Input& input() const { return input_ ? *input_ : *idle_input_; }
  void set_input(Input* in) { input_ = in; }
  /// The interface's pointer events (one of this engine's own until one is installed).
  ui::EventSystem& events() const { return events_ ? *events_ : *own_events_; }
  void set_events(ui::EventSystem* es) { events_ = es; }
  /// The sound of this run (null where the run plays none).
  audio::AudioSystem* audio() const { return audio_; }
  void set_audio(audio::AudioSystem* a) { audio_ = a; }
  /// The HTTP client of this run (one with no network until one is installed).
  net::HttpClient& http() const { return *http_; }
  /// Installs the run's client; null puts a client with no network back.
  void set_http(std::unique_ptr<net::HttpClient> c);
  /// The analytics of this run (events kept in memory until a service is installed).
  analytics::Service& analytics() const { return *analytics_; }
  /// Installs the run's analytics; null puts an in-memory one back.
  void set_analytics(std::unique_ptr<analytics::Service> s);
  /// The player's preference store of this run (an empty in-memory one of
  /// this engine's own until the runner or a test installs one).
  prefs::Store& player_prefs() const { return *prefs_; }
  /// Installs the run's store; null puts an empty in-memory one back.
  void set_player_prefs(std::shared_ptr<prefs::Store> store);
  /// The ad manager of this run (null until one is made on this engine, and once it is destroyed).
  ads::AdManager* ads() const { return ads_.get(); }
  void set_ads(ads::AdManager* m);

  /// A service of the game's layers that the platform does not know (the
  /// hooks between subsystems, the records of a run): this engine's own T,
  /// one per type, made empty the first time it is asked for and gone with
  /// the engine. The runner fills a table of hooks once, at start.
  template <class T>
  T& own() {
    return *own_shared<T>();
  }
  /// The same, shared: a run's report can keep reading it after the engine is gone.
  template <class T>
  std::shared_ptr<T> own_shared();
  /// This engine's T if it has made one, else null.
  template <class T>
  T* service() const;

  SceneManager& scenes() { return scenes_; }
  /// Builds a scene at once (used for the first scene and by tests).
  bool load_scene_now(const std::string& name);
  Application& app() { return app_; }
  void set_physics_hook(PhysicsHook* h) { physics_ = h; }
  void set_render_hook(RenderHook* h) { render_ = h; }
  PhysicsHook* physics_hook() const { return physics_; }
  /// Calls every component's interface pass (the render hook calls it).
  void run_interface_pass();
  /// Before/after-render callbacks of the components on a camera's object.
  void run_pre_render(GameObject& camera);
  void run_post_render(GameObject& camera);
  /// Delivers trigger and collision callbacks (the physics hook calls these after a step).
  void deliver_trigger(GameObject& self, GameObject& other, int phase);  // 0 enter, 1 stay, 2 exit
  void deliver_collision(GameObject& self, const Collision& c, int phase);

  /// Called at the end of each frame after destruction (runner bookkeeping).
  std::function<void(Engine&)> on_scene_activated;
  /// Called at the start of every physics step, before the components' own
  /// (a scripted player presses its keys here, on the car's clock).
  std::function<void(Engine&)> before_physics_step;

  /// While a build scope is open, created/enabled callbacks of new objects wait
  /// until it closes, so a template's whole tree exists before any of them runs.
  class BuildScope {
   public:
    explicit BuildScope(Engine& e) : e_(e) { ++e_.build_depth_; }
    ~BuildScope() { e_.close_build_scope(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& e_;
  };

  std::size_t object_count() const { return objects_.size(); }
  std::size_t routine_count() const;
  /// Times the world pose of a watched object (GameObject::watch_pose) went stale.
  std::uint64_t watched_pose_changes() const { return watched_pose_changes_; }

 private:
  friend class GameObject;
  friend class Component;

  struct RoutineRec {
    Routine::HandleType h;
    Component* owner;
    std::string name;
    std::uint64_t id;
    bool killed = false;
    bool running = false;
  };
  struct DelayedCall {
    Component* owner;
    std::string method;
    double at;
    float every;  // <= 0: once
    bool killed = false;
  };
  struct DelayedDestroy {
    Handle<GameObject> target;
    double at;
  };

  void send_arg(GameObject* target, std::string_view name, const MessageArg& arg, bool to_children);
  void register_component(Component* c);
  void sync_object(GameObject* o);  // delivers the callbacks that the object's state calls for
  void sync_component(Component* c);
  void refresh_active(GameObject* o, bool parent_active);
  void close_build_scope();
  /// Starts a routine's wait on this engine's clocks (when it is handed over or resumed).
  void settle_wait(RoutineWait& w) const;
  void kill_routines(Component* c);
  void kill_delayed(Component* c);
  void mark_dying(GameObject* o);
  void run_starts();
  void run_physics();
  void run_routines();
  void finish_frame();
  void switch_scene(const std::string& name);
  void index_tag(GameObject* o);
  void unindex_tag(GameObject* o);
  template <class F>
  void dispatch(std::vector<Component*>& list, F&& call);

  template <class T>
  static const void* service_key() {
    static const char key = 0;
    return &key;
  }
  struct ServiceSlot {
    const void* key;
    std::shared_ptr<void> service;
  };

  PhysicsSystem* physics_system_ = nullptr;
  RenderSystem* render_system_ = nullptr;
  Input* input_ = nullptr;
  std::unique_ptr<Input> idle_input_;
  ui::EventSystem* events_ = nullptr;
  std::unique_ptr<ui::EventSystem> own_events_;
  audio::AudioSystem* audio_ = nullptr;
  std::unique_ptr<net::HttpClient> http_;
  std::unique_ptr<analytics::Service> analytics_;  // goes before the client its sends ride on
  std::shared_ptr<prefs::Store> prefs_;
  Handle<ads::AdManager> ads_;
  std::vector<ServiceSlot> services_;

  Time time_;
  Random random_;
  double physics_acc_ = 0.0;
  Application app_;
  SceneManager scenes_;
  PhysicsHook* physics_ = nullptr;
  RenderHook* render_ = nullptr;

  std::uint64_t next_object_id_ = 1;
  std::uint64_t next_routine_id_ = 1;
  std::uint64_t watched_pose_changes_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tags_;
  std::vector<Component*> updates_, late_updates_, physics_steps_, guis_;
  std::vector<Component*> pending_starts_;
  std::vector<RoutineRec> routines_;
  std::vector<DelayedCall> delayed_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<GameObject*> doomed_objects_;
  std::vector<Component*> doomed_components_;
  std::vector<GameObject*> built_in_scope_;
  int build_depth_ = 0;
  bool in_frame_ = false;
};

template <class T>
T* Engine::service() const {
  for (const ServiceSlot& s : services_)
    if (s.key == service_key<T>()) return static_cast<T*>(s.service.get());
  return nullptr;
}

template <class T>
std::shared_ptr<T> Engine::own_shared() {
  for (ServiceSlot& slot : services_)
    if (slot.key == service_key<T>()) return std::static_pointer_cast<T>(slot.service);
  auto made = std::make_shared<T>();
  services_.push_back({service_key<T>(), made});
  return made;
}

template <class T>
T* Engine::find_object_of_type() const {
  for (auto& o : objects_)
    if (o->active_h_ && !o->dying_)
      if (auto p = o->get<T>()) return p;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::find_objects_of_type() const {
  std::vector<T*> out;
  for (auto& o : objects_)
    if (o->active_h_ && !o->dying_)
      for (auto* p : o->get_all<T>()) out.push_back(p);
  return out;
}

}  // namespace rf
