// Checked handles: references to objects and components that may die.
// Every entity owns a slot in one process-wide table; destroying an entity
// bumps its slot's generation at once, so every handle to it reads empty
// from that moment on, even before the memory is released at frame end.
#pragma once

#include <cstdint>
#include <vector>

namespace rf {

class EntitySlots {
 public:
  struct Slot {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
  };
  /// Takes a free slot (generation starts odd so a default handle never matches).
  static Slot acquire();
  /// Invalidates every handle to the slot; the slot stays reserved.
  static void invalidate(std::uint32_t index);
  /// Returns the slot to the free list (after the entity is freed).
  static void release(std::uint32_t index);
  static bool alive(std::uint32_t index, std::uint32_t generation) {
    return index < gens().size() && gens()[index] == generation;
  }

 private:
  // Here rather than out of line: every handle read asks for it.
  static std::vector<std::uint32_t>& gens() {
    static std::vector<std::uint32_t> g;
    return g;
  }
  static std::vector<std::uint32_t>& free_list();
};

/// Base of everything a handle can point at.
class Entity {
 public:
  Entity() : slot_(EntitySlots::acquire()) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() { EntitySlots::release(slot_.index); }

  /// False once the entity has been asked to be destroyed.
  bool alive() const { return EntitySlots::alive(slot_.index, slot_.generation); }
  EntitySlots::Slot slot() const { return slot_; }

 protected:
  void invalidate_handles() { EntitySlots::invalidate(slot_.index); }

 private:
  EntitySlots::Slot slot_;
};

/// A reference that reads null once its target is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
    if (target) {
      ptr_ = target;
      slot_ = static_cast<const Entity*>(target)->slot();
    }
  }
  T* get() const { return ptr_ && EntitySlots::alive(slot_.index, slot_.generation) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  void reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  EntitySlots::Slot slot_{};
};

}  // namespace rf
