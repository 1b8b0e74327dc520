// Prices and packs of the menus: what each car costs and is called (from the
// car table), and, read once from assets/config/economy.json, what each
// upgrade level of each stat of each car costs and the packs the item store
// sells; and the coins the race pays and asks for (a won level, a revive, a
// share), which are rules, not data. A missing or broken entry is logged and
// falls back to the value below, so the shops always open.
//
// The file ("name" and "price" of a car are optional and replace the car table's):
//   { "cars": [ { "number": 1,
//                 "upgrades": { "clipsize": [0, 0, 300, 600], "damage": [...], "nos": [...] } }, ... ],
//     "store_packs": { "medic":      [ { "items": 1, "price": 100 }, ... ],
//                      "air_strike": [ ... ], "grenade": [ ... ] } }
// An upgrade list holds the price of reaching level i at index i (indices 0
// and 1 are never paid: every stat starts at level 1); its last index is the
// stat's highest level.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rf {

class Engine;

struct StorePack {
  int items = 1;
  int price = 0;  ///< coins
};

struct CarOffer {
  std::string name;
  int price = 0;  ///< coins; 0 for the car every player owns
  /// Stat name → price of reaching level i at index i.
  std::map<std::string, std::vector<int>, std::less<>> upgrades;
};

struct Economy {
  /// By car number; entry 0 is never a car.
  std::vector<CarOffer> cars;
  std::vector<StorePack> medic_packs, air_strike_packs, grenade_packs;

  /// Highest car number.
  int car_count() const { return static_cast<int>(cars.size()) - 1; }
  /// A car's price (0 for an unknown car).
  int car_price(int car) const;
  /// A car's name ("" for an unknown car).
  std::string car_name(int car) const;
  /// Upgrade prices of a stat of a car by level (the default table when unknown).
  const std::vector<int>& upgrade_prices(int car, std::string_view stat) const;
};

/// Coins a won level pays, from `lo` to `hi` (drawn at random between them).
struct LevelReward {
  int lo = 0, hi = 0;
};
/// A replay (a level below "levels_unlocked") pays 25; a first win of levels
/// 1 to 9 a random 450 to 499, from level 10 on the integer part of
/// level / 1.5 times 150.
LevelReward level_reward(int level, bool first_win);
/// Coins the revive offer asks for a new car at the last checkpoint.
inline constexpr int kRevivePrice = 500;
/// Coins the level end gives for sharing the game.
inline constexpr int kShareReward = 100;

/// The stats a car's upgrade panel offers, in panel order.
inline constexpr std::string_view kUpgradeStats[] = {"clipsize", "damage", "nos"};

/// The built-in table used for anything the file leaves out.
Economy default_economy();
/// Reads a table from JSON; every missing or malformed entry is logged (with
/// `source`) and keeps its default.
Economy parse_economy(const nlohmann::json& j, std::string_view source);
/// Reads a file; a missing or unreadable file is logged and gives the defaults.
Economy load_economy(const std::filesystem::path& file);
/// The game's table: config/economy.json under the assets root.
std::filesystem::path economy_file();
/// The engine's table, read from economy_file() the first time it is asked
/// for (and again if the assets root has moved since). Code without an
/// engine reads its own with load_economy(economy_file()).
const Economy& economy(Engine& engine);

}  // namespace rf
