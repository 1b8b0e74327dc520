// The cross-promotion fetcher on the ads object (tagged "ads_obj", kept
// across scene loads): once per run it downloads the interstitial links and
// pictures, the native icons with their links and names, the top-new-games
// links, and looks up the player's country. Its account code prefixes the
// analytics event names.
// Answers: "check_more_inst_images". Prefs: "which_country" (written).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/account_tables.h"
#include "race/ads_messages.h"
#include "ads/promo_picture.h"
#include "platform/core/engine.h"

namespace rf {

class Get_Data_From_Server : public Component {
 public:
  void on_created() override;

  /// Rebuilds the four URL strings and the account code from the three settings.
  void reassign_string();
  /// Requests the next interstitial picture (every second level start).
  void check_more_inst_images();
  /// Does nothing: the native icons are all fetched at the start.
  void check_more_native_images() {}
  /// `inst_links[temp]` ("" when out of range or empty).
  std::string get_inst_link(int temp) const;
  /// `Inst_images[temp]` (null when out of range or empty).
  promo::Picture get_inst_image(int temp) const;
  /// A top-new-games link from a slot 1..8 drawn at random ("" when that slot is empty).
  std::string get_me_random_inst_link() const;

  Routine DownloadInstLinks();
  Routine DownloadInstImage();
  Routine DownloadNativeLinks();
  Routine DownloadNativeImage();
  Routine DownloadTopNewGamesLinks();

  RF_MESSAGES(on<&Get_Data_From_Server::check_more_inst_images>(msg::check_more_inst_images))

  // Scene settings.
  promo::account_type account_nature_is = promo::account_type::local_account;
  promo::screen_type screen_type_is = promo::screen_type::landscape;
  int account_is = 0;  ///< row of the account table, 0..35

  int how_many_inst_games_have_to_fetch = 4;
  int total_inst_ads = 8;
  int total_native_ads = 5;
  int how_many_native_games_have_to_fetch = 5;

  std::string inst_images_account_string;
  std::string inst_links_account_string;
  std::string native_images_account_string;
  std::string native_links_account_string;
  std::string account_name_is;

  std::vector<promo::Picture> Inst_images;  ///< slot 0 is never filled
  std::vector<std::string> inst_links;
  std::vector<promo::Picture> native_images;
  std::vector<std::string> native_links;
  std::vector<std::string> native_names;
  std::vector<std::string> top_new_games_links;
  int dummy_inst_var = 0;

  // Shared by every fetcher of the run.
  static inline int inst_random_no = 0;    ///< number of the interstitial picture last requested
  static inline int inst_counter = 0;      ///< interstitial pictures received
  static inline int native_random_no = 0;  ///< number of the native icon being requested
  static inline int native_counter = 0;    ///< native icons received

  /// The fetcher on the object tagged "ads_obj", or null.
  static Get_Data_From_Server* find(Engine& e);

 private:
  /// The settings name the server of the interstitial family.
  bool serves_inst() const;
};

/// Looks up the player's country and stores it in "which_country" ("Pakistan"
/// when the lookup fails; nothing when the reply holds no usable name, and
/// no lookup at all when the settings name no lookup page), through `engine`'s client.
Routine country_lookup(Engine& engine);

}  // namespace rf
