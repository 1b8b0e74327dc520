// The pictures the cross-promotion presenters show: built-in ones (files the
// project made, in assets/promo/builtin/) and downloaded ones, both decoded
// the same way and shown through the interface's texture ids.
#pragma once

#include <memory>
#include <string>

#include "platform/net/http_client.h"
#include "platform/ui/graphic.h"

namespace rf::promo {

using Picture = std::shared_ptr<const net::Image>;

/// A built-in picture by name (assets/promo/builtin/<name>.png or .jpg), loaded
/// once per engine; null (logged) when it cannot be read.
Picture builtin_picture(Engine& engine, const std::string& name);
/// Shows `p` in a raw image (nothing when `p` is null).
void show_picture(ui::RawImage* target, const Picture& p);
/// Shows `p` as the texture of an image widget (nothing when `p` is null).
void show_picture(ui::Image* target, const Picture& p);

}  // namespace rf::promo
