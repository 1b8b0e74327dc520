// Turns the pairs touching after each step into enter / stay / exit events:
// one event per pair per step, in a stable order (by the pair's body slots).
// Bodies that leave (removed or disabled) end their pairs at once; the exit
// for their partners is held until the next step's events.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/physics_types.h"

namespace rf::physics::detail {

/// A pair found touching in the step that just ran. `a` has the lower slot.
struct Touch {
  std::uint64_t key = 0;
  BodyId a, b;
  std::uint64_t user_a = 0, user_b = 0;
  int layer_a = 0, layer_b = 0;
  ContactKind kind = ContactKind::collision;
  std::array<ContactPoint, ContactEvent::kMaxPoints> points{};
  int point_count = 0;
  glm::vec3 normal_sum{0.0f};
  glm::vec3 relative_velocity{0.0f};
  float impulse = 0.0f;
};

/// Key of a pair of slots, independent of order.
inline std::uint64_t pair_key(std::uint32_t slot_a, std::uint32_t slot_b) {
  const std::uint64_t lo = slot_a < slot_b ? slot_a : slot_b;
  const std::uint64_t hi = slot_a < slot_b ? slot_b : slot_a;
  return (lo << 32) | hi;
}

class ContactTracker {
 public:
  /// Replaces `events` with the held exits followed by this step's changes.
  /// `touches` may hold several entries for one key (one per manifold); they
  /// are merged.
  void update(std::vector<Touch>& touches, std::vector<ContactEvent>& events);

  /// Ends every pair of `body`: its partners get an exit on the next update,
  /// and events not yet read stop being delivered to `body`.
  void end_pairs_of(BodyId body, std::vector<ContactEvent>& unread_events);

  /// Number of pairs currently touching.
  std::size_t pair_count() const { return pairs_.size(); }

 private:
  struct Pair {
    std::uint64_t key;
    BodyId a, b;
    std::uint64_t user_a, user_b;
    int layer_a, layer_b;
    ContactKind kind;
  };

  static ContactEvent exit_of(const Pair& p);

  std::vector<Pair> pairs_;  // sorted by key
  std::vector<Pair> next_;
  std::vector<ContactEvent> held_exits_;
};

}  // namespace rf::physics::detail
