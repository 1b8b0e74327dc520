// Shares the game through the phone's share sheet (the native share plugin,
// Android only). Elsewhere sharing does nothing and says so in the log.
// Answers: "share_game".
#pragma once

#include <string>

#include "race/ads_messages.h"
#include "platform/ads/share_bridge.h"
#include "platform/core/engine.h"

namespace rf {

class Share : public Component {
 public:
  void on_started() override;

  void share_game();
  void CallShare();
  void CallShare(const std::string& handline, const std::string& subject, const std::string& text);

  RF_MESSAGES(on<&Share::share_game>(msg::share_game))

  static inline share::Bridge* sharePluginClass = nullptr;
  static inline bool playerClass = false;   ///< the platform's player class was found
  static inline bool currActivity = false; ///< its current activity was read
};

}  // namespace rf
