// A translatable label: the first time it is enabled it takes the label's
// text as its key; every time it is enabled it shows that key's translation
// from the localisation manager (the scene text stays when there is none).
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

class Langauge_Changer_UI_Text : public Component {
 public:
  void on_enabled() override;

  std::string temp;  ///< the label's key
  bool save_orignal_word = false;
};

}  // namespace rf
