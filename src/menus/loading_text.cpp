/*
 * Loads a scene in the background while a frame counter animates the dots. The routine holds back
 * activation until progress stands at 0.9 and a short hold has passed, then sets `loaded`, which
 * also stops the dots.
 */
#include "menus/loading_text.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace rf {

void loading_text::on_enabled() {
  loaded = false;
  for (auto& o : objs)
    if (GameObject* x = o.get()) x->set_active(false);
}

void loading_text::update() {
  looper += 1;
  // The text changes every eighth update, first to "..", since changer is raised before use.
  if (looper > 7) {
    changer += 1;
    looper = 0;
    if (!loaded)
      if (ui::Text* t = loading_string.get()) {
        static const char* dots[] = {".", "..", "..."};
        t->set_text(dots[changer % 3]);
      }
  }
}

void loading_text::start_loading(std::string scene_name) { start_routine("load", load(std::move(scene_name))); }

void loading_text::start_loading_loaded() { start_loading(engine().scenes().active()); }

void loading_text::onlick_next_pressed() {
  if (loaded) next_pressed = true;
}

Routine loading_text::load(std::string scene) {
  co_await next_frame();
  op_ = engine().scenes().load_async(scene);
  if (!op_) {
    log::problem("loading panel: no scene named '" + scene + "'");
    co_return;
  }
  // Without this the new scene could appear before the hold ends.
  op_->allow_activation = false;
  while (!op_->done && !loaded) {
    const float p = op_->progress;
    ui::Image* bar = loading_bar.get();
    if (bar) bar->set_fill(p);
    // Progress is scaled by 0.9, so 0.45 reads 50% while the bar shows 0.45.
    const int percent = static_cast<int>(std::clamp(p / 0.9f, 0.0f, 1.0f) * 100.0f);
    ui::Text* text = percentage_loaded.get();
    if (p != 0.9f) {
      if (text) text->set_text(std::to_string(percent) + "%");
    } else if (counter < 15) {
      if (bar) bar->set_fill(0.98f);
      counter += 1;
      if (text) text->set_text("99%");
    } else {
      loaded = true;
      if (bar) bar->set_fill(1.0f);
      op_->allow_activation = true;
      co_return;
    }
    co_await next_frame();
  }
}

}  // namespace rf
