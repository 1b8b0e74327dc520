// Turns one button into a rate button ("RATE US") or, once the player said
// they do not like the game, a more-games button ("MORE GAMES").
// Prefs: "yes_no_rate_us".
#pragma once

#include "race/ads_messages.h"
#include "ads/promo_picture.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace rf {

class rate_us_check : public Component {
 public:
  void on_enabled() override;

  /// The button's only click handler.
  void call_listner();
  /// The enable step again (the HUD runs it when the player answers the like question).
  void enable_step() { on_enabled(); }

  RF_MESSAGES(on<&rate_us_check::enable_step>(msg::enable_step))

  Handle<ui::Text> text;
  Handle<ui::Image> icon;
  promo::Picture rate_us;
  promo::Picture more_Games;
};

}  // namespace rf
