// The level check. Each level is loaded by the game's own loader, built by the
// game's own builder inside a headless run, and raced in the race scene by the
// player bot, so a level that passes here is one a player can load and win.
// Every race starts from a fresh in-memory store: car 1, first-run upgrades,
// first-run coins (too few for a paid revive, so a fall is a lost race) and
// the first-run battlefield items.
#include "runner/level_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "effects/level_dressing.h"
#include "platform/app/report.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"
#include "persistence/prefs_keys.h"
#include "race/CarStatus.h"
#include "persistence/run_fields.h"
#include "race/level/level_builder.h"
#include "race/level/level_loader.h"
#include "race/level/track_geometry.h"
#include "runner/game_run.h"

namespace rf::level {
namespace {

// The count is always printed and only exactly 1 takes the singular form, so 0 would read "0
// gaps".
std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// Collects what is logged while it lives (problems and errors only).
class Collect {
 public:
  // The sink keeps `this` and writes through `into_`, so the vector must outlive the collector.
  // Errors are kept whatever they say, other levels only when the text mentions "level template".
  explicit Collect(std::vector<std::string>& into) : into_(into) {
    id_ = log::add_sink([this](log::Level l, std::string_view t) {
      if (l == log::Level::error || t.find("level template") != std::string_view::npos) into_.emplace_back(t);
    });
  }
  ~Collect() { log::remove_sink(id_); }
  // A copy would remove the same sink a second time, while the sink itself still pointed at the
  // first object.
  Collect(const Collect&) = delete;
  Collect& operator=(const Collect&) = delete;

 private:
  std::vector<std::string>& into_;
  int id_ = 0;
};

// Builds the level straight into a default headless run, without loading a scene, and gathers what
// goes wrong in `row.build_problems`. An empty list afterwards is what lets `check_levels` go on
// to the race.
void build_once(const LevelTemplate& lt, LevelCheckRow& row) {
  Collect collect(row.build_problems);
  const bool was_dev = log::development();
  log::set_development(true);  // content problems count as errors here
  {
    // The inner block ends the run while the collector and the development flag are still in
    // force, so errors logged during teardown are caught too.
    GameRun run;
    LevelBuildOptions dressed;
    dress_level(dressed);
    GameObject* root = build_level(run.engine(), lt, dressed);
    if (!root) row.build_problems.emplace_back("the level built nothing");
    // A few frames let the new objects run, so problems that show only once they update are logged
    // as well.
    run.frames(3);
  }
  log::set_development(was_dev);
}

// Opponents carry the same tag, so the player is told apart by `CarStatus`. The result may be
// null, and the race loop looks the car up afresh for each sample instead of holding a pointer to
// an object that may be destroyed.
GameObject* player_car(Engine& e) {
  for (GameObject* c : e.find_all_with_tag(tags::car))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar && !c->destroyed()) return c;
  return nullptr;
}

void race_once(const LevelTemplate& lt, const LevelCheckOptions& options, LevelCheckRow& row) {
  // A new player's battlefield items (the start-up scene gives them).
  RunConfig config;
  config.prefs = std::make_shared<prefs::MemoryStore>();
  // The run goes directly to scene "2", so these counts have to be put in the store by hand before
  // the run is made.
  for (const keys::IntKey* k : {&keys::air_strike_count, &keys::grenade_count, &keys::medic_pack_count})
    keys::set(*config.prefs, *k, k->first_run);
  // The seed depends only on the level number, so repeated checks of a level start from the same
  // random state: level 7 gets seed 8.
  config.seed = static_cast<std::uint64_t>(lt.number) + 1;
  // `start` is given only a scene name, not `lt`, so the number has to be in place before it is
  // called.
  GameManagerRunFields::level_no = lt.number;
  // Set before the start is tried. If that fails, the build problem added below takes precedence
  // over the race result in the table and in the totals.
  row.raced = true;
  // Stays "none" when the report has no race section, and is then shown as not finished.
  row.outcome = "none";
  const TrackPath path(lt.track);
  {
    GameRun run(config);
    Engine& e = run.engine();
    run.enable_autopilot();
    if (!run.start("2")) {
      row.build_problems.emplace_back("the race scene could not be started");
      return;
    }
    // The time limit is counted in game time from here, so whatever the clock held once the scene
    // was loaded is not charged to the race.
    const double game0 = e.time().game;
    float last_s = lt.start.at, travelled = 0.0f;
    long frame = 0;
    while (!run.autopilot()->finished() && e.time().game - game0 < options.race_limit_seconds &&
           !e.app().quit_requested) {
      run.frame();
      // Progress along the track: only small steps forward count, so the
      // nearest point of a far part of a winding track is never taken for it.
      if (++frame % 15 == 0)
        if (GameObject* car = player_car(e)) {
          // Sampled every 15 frames, a quarter of a second at 1/60 s each. On a 1000 m loop, going
          // from 990 to 10 gives -980, which wraps to 20 m and counts. A small step backwards
          // wraps to nearly a full lap and is dropped by the 120 m limit. A dropped sample leaves
          // `last_s` alone, so the next one is measured from the last accepted place.
          const float s = path.nearest(car->position());
          const float ahead = path.closed() ? path.wrap(s - last_s) : s - last_s;
          if (ahead > 0.0f && ahead < 120.0f) {
            travelled += ahead;
            last_s = s;
          }
          // Taken even when the progress sample was dropped, so a car that left the route is still
          // described. The offset is positive to the right of the centre line, and the height is
          // relative to the road at the nearest point. Speed stays 0 if the car has no controller.
          const TrackFrame f = path.frame(s);
          row.last_seen = {s, glm::dot(car->position() - f.position, f.flat_right), car->position().y - f.position.y,
                           0.0f};
          if (auto* cc = car->get<CarController>(); cc && cc->car()) row.last_seen.speed_kmh = cc->car()->speed_kmh();
        }
    }
    // On a loop `last_s` starts again each lap, so the sum is used: 1500 m driven from 50 m on a
    // 1000 m loop gives 1550, where `last_s` would read 550.
    row.furthest_metres = path.closed() ? lt.start.at + travelled : last_s;
    nlohmann::json rep = nlohmann::json::object();
    // The report belongs to the engine, so it has to be read before this block ends and destroys
    // the run.
    e.own<report::Report>().fill(rep);
    if (rep.contains("race")) {
      const nlohmann::json& r = rep["race"];
      row.outcome = r.value("outcome", std::string("none"));
      row.race_seconds = r.value("race_seconds", 0.0);
      row.checkpoints_passed = r.value("checkpoints_passed", 0);
      row.camera_framed_share = r.value("camera_framed_share", 0.0);
      row.opponent_ahead_share = r.value("opponent_ahead_share", 0.0);
      row.air_time_displays = r.value("air_time_displays", 0);
      row.fail_zone_touches = r.value("fail_zone_touches", 0);
      row.helicopter_destroyed = r.value("helicopter_destroyed", false);
    }
  }
}

}  // namespace

// `all_of` is true for an empty list, so without the first test a run that matched no file, such
// as an `only_level` that does not exist, would pass.
bool LevelCheckResult::ok() const {
  if (rows.empty()) return false;
  return std::all_of(rows.begin(), rows.end(), [](const LevelCheckRow& r) { return r.passed(); });
}

// Three cases. A lap race is length times laps: 3 laps of 1200 m make 3600 m, and `finish` is not
// used. A loop without laps wraps the difference, so starting at 1100 and finishing at 100 on 1200
// m gives 200 m. An open track is the plain difference, whatever `laps` says.
float race_distance(const LevelTemplate& lt) {
  const TrackPath path(lt.track);
  if (path.closed() && lt.laps > 0) return path.length() * static_cast<float>(lt.laps);
  if (path.closed()) return path.wrap(lt.finish - lt.start.at);
  return lt.finish - lt.start.at;
}

std::string describe_features(const LevelTemplate& lt) {
  std::vector<std::string> parts;
  if (lt.laps > 0) parts.push_back(plural(static_cast<std::size_t>(lt.laps), "lap", "laps"));
  if (lt.track.barriers) parts.emplace_back("barriers");
  if (!lt.ramps.empty()) parts.push_back(plural(lt.ramps.size(), "ramp", "ramps"));
  if (!lt.gaps.empty()) {
    std::string g = plural(lt.gaps.size(), "gap", "gaps") + " (";
    for (std::size_t i = 0; i < lt.gaps.size(); ++i)
      g += (i ? ", " : "") + std::string(gap_kind_name(lt.gaps[i].kind));
    parts.push_back(g + ")");
  }
  // Only zones of kind `time2` are counted; other time zones do not appear in the text.
  const auto time2 = std::count_if(lt.time_zones.begin(), lt.time_zones.end(),
                                   [](const TimeZone& z) { return z.kind == TimeKind::time2; });
  if (time2 > 0) parts.push_back(std::to_string(time2) + " time2");
  if (!lt.extra_opponents.empty()) parts.push_back(plural(lt.extra_opponents.size(), "extra car", "extra cars"));
  if (!lt.arrows.empty()) parts.push_back(plural(lt.arrows.size(), "arrow", "arrows"));
  if (lt.helicopter) parts.emplace_back("helicopter");
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out.empty() ? "plain road" : out;
}

// Takes each file through naming, duplicate, loading, building and racing in that order. The first
// failing stage ends the work on that file but still leaves a row, so one bad level does not stop
// the others.
LevelCheckResult check_levels(const LevelCheckOptions& options) {
  LevelCheckResult result;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(options.dir, ec))
    for (const auto& entry : std::filesystem::directory_iterator(options.dir, ec))
      if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
  // A missing or empty directory becomes one error row, so the table says why the check failed.
  if (files.empty()) {
    LevelCheckRow row;
    row.file = options.dir.string();
    row.load_error = options.dir.string() + ": no level files";
    result.rows.push_back(row);
    return result;
  }

  std::map<int, std::string> seen;
  for (const auto& f : files) {
    LevelCheckRow row;
    row.file = f.filename().string();
    row.number = level_number_from_name(row.file);
    // Comes before the name test, so a check of a single level also passes over misnamed files
    // without reporting them.
    if (options.only_level > 0 && row.number != options.only_level) continue;
    if (row.number <= 0) {
      row.load_error = row.file + ": not named level_NN.json with NN from 1";
      result.rows.push_back(row);
      continue;
    }
    if (auto it = seen.find(row.number); it != seen.end()) {
      row.load_error = row.file + ": level " + std::to_string(row.number) + " is already " + it->second;
      result.rows.push_back(row);
      continue;
    }
    // Recorded before loading: a file that is then rejected still holds its number against
    // duplicates and still counts towards the highest number below.
    seen[row.number] = row.file;
    LoadResult loaded;
    {
      std::vector<std::string> quiet;
      Collect hush(quiet);  // the loader logs the rejection; the row carries it
      loaded = load_level_file(f);
    }
    if (!loaded.ok()) {
      row.load_error = loaded.message();
      result.rows.push_back(row);
      continue;
    }
    const LevelTemplate& lt = *loaded.level;
    row.name = lt.name;
    row.env = lt.env;
    row.race_metres = race_distance(lt);
    row.features = describe_features(lt);
    row.clock_seconds = lt.clock_seconds;
    row.checkpoints = static_cast<int>(lt.checkpoints.size());
    build_once(lt, row);
    if (options.race && row.build_problems.empty()) race_once(lt, options, row);
    result.rows.push_back(row);
  }
  // Directory order is unspecified, so the table is put in level order here.
  std::sort(result.rows.begin(), result.rows.end(),
            [](const LevelCheckRow& a, const LevelCheckRow& b) { return a.number < b.number; });
  // Only levels that loaded fill the sequence. With files 1, 2 and 4, where 4 is rejected, both 3
  // and 4 are listed as missing. `seen` is ordered, so its last key is the highest number. A
  // single-level check skips this, as the other numbers were never looked at.
  if (options.only_level == 0 && !seen.empty()) {
    std::set<int> good;
    for (const LevelCheckRow& r : result.rows)
      if (r.loaded() && r.number > 0) good.insert(r.number);
    for (int n = 1; n <= seen.rbegin()->first; ++n)
      if (!good.count(n)) result.missing.push_back(n);
  }
  return result;
}

// The most basic failure wins: a load error hides everything else, a build problem hides the race.
// Only the first build problem is printed, with a count of the rest.
std::string format_row(const LevelCheckRow& row) {
  char head[160];
  if (!row.loaded()) {
    std::snprintf(head, sizeof head, "level %02d  LOAD ERROR  ", row.number);
    return head + row.load_error;
  }
  std::snprintf(head, sizeof head, "level %02d  %-22s env %d  %5.0f m  ", row.number, row.name.c_str(), row.env,
                static_cast<double>(row.race_metres));
  std::string out = head + row.features + "  ";
  if (!row.build_problems.empty()) {
    out += "BUILD PROBLEM: " + row.build_problems.front();
    if (row.build_problems.size() > 1) out += " (and " + std::to_string(row.build_problems.size() - 1) + " more)";
    return out;
  }
  if (!row.raced) return out + "built";
  // `snprintf` cuts a line that is too long instead of overrunning the buffer. An outcome other
  // than "won" or "lost" ends in the last branch.
  char tail[320];
  if (row.outcome == "won")
    std::snprintf(tail, sizeof tail, "%s %.1f s (clock %.0f s)",
                  row.won_in_time() ? "won" : "WON TOO LATE", row.race_seconds,
                  static_cast<double>(row.clock_seconds));
  else if (row.outcome == "lost")
    std::snprintf(tail, sizeof tail,
                  "LOST after %.1f s, %.0f m along, %d of %d checkpoints; last seen at %.0f m, %.1f m right of the "
                  "centre, %.1f m above the road, %.0f km/h",
                  row.race_seconds, static_cast<double>(row.furthest_metres), row.checkpoints_passed, row.checkpoints,
                  static_cast<double>(row.last_seen.at), static_cast<double>(row.last_seen.offset),
                  static_cast<double>(row.last_seen.height), static_cast<double>(row.last_seen.speed_kmh));
  else
    std::snprintf(tail, sizeof tail, "NOT FINISHED, %.0f m along, %d of %d checkpoints",
                  static_cast<double>(row.furthest_metres), row.checkpoints_passed, row.checkpoints);
  char seen[160];
  std::snprintf(seen, sizeof seen, "; framed %.3f, opponent ahead %.2f, %d air times, %d falls%s",
                row.camera_framed_share, row.opponent_ahead_share, row.air_time_displays, row.fail_zone_touches,
                row.helicopter_destroyed ? ", helicopter down" : "");
  return out + tail + seen;
}

int run_level_check(const LevelCheckOptions& options, std::FILE* out) {
  log::set_quiet(true);  // the game's own lines would bury the table
  const LevelCheckResult result = check_levels(options);
  log::set_quiet(false);
  // The tests below follow the order of `format_row`, so each row lands in at most one total.
  // `lost` also takes wins that came too late and races that never finished; a level built without
  // racing is in none.
  int won = 0, lost = 0, load_errors = 0, build_errors = 0;
  for (const LevelCheckRow& row : result.rows) {
    std::fprintf(out, "%s\n", format_row(row).c_str());
    if (!row.loaded())
      ++load_errors;
    else if (!row.build_problems.empty())
      ++build_errors;
    else if (row.raced && row.won_in_time())
      ++won;
    else if (row.raced)
      ++lost;
  }
  std::string summary = std::to_string(result.rows.size()) + " level files: ";
  if (options.race) summary += std::to_string(won) + " won in time, " + std::to_string(lost) + " not, ";
  summary += std::to_string(load_errors) + " not loaded, " + std::to_string(build_errors) + " with build problems";
  if (!result.missing.empty()) {
    summary += "; no level";
    for (std::size_t i = 0; i < result.missing.size(); ++i)
      summary += (i ? ", " : " ") + std::to_string(result.missing[i]);
  }
  // How the races looked to a player: the camera framing the car, and an
  // opponent alive ahead for most of the race.
  int framed = 0, ahead = 0, raced = 0;
  // These two totals are taken over raced levels only, and the line is left out when there were
  // none.
  for (const LevelCheckRow& row : result.rows)
    if (row.raced) {
      ++raced;
      framed += row.camera_framed_share >= 0.99 ? 1 : 0;
      ahead += row.opponent_ahead_share >= 0.6 ? 1 : 0;
    }
  if (raced > 0)
    std::fprintf(out, "camera framed the car in >= 99%% of frames on %d of %d levels; an opponent ahead >= 60%% of the race on %d of %d\n",
                 framed, raced, ahead, raced);
  std::fprintf(out, "%s\n%s\n", summary.c_str(), result.ok() ? "level check passed" : "level check FAILED");
  std::fflush(out);
  // The value is 0 for a pass and 1 otherwise, matching the verdict just printed.
  return result.ok() ? 0 : 1;
}

}  // namespace rf::level
