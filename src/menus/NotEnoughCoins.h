// The prompt shown when the coins are short for a car or an upgrade. It
// keeps the panel it is handed ("set_prev_panel") and, when closed, brings
// that panel back together with the car on the showroom stand.
// Answers: "set_prev_panel".
#pragma once

#include "platform/core/engine.h"
#include "race/menu_messages.h"

namespace rf {

class NotEnoughCoins : public Component {
 public:
  void set_prev_panel(GameObject* panel) { prev_panel = panel; }
  /// Closes the prompt.
  void ok_pressed();
  RF_MESSAGES(on<&NotEnoughCoins::set_prev_panel>(msg::set_prev_panel))

  Handle<GameObject> prev_panel;
};

}  // namespace rf
