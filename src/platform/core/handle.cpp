/*
 * Hands out and recycles slot indices, stepping a slot's generation at death and again at reuse,
 * so handles to the previous occupant do not match the new one.
 */
#include "platform/core/handle.h"

namespace rf {

std::vector<std::uint32_t>& EntitySlots::free_list() {
  static std::vector<std::uint32_t> f;
  return f;
}

EntitySlots::Slot EntitySlots::acquire() {
  auto& g = gens();
  auto& f = free_list();
  if (!f.empty()) {
    std::uint32_t i = f.back();
    f.pop_back();
    // Reuse takes generation 2 to 3, so a handle made at 1 stays empty.
    if ((g[i] & 1u) == 0) ++g[i];
    return {i, g[i]};
  }
  g.push_back(1u);
  return {static_cast<std::uint32_t>(g.size() - 1), 1u};
}

void EntitySlots::invalidate(std::uint32_t index) {
  auto& g = gens();
  if (index < g.size() && (g[index] & 1u)) ++g[index];  // odd = alive, even = dead
}

void EntitySlots::release(std::uint32_t index) {
  auto& g = gens();
  if (index >= g.size()) return;
  if (g[index] & 1u) ++g[index];
  free_list().push_back(index);
}

}  // namespace rf
