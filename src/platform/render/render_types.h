// Small value types shared by the renderer's modules: checked resource handles,
// colours and rectangles.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

namespace rf::render {

/// A reference to a resource owned by the renderer. Index 0 is never used, so a
/// default-made handle is invalid; the generation catches use after destruction.
template <typename Tag>
struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  /// True for a handle that was ever given out (it may have been destroyed since).
  [[nodiscard]] bool set() const { return index != 0; }
  friend bool operator==(Handle a, Handle b) = default;
  /// One number for sorting and hashing.
  [[nodiscard]] std::uint64_t key() const {
    return (static_cast<std::uint64_t>(generation) << 32) | index;
  }
};

struct MeshTag {};
struct TextureTag {};
struct MaterialTag {};
using MeshHandle = Handle<MeshTag>;
using TextureHandle = Handle<TextureTag>;
using MaterialHandle = Handle<MaterialTag>;

/// Linear RGBA colour, components 0..1.
using Colour = glm::vec4;

/// A colour from 0..255 components (the way the design documents give them).
constexpr Colour rgb255(int r, int g, int b, int a = 255) {
  return Colour(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f);
}

/// An axis-aligned rectangle: position of its first corner and its size.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] bool contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// Axis-aligned box in some space.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  [[nodiscard]] glm::vec3 centre() const { return (min + max) * 0.5f; }
  [[nodiscard]] glm::vec3 size() const { return max - min; }
};

}  // namespace rf::render

template <typename Tag>
struct std::hash<rf::render::Handle<Tag>> {
  std::size_t operator()(rf::render::Handle<Tag> h) const noexcept {
    return std::hash<std::uint64_t>{}(h.key());
  }
};
