// Reads level templates from their JSON files and checks them. A bad file is
// rejected with its name, the field (a path such as "checkpoints[2]" or
// "track.points[4]") and the reason; the game goes on without it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "race/level/level_template.h"

namespace rf::level {

/// Most entries a level file may give in a list: far above what a level
/// needs, low enough that no file can make a build place thousands of things.
inline constexpr std::size_t kMaxTrackPoints = 1000;  ///< track.points (and so track.bank)
inline constexpr std::size_t kMaxRoutePoints = 1000;  ///< route
inline constexpr std::size_t kMaxCars = 64;           ///< extra_opponents, handovers (levels spread up to 26)
/// checkpoints, ramps, gaps, time_zones, xp, arrows, turrets
inline constexpr std::size_t kMaxPlaced = 100;

struct LoadResult {
  std::optional<LevelTemplate> level;  ///< set when the file is good
  std::string file;
  std::string field;   ///< where the problem is ("" for the whole file)
  std::string reason;

  bool ok() const { return level.has_value(); }
  /// "file: field: reason" for the log.
  std::string message() const;
};

/// Checks a template given as JSON text. `file_name` names it in errors and
/// gives the level number when it reads level_NN.json (else 0).
LoadResult parse_level(std::string_view json_text, const std::string& file_name);
/// Reads and checks one file; a rejected or missing file is logged as an error.
LoadResult load_level_file(const std::filesystem::path& path);
/// Reads and checks the file of level `number` in `dir` (the one `load_all`
/// keeps for it), logging nothing; no such file is a failure that says so.
LoadResult load_level_number(const std::filesystem::path& dir, int number);
/// Level number in a file name "level_NN.json", or 0 for any other name.
int level_number_from_name(std::string_view file_name);
/// Every good template in `dir` by level number; each rejected file is logged,
/// a missing folder is logged and gives nothing.
std::map<int, LevelTemplate> load_all(const std::filesystem::path& dir);

}  // namespace rf::level
