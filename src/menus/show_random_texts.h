// A label that shows one text drawn at random from its list when it starts
// (the loading tips).
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Text;
}

class show_random_texts : public Component {
 public:
  void on_started() override;

  std::vector<std::string> texts;
  Handle<ui::Text> my_text;
  int random_number = 0;
};

}  // namespace rf
