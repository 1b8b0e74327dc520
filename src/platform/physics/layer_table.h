// Named physics layers 0..31 and the symmetric table of layer pairs that
// ignore each other ("ignore collisions between layers 8 and 16").
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/physics/physics_types.h"

namespace rf::physics {

class LayerTable {
 public:
  LayerTable();

  /// Names a layer; an index outside 0..31 is logged and ignored.
  void set_name(int layer, std::string name);
  /// The layer's name, empty when it has none or the index is out of range.
  std::string_view name(int layer) const;
  /// Index of the layer with this name, or -1.
  int find(std::string_view name) const;
  /// Mask of the named layers; unknown names are logged and add nothing.
  LayerMask mask_of(std::initializer_list<std::string_view> names) const;

  /// Makes layers `a` and `b` ignore (or see again) each other, both ways.
  void set_ignored(int a, int b, bool ignored);
  bool ignored(int a, int b) const;
  /// Layers that `layer` still interacts with.
  LayerMask interacting(int layer) const;

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<LayerMask, kLayerCount> ignore_{};  // bit j of row i: i and j ignore each other
};

}  // namespace rf::physics
