// Turns decoded pictures into the texture ids that interface images show.
// The runner installs the binder, which uploads the pixels to the renderer
// and registers the texture with the interface renderer; without one (headless
// runs) pictures keep id 0 unless a test installs its own binder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/net/http_client.h"

namespace rf::net {

using TextureBinder = std::function<std::uint32_t(const Image& image)>;

/// Installs the binder (null removes it). Ids given before stay on their images
/// until another binder is installed; then a picture binds again on its next use.
void set_texture_binder(TextureBinder binder);
/// The picture's interface texture id, bound on first use; 0 without a binder or picture.
std::uint32_t ui_texture(const Image* image);

}  // namespace rf::net
