// The game's own full-screen interstitial: shown when the ad package raises
// its show-custom-interstitial notice (no network interstitial ready, online).
// It shows the newest fetched interstitial picture, or the built-in one
// (slot 0) before any has arrived; a tap opens that game's store page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ads/promo_picture.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace rf {

class Get_Data_From_Server;

class Custom_Interstitial : public Component {
 public:
  void on_enabled() override;
  void on_started() override;
  void on_disabled() override;

  /// The notice's handler: shows the picture (hides it when offline).
  void Show_Custom_Interstitial();
  /// The picture was tapped: opens the shown game's link, then hides the picture.
  void open_game();
  void open_privacy();
  void close_btn();

  /// Every enabled one of the engine: the player bot looks for one shown.
  static std::vector<Handle<Custom_Interstitial>>& enabled_ones(Engine& engine);

  Handle<ui::RawImage> inst_bg;               ///< its object is shown and hidden as a whole
  std::vector<promo::Picture> inst_images;    ///< slot 0: built-in
  std::vector<std::string> links;             ///< slot 0: built-in
  Handle<Get_Data_From_Server> server_obj;
  int random_number_for_links = 0;            ///< the slot being shown

 private:
  void find_fetcher();
  void show_picture(bool on);
  std::uint64_t subscription_ = 0;
};

}  // namespace rf
