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
/// Reads and checks one file; a rejected or missing file is logged as a problem.
LoadResult load_level_file(const std::filesystem::path& path);
/// Level number in a file name "level_NN.json", or 0 for any other name.
int level_number_from_name(std::string_view file_name);
/// Every good template in `dir` by level number; each rejected file is logged,
/// a missing folder is logged and gives nothing.
std::map<int, LevelTemplate> load_all(const std::filesystem::path& dir);

}  // namespace rf::level
