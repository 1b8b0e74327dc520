#include "platform/net/texture_binder.h"

#include <atomic>

#include "platform/core/engine.h"

namespace rf::net {
namespace {

// What an engine carries: its binder and the number it was installed as.
struct InstalledBinder {
  TextureBinder bind;
  std::uint32_t generation = 0;
};

// Numbers binders across every engine of the process: an id belongs to the
// renderer of the binder that made it, and pictures kept for the whole process
// outlive the run that bound them.
std::atomic<std::uint32_t> last_generation{1};

}  // namespace

void set_texture_binder(Engine& engine, TextureBinder b) {
  InstalledBinder& installed = engine.own<InstalledBinder>();
  installed.bind = std::move(b);
  if (installed.bind) installed.generation = ++last_generation;
}

std::uint32_t ui_texture(const Engine& engine, const Image* image) {
  if (!image || image->width <= 0 || image->height <= 0) return 0;
  const InstalledBinder* b = engine.service<InstalledBinder>();
  if (b && b->bind && (image->ui_texture == 0 || image->ui_texture_binder != b->generation)) {
    image->ui_texture = b->bind(*image);
    image->ui_texture_binder = b->generation;
  }
  return image->ui_texture;
}

}  // namespace rf::net
