// Layer names and the pair ignore table.
#include "platform/physics/layer_table.h"

#include "platform/core/log.h"

namespace rf::physics {

namespace {
bool in_range(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

LayerTable::LayerTable() { names_[0] = "Default"; }

void LayerTable::set_name(int layer, std::string name) {
  if (!in_range(layer)) {
    log::problem("physics: layer index " + std::to_string(layer) + " is outside 0..31, name '" + name +
                 "' not set");
    return;
  }
  names_[static_cast<std::size_t>(layer)] = std::move(name);
}

// The view points into the stored string, so renaming the layer can invalidate it.
std::string_view LayerTable::name(int layer) const {
  return in_range(layer) ? std::string_view(names_[static_cast<std::size_t>(layer)]) : std::string_view{};
}

// Unnamed layers hold empty strings, so an empty name is turned away first rather than matching
// one of them. When two layers share a name, the lower index wins.
int LayerTable::find(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

LayerMask LayerTable::mask_of(std::initializer_list<std::string_view> names) const {
  LayerMask mask = 0;
  for (std::string_view n : names) {
    const int layer = find(n);
    if (layer < 0) {
      log::problem("physics: no layer named '" + std::string(n) + "'");
      // An unknown name is skipped and the rest still count; if none is known, the mask is 0.
      continue;
    }
    mask |= layer_bit(layer);
  }
  return mask;
}

void LayerTable::set_ignored(int a, int b, bool ignored) {
  if (!in_range(a) || !in_range(b)) {
    log::problem("physics: layer pair " + std::to_string(a) + "/" + std::to_string(b) +
                 " is outside 0..31, ignored");
    return;
  }
  auto& row_a = ignore_[static_cast<std::size_t>(a)];
  auto& row_b = ignore_[static_cast<std::size_t>(b)];
  // Both rows change together, so ignored(a, b) and ignored(b, a) agree and either row alone
  // answers a query. When a equals b, the same bit is written twice, which is harmless.
  if (ignored) {
    row_a |= layer_bit(b);
    row_b |= layer_bit(a);
  } else {
    row_a &= ~layer_bit(b);
    row_b &= ~layer_bit(a);
  }
}

bool LayerTable::ignored(int a, int b) const {
  if (!in_range(a) || !in_range(b)) return false;
  return (ignore_[static_cast<std::size_t>(a)] & layer_bit(b)) != 0;
}

// Flips the layer's ignore row, so a fresh table gives every bit set. An index out of range
// interacts with everything, matching ignored(), which answers false for it.
LayerMask LayerTable::interacting(int layer) const {
  if (!in_range(layer)) return kAllLayers;
  return ~ignore_[static_cast<std::size_t>(layer)];
}

}  // namespace rf::physics
