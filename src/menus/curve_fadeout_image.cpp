/*
 * Fades an image and then reveals the follow-up objects. begin() hides those and resets colour and
 * step; update() blends until the step reaches 1 and finishes on the next frame.
 */
#include "menus/curve_fadeout_image.h"

#include "platform/ui/graphic.h"

namespace rf {
namespace {

ui::Color mix(const ui::Color& a, const ui::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void curve_fadeout_image::on_enabled() {
  if (!first_time) begin();
}

void curve_fadeout_image::on_started() {
  if (!first_time) return;
  first_time = false;
  begin();
}

void curve_fadeout_image::begin() {
  once = false;
  show_all(next_obj, false);
  if (!this_image) this_image = object().get<ui::Image>();
  if (ui::Image* img = this_image.get()) img->color = initial_color;
  incrementStep = 0.0f;
}

void curve_fadeout_image::update() {
  ui::Image* img = this_image.get();
  if (!img) return;
  if (incrementStep >= 1.0f) {
    img->color = target_color;
    // Without should_disable this branch runs every frame after the end, so the flag limits the
    // reveal to one.
    if (!once) {
      once = true;
      show_all(next_obj, true);
    }
    if (should_disable) object().set_active(false);
    return;
  }
  // At a time scale of 0.5 the fixed step and the scaled frame time both count.
  if (paused(0.9f)) {
    incrementStep += 0.03f;
    img->color = mix(img->color, target_color, weight());
  }
  img->color = mix(img->color, target_color, weight());
  incrementStep += speed * frame_time();
}

}  // namespace rf
