// The notice that the player's progress cannot be saved: shown over the menu
// and the race HUD while the preference store says its values are not on
// disk, naming why in the player's language, and gone once writes work again
// (the store logs the details; this only tells the player).
// Sends and answers no messages; reads the store's save state, no keys.
#pragma once

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/prefs/store.h"

namespace rf {

namespace ui {
class Text;
}

class SaveNotice : public Component {
 public:
  void on_enabled() override;
  void update() override;

  /// The translation key of the notice for a save state ("" when saved).
  static const char* text_key(prefs::SaveState state);

  Handle<GameObject> panel;  ///< shown while values are not saved
  Handle<ui::Text> label;

 private:
  void show(prefs::SaveState state);

  prefs::SaveState shown_ = prefs::SaveState::saved;
  double next_check_ = 0.0;  // real time, s
};

}  // namespace rf
