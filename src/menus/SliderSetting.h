// The shared behaviour of the settings sliders: show the stored value (the
// default written first when the key is missing) when enabled and started;
// on a change store the slider's value clamped to the setting's range, then
// show again. Volume sliders also set the run-wide volume and have every
// volume component of the scene apply it to what is playing.
#pragma once

#include <string_view>

#include "persistence/prefs_keys.h"
#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Slider;
}

class SliderSetting : public Component {
 public:
  void on_enabled() override { show(); }
  void on_started() override { show(); }

  /// Bound to the slider's change event.
  void on_slider_change();
  /// Makes `s` this setting's slider and binds its change event.
  void bind_slider(ui::Slider* s);

  Handle<ui::Slider> sen_slider;

  const keys::FloatKey& key() const { return key_; }
  float min_stored() const { return min_; }
  float max_stored() const { return max_; }

 protected:
  SliderSetting(const keys::FloatKey& key, float default_value, float min_value, float max_value, float* also_sets)
      : key_(key), default_(default_value), min_(min_value), max_(max_value), also_sets_(also_sets) {}
  void show();

 private:
  const keys::FloatKey& key_;
  float default_;
  float min_, max_;
  float* also_sets_;
};

}  // namespace rf
