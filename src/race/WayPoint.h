// A route point: raises onStatusChange(id, car) when a car enters it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

class WayPoint : public Component {
 public:
  using Handler = std::function<void(int id, GameObject& car)>;
  void on_trigger_enter(GameObject& other) override {
    if (!other.compare_tag(tags::car)) return;
    auto handlers = onStatusChange;  // a handler may unsubscribe
    for (auto& [key, h] : handlers) h(Id, other);
  }
  /// Subscribes a handler; returns a key for unsubscribe.
  static int subscribe(Handler h) {
    onStatusChange.emplace_back(++next_key_, std::move(h));
    return next_key_;
  }
  static void unsubscribe(int key) {
    std::erase_if(onStatusChange, [key](const auto& p) { return p.first == key; });
  }

  int Id = 0;
  static inline std::vector<std::pair<int, Handler>> onStatusChange;

 private:
  static inline int next_key_ = 0;
};

/// The points of one route; numbers them 1.. when it starts (entry 0 is not a point).
class wayPoints_Container : public Component {
 public:
  void on_started() override {
    for (std::size_t i = 1; i < wayPoints.size(); ++i)
      if (GameObject* o = wayPoints[i].get())
        if (auto* w = o->get<WayPoint>()) w->Id = static_cast<int>(i);
  }
  std::vector<Handle<GameObject>> wayPoints;
};

/// A list of opponent cars; nothing reads it.
class AI_Cars_Container : public Component {
 public:
  std::vector<Handle<GameObject>> AI_Cars;
};

/// Target points with a free/locked flag each; nothing else reads them.
class dest_positions : public Component {
 public:
  void on_started() override { pos_free_lock_fired.assign(dest_pos.size(), false); }
  std::vector<Handle<GameObject>> dest_pos;
  std::vector<bool> pos_free_lock_fired;
  int counter_fired = 0;
};

/// A list of transforms; nothing reads it.
class class_of_trans : public Component {
 public:
  std::vector<Handle<GameObject>> trasn;
};

}  // namespace rf
