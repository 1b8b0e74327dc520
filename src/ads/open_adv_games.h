// Opens a game's store page from a button: the Android store on Android and
// Windows, the App Store on iOS devices, nothing on other platforms.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

class open_adv_games : public Component {
 public:
  void open_link(const std::string& pkg_id);
};

}  // namespace rf
