/*
 * Derives the picture from game time alone, so no counter is kept and skipped frames cannot put it
 * out of step.
 */
#include "effects/Texture_changer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_system.h"

namespace rf {

void Texture_changer::on_started() {
  if (!rend) rend = object().get<MeshRenderer>();
}

std::size_t Texture_changer::frame_at(double t) const {
  if (textures.empty() || changeInterval <= 0.0f) return 0;
  const double n = std::floor(t / static_cast<double>(changeInterval));
  const auto count = static_cast<double>(textures.size());
  // Negative times show picture 0. With three pictures and an interval of 0.33, time 1.5 gives
  // floor(4.54) = 4, and 4 mod 3 is picture 1.
  return static_cast<std::size_t>(std::fmod(std::max(0.0, n), count));
}

void Texture_changer::update() {
  if (textures.empty()) return;
  const render::MaterialHandle m = material_.of(rend.get());
  if (!m.set()) return;
  engine().render_system()->renderer().set_main_texture(m, textures[frame_at(engine().time().game)]);
}

}  // namespace rf
