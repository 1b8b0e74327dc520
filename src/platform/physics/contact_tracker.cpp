// Enter / stay / exit bookkeeping of the physics server.
#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace rf::physics::detail {

namespace {

// Folds another manifold of the same pair into the first, so that the pair yields a single event.
void merge_into(Touch& into, const Touch& from) {
  for (int i = 0; i < from.point_count; ++i) {
    if (into.point_count < ContactEvent::kMaxPoints) {
      into.points[static_cast<std::size_t>(into.point_count++)] = from.points[static_cast<std::size_t>(i)];
    } else {
      // Keep the deepest points: they say most about the contact.
      auto shallow = std::max_element(into.points.begin(), into.points.end(),
                                      [](const ContactPoint& x, const ContactPoint& y) {
                                        // A smaller separation is deeper, so the maximum is the
                                        // shallowest point. Searching the whole array is right
                                        // because this branch runs only once it is full. With
                                        // -0.03 and -0.01 kept, a new -0.02 replaces -0.01.
                                        return x.separation < y.separation;
                                      });
      if (from.points[static_cast<std::size_t>(i)].separation < shallow->separation) {
        *shallow = from.points[static_cast<std::size_t>(i)];
      }
    }
  }
  into.normal_sum += from.normal_sum;
  into.impulse += from.impulse;
  // Relative velocity is the same body pair measured at another point: keep
  // the faster one, which is what an impact reading wants.
  if (glm::dot(from.relative_velocity, from.relative_velocity) >
      glm::dot(into.relative_velocity, into.relative_velocity)) {
    into.relative_velocity = from.relative_velocity;
  }
}

ContactEvent event_of(const Touch& t, ContactPhase phase) {
  ContactEvent e;
  e.kind = t.kind;
  e.phase = phase;
  e.a = t.a;
  e.b = t.b;
  e.user_a = t.user_a;
  e.user_b = t.user_b;
  e.layer_a = t.layer_a;
  e.layer_b = t.layer_b;
  e.points = t.points;
  e.point_count = t.point_count;
  const float len = glm::length(t.normal_sum);
  // The summed normals of several manifolds can cancel out; the event then carries a zero normal
  // instead of a division by zero.
  e.normal = len > 1e-6f ? t.normal_sum / len : glm::vec3(0.0f);
  e.relative_velocity = t.relative_velocity;
  e.relative_speed = glm::length(t.relative_velocity);
  e.impulse = t.impulse;
  return e;
}

}  // namespace

// Built from the remembered pair, since a pair that parted has no touch to read; contact points,
// normal and speeds keep their defaults.
ContactEvent ContactTracker::exit_of(const Pair& p) {
  ContactEvent e;
  e.kind = p.kind;
  e.phase = ContactPhase::exit;
  e.a = p.a;
  e.b = p.b;
  e.user_a = p.user_a;
  e.user_b = p.user_b;
  e.layer_a = p.layer_a;
  e.layer_b = p.layer_b;
  return e;
}

// Walks two key-sorted lists side by side: the pairs of the last step and the touches of this one.
// With old keys 3 and 5 and new keys 5 and 7, it emits exit 3, stay 5, enter 7.
void ContactTracker::update(std::vector<Touch>& touches, std::vector<ContactEvent>& events) {
  events.clear();
  for (const ContactEvent& e : held_exits_) {
    // An exit whose two bodies have both left has nobody to receive it and is dropped.
    if (e.deliver_a || e.deliver_b) events.push_back(e);
  }
  held_exits_.clear();

  // Sorting brings the entries of one pair together for merging and gives the walk below its
  // order.
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  // Merge the manifolds of one pair (compound children, several shapes).
  std::size_t unique = 0;
  for (std::size_t i = 0; i < touches.size(); ++i) {
    if (unique > 0 && touches[unique - 1].key == touches[i].key && touches[unique - 1].kind == touches[i].kind) {
      merge_into(touches[unique - 1], touches[i]);
    } else {
      if (unique != i) touches[unique] = touches[i];
      ++unique;
    }
  }
  touches.resize(unique);

  next_.clear();
  std::size_t old_i = 0;
  for (const Touch& t : touches) {
    while (old_i < pairs_.size() && pairs_[old_i].key < t.key) events.push_back(exit_of(pairs_[old_i++]));
    bool was_touching = false;
    if (old_i < pairs_.size() && pairs_[old_i].key == t.key) {
      const Pair& old = pairs_[old_i++];
      // A pair that changed from solid to trigger (or back) ends and starts again.
      if (old.kind == t.kind) {
        was_touching = true;
      } else {
        events.push_back(exit_of(old));
      }
    }
    events.push_back(event_of(t, was_touching ? ContactPhase::stay : ContactPhase::enter));
    // Appended in key order, so the list is already sorted when it becomes the old side of the
    // next update.
    next_.push_back(Pair{t.key, t.a, t.b, t.user_a, t.user_b, t.layer_a, t.layer_b, t.kind});
  }
  while (old_i < pairs_.size()) events.push_back(exit_of(pairs_[old_i++]));
  pairs_.swap(next_);
}

// Clears delivery in held exits too: when both bodies leave before the next update, the second
// call silences the exit that the first one kept for its partner.
void ContactTracker::end_pairs_of(BodyId body, std::vector<ContactEvent>& unread_events) {
  for (ContactEvent& e : unread_events) {
    if (e.a == body) e.deliver_a = false;
    if (e.b == body) e.deliver_b = false;
  }
  for (ContactEvent& e : held_exits_) {
    if (e.a == body) e.deliver_a = false;
    if (e.b == body) e.deliver_b = false;
  }
  auto gone = std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
    if (p.a != body && p.b != body) return false;
    ContactEvent e = exit_of(p);
    e.deliver_a = p.a != body;
    e.deliver_b = p.b != body;
    held_exits_.push_back(e);
    return true;
  });
  // The removal keeps the remaining pairs in order, which the walk in update relies on.
  pairs_.erase(gone, pairs_.end());
}

}  // namespace rf::physics::detail
