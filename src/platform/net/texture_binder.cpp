#include "platform/net/texture_binder.h"

namespace rf::net {
namespace {

TextureBinder& binder() {
  static TextureBinder b;
  return b;
}

}  // namespace

void set_texture_binder(TextureBinder b) { binder() = std::move(b); }

std::uint32_t ui_texture(const Image* image) {
  if (!image || image->width <= 0 || image->height <= 0) return 0;
  if (image->ui_texture == 0 && binder()) image->ui_texture = binder()(*image);
  return image->ui_texture;
}

}  // namespace rf::net
