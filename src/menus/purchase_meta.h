// A store pack on its buy button: how many items it holds and what it costs;
// writes its price into its label when it starts.
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Text;
}

class purchase_meta : public Component {
 public:
  void on_started() override;

  int number_of_items = 1;
  int price = 0;  ///< coins
  Handle<ui::Text> text_label;
};

}  // namespace rf
