#include "platform/net/texture_binder.h"

namespace rf::net {
namespace {

TextureBinder& binder() {
  static TextureBinder b;
  return b;
}

// Counts installed binders: an id belongs to the renderer of the binder that made it.
std::uint32_t& generation() {
  static std::uint32_t g = 1;
  return g;
}

}  // namespace

void set_texture_binder(TextureBinder b) {
  binder() = std::move(b);
  if (binder()) ++generation();
}

std::uint32_t ui_texture(const Image* image) {
  if (!image || image->width <= 0 || image->height <= 0) return 0;
  if (binder() && (image->ui_texture == 0 || image->ui_texture_binder != generation())) {
    image->ui_texture = binder()(*image);
    image->ui_texture_binder = generation();
  }
  return image->ui_texture;
}

}  // namespace rf::net
