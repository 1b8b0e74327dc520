// Hides a button while an ad gate keeps it closed: the release gate (unless
// the button may show before the release date or changes the language) and
// the country gate (for every gated button). Prefs: "which_country".
#pragma once

#include "platform/core/engine.h"

namespace rf {

class can_enable : public Component {
 public:
  void on_enabled() override { apply(); }
  void on_started() override { apply(); }

  bool is_language_changer_button = false;
  bool can_show_without_date = false;

 private:
  void apply();
};

}  // namespace rf
