/*
 * Loads the account code tables from JSON, checks each row and keeps the result with the engine.
 * account_tables loads on first use through load_account_tables, which reads each list with
 * read_list; set_account_tables replaces the stored tables directly. Problems are logged rather
 * than thrown, and the lists from a load have their full size even then, so an account's index
 * never shifts.
 */
#include "ads/account_tables.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/ads_settings.h"
#include "platform/core/log.h"

namespace rf::promo {
namespace {

// What an engine carries: empty until the tables are first asked for.
struct LoadedTables {
  std::optional<AccountTables> tables;
};

// The result has `count` elements from the start, and a rejected row leaves its own element empty
// instead of being skipped. With a bad row 3, account 4 still finds its code at index 4.
std::vector<std::string> read_list(const nlohmann::json& j, const char* key, int count, const std::string& file) {
  std::vector<std::string> out(static_cast<std::size_t>(count));
  if (!j.contains(key) || !j[key].is_array()) {
    log::problem(file + ": field '" + key + "' is missing or not a list; those accounts have no code");
    return out;
  }
  const auto& a = j[key];
  if (a.size() != static_cast<std::size_t>(count))
    log::problem(file + ": field '" + key + "' has " + std::to_string(a.size()) + " rows, " + std::to_string(count) +
                 " are expected");
  // Both bounds are needed: surplus rows in the file are ignored, and missing rows stay empty.
  for (std::size_t i = 0; i < a.size() && i < out.size(); ++i) {
    if (a[i].is_string() && valid_account_code(a[i].get<std::string>()))
      out[i] = a[i].get<std::string>();
    else
      log::problem(file + ": field '" + key + "[" + std::to_string(i) +
                   "]' is not a code of two to seven lower-case letters and digits");
  }
  return out;
}

}  // namespace

bool valid_account_code(const std::string& code) {
  if (code.size() < 2 || code.size() > 7) return false;
  for (char c : code)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

AccountTables load_account_tables(const std::filesystem::path& path) {
  AccountTables t;
  // Sized before the file is opened, so the early returns below still give lists of full length
  // with empty codes.
  t.accounts.resize(account_count);
  t.more_games.resize(more_games_count);
  t.more_games_global.resize(more_games_global_count);
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    log::problem(path.string() + ": the account tables cannot be read");
    return t;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  // The false turns parse exceptions off; malformed text comes back as a discarded value, tested
  // next.
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::problem(path.string() + ": the account tables are not a JSON object");
    return t;
  }
  t.accounts = read_list(j, "accounts", account_count, path.string());
  t.more_games = read_list(j, "remote_more_games", more_games_count, path.string());
  t.more_games_global = read_list(j, "remote_more_games_global", more_games_global_count, path.string());
  return t;
}

const AccountTables& account_tables(Engine& engine) {
  std::optional<AccountTables>& t = engine.own<LoadedTables>().tables;
  // The outcome is stored even when loading failed, so a bad file is read and logged once per
  // engine, not on every call.
  if (!t) t = load_account_tables(asset_path(settings(engine).accounts));
  return *t;
}

void set_account_tables(Engine& engine, AccountTables t) { engine.own<LoadedTables>().tables = std::move(t); }

// The argument is not range-checked: 10 and below, negatives included, give the local family, and
// 11 and above the global one.
account_type family_of_account(int account) {
  return account <= 10 ? account_type::local_account : account_type::global_account;
}

std::string family_host(const Engine& engine, account_type family) {
  const Settings& s = settings(engine);
  return family == account_type::local_account ? s.local_host : s.global_host;
}

}  // namespace rf::promo
