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

}  // namespace rf
