// The per-panel switch of the custom banner: when its panel opens, the
// banner is hidden on panels that ask for it (or while a network banner is
// on screen) and shown on the others.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class custom_banner_timer;

class BannerHandlerScript : public Component {
 public:
  void on_enabled() override;

  void SendBannerCall();

  bool hideOnThisPanel = false;
  Handle<custom_banner_timer> banner_script;
};

}  // namespace rf
