/*
 * Fades a raw image to its target colour, restarting on each showing. begin() resets colour and
 * step, from on_started() the first time and from on_enabled() afterwards; update() then blends
 * until the step reaches 1.
 */
#include "menus/curve_fadeout.h"

#include "platform/ui/graphic.h"

namespace rf {
namespace {

ui::Color mix(const ui::Color& a, const ui::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void curve_fadeout::on_enabled() {
  if (!first_time) begin();
}

void curve_fadeout::on_started() {
  if (!first_time) return;
  first_time = false;
  begin();
}

void curve_fadeout::begin() {
  if (!this_image) this_image = object().get<ui::RawImage>();
  if (ui::RawImage* img = this_image.get()) img->color = initial_color;
  incrementStep = 0.0f;
}

void curve_fadeout::update() {
  ui::RawImage* img = this_image.get();
  if (!img || incrementStep >= 1.0f) return;
  if (paused()) {
    incrementStep += 0.03f;
    img->color = mix(img->color, target_color, weight());
  }
  img->color = mix(img->color, target_color, weight());
  incrementStep += speed * frame_time();
  // Blending can stop short of the target, so the exact colour is set here; later frames return
  // early.
  if (incrementStep >= 1.0f) img->color = target_color;
}

}  // namespace rf
