/*
 * Builds the shops' price table in layers: a complete built-in table first, then whatever valid
 * entries a JSON file holds written over it, so a reader gets a usable table even when the file is
 * absent or broken. Loading parses the file and hands the result to the overlay step, which checks
 * each value before it replaces a default. The finished table is kept per engine and reused until
 * the file's path changes. Lookups by car number check the range first, because entry 0 of the car
 * list is only a placeholder.
 */
#include "persistence/economy.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "persistence/car_table.h"
#include "platform/app/services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace rf {
namespace {

using nlohmann::json;

// The table a run's shops read, carried by its engine.
struct EngineEconomy {
  std::string loaded_from;
  Economy table;
};

// Rounds each scaled price to the nearest ten coins, halves going up: 250 at factor 3.5 is 875,
// which becomes 87.5 tens, rounds to 88 and gives 880. Zeros stay zero.
std::vector<int> scaled(std::initializer_list<int> base, double factor) {
  std::vector<int> out;
  for (int p : base) out.push_back(static_cast<int>(std::lround(p * factor / 10.0) * 10));
  return out;
}

void note(std::string_view source, const std::string& what) {
  log::warn(std::string(source) + ": " + what + "; using the built-in value");
}

// On failure the reason is logged and out keeps its value, so a default already stored there
// survives. The range is checked as long long before the value is narrowed to int.
bool read_int(const json& j, const char* field, int& out, std::string_view source, const std::string& where) {
  auto it = j.find(field);
  if (it == j.end()) {
    note(source, where + " has no \"" + field + "\"");
    return false;
  }
  if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000000000) {
    note(source, where + ": \"" + field + "\" is not a whole number of coins");
    return false;
  }
  out = it->get<int>();
  return true;
}

// One bad pack costs only itself: a list of three with one bad entry yields two packs. The
// fallback returns when the list is absent or empty, or when no entry survives.
std::vector<StorePack> read_packs(const json& packs, const char* name, std::vector<StorePack> fallback,
                                  std::string_view source) {
  auto it = packs.find(name);
  if (it == packs.end() || !it->is_array() || it->empty()) {
    note(source, std::string("store_packs has no list \"") + name + "\"");
    return fallback;
  }
  std::vector<StorePack> out;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& p = (*it)[i];
    const std::string where = std::string("store pack ") + name + "[" + std::to_string(i) + "]";
    StorePack pack;
    // The order matters: the object test guards the field reads, and items is compared with 1 only
    // after it has been read. Zero is a valid price but not a valid item count.
    if (!p.is_object() || !read_int(p, "items", pack.items, source, where) ||
        !read_int(p, "price", pack.price, source, where) || pack.items < 1) {
      note(source, where + " is skipped");
      continue;
    }
    out.push_back(pack);
  }
  return out.empty() ? fallback : out;
}

}  // namespace

// The division is cut to a whole number before the multiplication, so rewards move in steps of
// 150: level 10 gives 6 times 150, or 900, and level 12 gives 8 times 150, or 1200. From level 10
// both bounds are equal, which leaves nothing to draw.
LevelReward level_reward(int level, bool first_win) {
  if (!first_win) return {25, 25};
  if (level <= 9) return {450, 499};
  const int coins = static_cast<int>(level / 1.5) * 150;
  return {coins, coins};
}

int Economy::car_price(int car) const {
  return car >= 1 && car < static_cast<int>(cars.size()) ? cars[static_cast<std::size_t>(car)].price : 0;
}

std::string Economy::car_name(int car) const {
  return car >= 1 && car < static_cast<int>(cars.size()) ? cars[static_cast<std::size_t>(car)].name : std::string();
}

// Returns a reference into this table, or to a static list that outlives every call, so the result
// is never a dangling temporary. Replacing the table's contents ends the life of references into
// it.
const std::vector<int>& Economy::upgrade_prices(int car, std::string_view stat) const {
  if (car >= 1 && car < static_cast<int>(cars.size())) {
    const auto& ups = cars[static_cast<std::size_t>(car)].upgrades;
    if (auto it = ups.find(stat); it != ups.end()) return it->second;
  }
  static const std::vector<int> fallback = {0, 0, 250, 500, 900, 1500};
  return fallback;
}

Economy default_economy() {
  Economy e;
  // How much dearer each car's upgrades are than the first car's.
  const double factors[] = {1.0, 1.6, 2.4, 3.5};
  // Entry 0 is filled first so that the pushes below start at index 1. Car number and index agree
  // only while the car table lists its cars in order from 1 without gaps.
  e.cars.resize(1);
  for (const CarFacts& c : car_table()) {
    // Cars past the fourth share the last factor: car 2 takes 1.6, while cars 4 and 5 both take
    // 3.5.
    const double factor = factors[std::min<std::size_t>(static_cast<std::size_t>(c.number - 1), std::size(factors) - 1)];
    CarOffer o;
    o.name = c.name;
    o.price = c.price;
    o.upgrades["clipsize"] = scaled({0, 0, 250, 500, 900, 1500}, factor);
    o.upgrades["damage"] = scaled({0, 0, 200, 400, 700, 1200}, factor);
    o.upgrades["nos"] = scaled({0, 0, 300, 600, 1000, 1600}, factor);
    e.cars.push_back(std::move(o));
  }
  e.medic_packs = {{1, 100}, {3, 250}, {6, 450}};
  e.air_strike_packs = {{1, 150}, {3, 400}, {6, 700}};
  e.grenade_packs = {{2, 120}, {5, 260}, {10, 480}};
  return e;
}

// Starts from the full default table and overwrites entry by entry, so an early return or a
// skipped entry leaves valid defaults behind. If a car number occurs twice, the later entry wins
// for the values it sets.
Economy parse_economy(const json& j, std::string_view source) {
  Economy e = default_economy();
  if (!j.is_object()) {
    note(source, "the table is not a JSON object");
    return e;
  }
  if (auto cars = j.find("cars"); cars == j.end() || !cars->is_array()) {
    note(source, "no list \"cars\"");
  } else {
    for (std::size_t i = 0; i < cars->size(); ++i) {
      const json& c = (*cars)[i];
      const std::string where = "cars[" + std::to_string(i) + "]";
      int number = 0;
      if (!c.is_object() || !read_int(c, "number", number, source, where) || number < 1 || number > 64) {
        note(source, where + " has no car number from 1 to 64 and is skipped");
        continue;
      }
      // A number past the end grows the list, and every new entry starts as a copy of the last
      // car. With cars 1 to 4 present, number 7 creates 5, 6 and 7 as copies of car 4, so the gap
      // has names and prices too.
      if (number >= static_cast<int>(e.cars.size())) {
        CarOffer copy = e.cars.back();
        e.cars.resize(static_cast<std::size_t>(number) + 1, copy);
      }
      // Taken after the resize, which may move the entries and would invalidate an earlier
      // reference.
      CarOffer& o = e.cars[static_cast<std::size_t>(number)];
      const std::string car = "car " + std::to_string(number);
      // The car table names and prices every car; a file may still set them.
      if (auto n = c.find("name"); n != c.end() && n->is_string()) o.name = n->get<std::string>();
      // Tested for presence first because an absent price is normal and must not be logged; a
      // malformed one is logged and the old price stays.
      if (c.contains("price")) read_int(c, "price", o.price, source, car);
      auto ups = c.find("upgrades");
      if (ups == c.end() || !ups->is_object()) {
        note(source, car + " has no \"upgrades\"");
        continue;
      }
      for (std::string_view stat : kUpgradeStats) {
        auto s = ups->find(std::string(stat));
        const std::string what = car + " upgrades \"" + std::string(stat) + "\"";
        // Three entries is the least that includes index 2, the first level that is paid for.
        if (s == ups->end() || !s->is_array() || s->size() < 3) {
          note(source, what + " is not a list of at least 3 prices");
          continue;
        }
        std::vector<int> prices;
        bool ok = true;
        for (const json& p : *s) {
          if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > 1000000000) ok = false;
          else prices.push_back(p.get<int>());
        }
        // One bad price rejects the whole list. Dropping just that price would shift the later
        // ones down an index and so to the wrong level.
        if (!ok) {
          note(source, what + " holds something other than whole numbers of coins");
          continue;
        }
        o.upgrades[std::string(stat)] = std::move(prices);
      }
    }
  }
  if (auto packs = j.find("store_packs"); packs == j.end() || !packs->is_object()) {
    note(source, "no object \"store_packs\"");
  } else {
    e.medic_packs = read_packs(*packs, "medic", e.medic_packs, source);
    e.air_strike_packs = read_packs(*packs, "air_strike", e.air_strike_packs, source);
    e.grenade_packs = read_packs(*packs, "grenade", e.grenade_packs, source);
  }
  return e;
}

Economy load_economy(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    log::warn("economy: cannot read " + file.string() + "; using the built-in prices");
    return default_economy();
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    log::problem("economy: " + file.string() + " is not valid JSON; using the built-in prices");
    return default_economy();
  }
  return parse_economy(j, file.string());
}

std::filesystem::path economy_file() { return std::filesystem::path(assets_root()) / "config" / "economy.json"; }

const Economy& economy(Engine& engine) {
  EngineEconomy& e = engine.own<EngineEconomy>();
  const std::string path = economy_file().string();
  // The path is remembered before loading, so a failed load is not retried or logged on each call.
  // Edits to a file at the same path are not picked up, and a changed path replaces the table
  // behind references handed out earlier.
  if (path != e.loaded_from) {
    e.loaded_from = path;
    e.table = load_economy(path);
  }
  return e.table;
}

}  // namespace rf
