/*
 * Keeps the stored preference as the source of truth: a slider change is clamped, stored and read
 * back by show, which puts the slider on the stored value.
 */
#include "menus/SliderSetting.h"

#include <algorithm>

#include "audio/audiopausecsharp.h"
#include "platform/ui/selectable.h"

namespace rf {

void SliderSetting::show() {
  if (!keys::has(player_prefs(), key_.name)) keys::set(player_prefs(), key_, default_);
  const float v = keys::get(player_prefs(), key_);
  // Without notify, since on_slider_change calls show and would otherwise be triggered again from
  // here.
  if (ui::Slider* s = sen_slider.get()) s->set_value_without_notify(v);
  if (also_sets_) *also_sets_ = v;
}

void SliderSetting::on_slider_change() {
  ui::Slider* s = sen_slider.get();
  if (!s) return;
  keys::set(player_prefs(), key_, std::clamp(s->value(), min_, max_));
  show();
  // A volume is heard changing while the slider moves, not at the next scene.
  if (also_sets_) refresh_volumes(engine());
}

void SliderSetting::bind_slider(ui::Slider* s) {
  sen_slider = s;
  if (!s) return;
  // The callback holds a handle instead of this, so an event arriving after the component is gone
  // does nothing.
  Handle<SliderSetting> self = this;
  s->on_value_changed.add([self](float) {
    if (SliderSetting* me = self.get()) me->on_slider_change();
  });
  // A slider bound after enabling has missed that show, so it gets its value here.
  if (is_active_and_enabled()) show();
}

}  // namespace rf
