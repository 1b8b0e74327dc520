// The publisher's account tables, read from the configuration
// (assets/config/accounts.json): the 36 accounts of the fetcher (codes of
// two to seven lower-case letters and digits; values 0..10 are served by the
// local family's host, 11..35 by the global one), and the two more-games
// lists (15 accounts of the local family, 24 of the global family).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rf::promo {

/// The account families, each with its own host.
enum class account_type { local_account = 0, global_account = 1 };
/// Portrait or landscape interstitial pictures.
enum class screen_type { landscape = 0, potrait = 1 };

struct AccountTables {
  std::vector<std::string> accounts;           ///< by account value 0..35
  std::vector<std::string> more_games;         ///< remote_more_games accounts 0..14
  std::vector<std::string> more_games_global;  ///< remote_more_games_global accounts 0..23
};

inline constexpr int account_count = 36;
inline constexpr int more_games_count = 15;
inline constexpr int more_games_global_count = 24;

/// Whether `code` is two to seven lower-case letters and digits.
bool valid_account_code(const std::string& code);
/// Reads the tables; bad rows are logged and left empty, a bad file gives empty tables.
AccountTables load_account_tables(const std::filesystem::path& path);
/// The tables `engine` carries, loaded from its settings' path on first use.
const AccountTables& account_tables(Engine& engine);
void set_account_tables(Engine& engine, AccountTables t);

/// The family whose host serves account value `account` (0..10 local, else global).
account_type family_of_account(int account);
/// The server root of a family, from the engine's settings, without a trailing "/".
std::string family_host(const Engine& engine, account_type family);

}  // namespace rf::promo
