// A second country lookup: once when created, and again after each scene
// load while the stored country is the failure value "Pakistan".
// Prefs: "which_country".
#pragma once

#include "ads/scene_load_watch.h"
#include "platform/core/engine.h"

namespace rf {

class GeoData : public Component {
 public:
  void on_created() override;
  void on_enabled() override;
  void update() override;

 private:
  promo::SceneLoadWatch watch_;
};

}  // namespace rf
