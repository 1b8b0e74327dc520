// Turns decoded pictures into the texture ids that interface images show.
// The runner installs its engine's binder, which uploads the pixels to the
// renderer and registers the texture with the interface renderer; without one
// (headless runs) pictures keep id 0 unless a test installs its own binder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/net/http_client.h"

namespace rf {
class Engine;
}

namespace rf::net {

using TextureBinder = std::function<std::uint32_t(const Image& image)>;

/// Installs `engine`'s binder (null removes it). Ids given before stay on their
/// images until another binder is installed, on this engine or another; then a
/// picture binds again on its next use.
void set_texture_binder(Engine& engine, TextureBinder binder);
/// The picture's interface texture id by `engine`'s binder, bound on first use;
/// 0 without a binder or picture.
std::uint32_t ui_texture(const Engine& engine, const Image* image);

}  // namespace rf::net
