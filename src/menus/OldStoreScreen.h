// What the two older item stores share: an immediate-mode screen on a
// 1280x800 reference with fixed packs of medic kits and air strikes (1, 3, 5
// for 250, 325, 400 coins), a coin copy spent first and stored only when it
// stays whole, and a prompt box when the coins are short.
// Sends: "refresh_values" to its own object in the race. Prefs:
// "total_coins", "medic_pack_count", "air_strike_count".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/engine.h"

namespace rf {

class OldStoreScreen : public Component {
 public:
  void on_started() override;
  void on_gui() override;

  /// Buys a pack of medic kits (0, 1 or 2 for 1, 3 or 5 kits).
  void buy_medic(int pack);
  void buy_air_strike(int pack);
  /// Re-reads the counters.
  void read_counters();
  /// Hides the screen.
  void close();

  static constexpr int kPackItems[3] = {1, 3, 5};
  static constexpr int kPackPrices[3] = {250, 325, 400};

  int coins = 0;
  int medic_packs = 0;
  int air_strikes = 0;
  bool show_prompt = false;

 protected:
  /// Spends from the coin copy and stores the coins left together with the
  /// items' new values; false (and the prompt) when it would go below 0.
  bool spend(int price, std::initializer_list<std::pair<std::string_view, int>> items);
  virtual const char* title() const = 0;
  /// Extra rows under the packs (the armour of the first store).
  virtual void extra_rows(float y) { (void)y; }
};

}  // namespace rf
