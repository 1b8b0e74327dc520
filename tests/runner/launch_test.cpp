// The game started from its command line, in this process: launch
// conditions it cannot run under, the run report's clocks, the first run's
// language from the system locale, the headless demo's summary, and a
// windowed race's pacing and render scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runner/runner.h"
#include "support/virtual_display.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

class Launch : public ::testing::Test {
 protected:
  Launch() {
    dir = fs::temp_directory_path() / ("rf_launch_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Launch() override { fs::remove_all(dir); }

  struct Result {
    int status = 0;
    std::string out, err;
  };
  static Result run(std::vector<std::string> args) {
    args.insert(args.begin(), "roadfire");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Result r;
    r.status = run_game(static_cast<int>(args.size()), argv.data());
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
  }
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  static nlohmann::json read_json(const fs::path& p) {
    std::ifstream f(p);
    return nlohmann::json::parse(f, nullptr, false);
  }

  fs::path dir;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(Launch, ConditionsItCannotRunUnderStopItWithStatusTwoAndOneLine) {
  const fs::path file = write("a_file", "not a folder");
  const fs::path malformed = write("malformed.json", R"({"local_host": "http://127.0.0.1:8480",)");
  const fs::path list = write("list.json", R"(["local_host", "http://127.0.0.1:8480"])");
  struct Case {
    std::vector<std::string> args;
    const char* says;  // a word of the one line
  } cases[] = {
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "1e400"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--frames", "9223372036854775807"}, "--frames"},
      {{"--level", "0"}, "--level"},
      {{"--level", "-4"}, "--level"},
      {{"--pref", "total_coins:float=1e50"}, "total_coins"},
      {{"--pref", "total_coins:float=3"}, "as int"},
      {{"--pref", "sen_value:float=1e50"}, "sen_value"},
      {{"--pref", "sen_value:float=nan"}, "sen_value"},
      {{"--data-dir", file.string()}, "not a folder"},
      {{"--data-dir", (file / "inside").string()}, "cannot be made"},
      {{"--settings", malformed.string()}, "not valid JSON"},
      {{"--settings", list.string()}, "not a JSON object"},
      {{"--settings", (dir / "missing.json").string()}, "does not exist"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The bad value first: a run that took it would still stop after three frames.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--headless", "--frames", "3"});
    const std::string data = (dir / ("data" + std::to_string(++n))).string();
    if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data});
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fs::path(data) / "prefs.db")) << "nothing is stored by a run that cannot start";
  }
}

TEST_F(Launch, TheReportsRealSecondsAreTheWallClockOfTheRun) {
  const fs::path report = dir / "report.json";
  const auto t0 = std::chrono::steady_clock::now();
  const Result r = run({"--headless", "--data-dir", (dir / "data").string(), "--frames", "1200", "--report", report.string()});
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = read_json(report);
  ASSERT_TRUE(j.is_object());
  EXPECT_NEAR(j["game_seconds"].get<double>(), 20.0, 1e-6) << "1200 headless frames of 1/60 s";
  const double real = j["real_seconds"].get<double>();
  EXPECT_LE(real, wall);
  EXPECT_GT(real, 0.5 * wall);
}

TEST_F(Launch, TheFirstRunTakesItsLanguageFromTheSystemLocale) {
  struct Case {
    const char* lc_all;
    const char* lang;
    int language;
  } cases[] = {
      {nullptr, "ar_EG.UTF-8", 5},
      {"fr_FR.UTF-8", "ar_EG.UTF-8", 3},  // LC_ALL goes before LANG
      {nullptr, "de_DE.UTF-8", 1},
      {nullptr, nullptr, 1},
  };
  ScopedEnv messages("LC_MESSAGES", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LC_ALL " << (c.lc_all ? c.lc_all : "-") << " LANG " << (c.lang ? c.lang : "-"));
    ScopedEnv all("LC_ALL", c.lc_all), lang("LANG", c.lang);
    const fs::path data = dir / ("data_" + std::to_string(c.language) + (c.lc_all ? "_all" : ""));
    const fs::path report = dir / "report.json";
    const Result r = run({"--headless", "--data-dir", data.string(), "--scene", "main_menu", "--frames", "3", "--report",
                          report.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = read_json(report);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["prefs"].value("language_selected", 0), c.language);
  }
}

// The headless demo of scripts/play.sh: from the start-up scene the bot
// answers the consent dialog, goes through the menu and wins a race; the
// summary before the report says how it went.
TEST_F(Launch, TheHeadlessDemoPlaysARaceFromStartUpAndSummarisesIt) {
  const fs::path report = dir / "report.json";
  const Result r = run({"--headless", "--data-dir", (dir / "data").string(), "--autoplay", "--autoplay-levels", "1",
                        "--summary", "--report", report.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = read_json(report);
  ASSERT_TRUE(j.is_object());
  const std::vector<std::string> scenes = j["scenes"];
  ASSERT_GE(scenes.size(), 3u);
  EXPECT_EQ(scenes[0], "startup");
  EXPECT_EQ(scenes[1], "main_menu");
  EXPECT_EQ(scenes[2], "2");
  const std::vector<std::string> actions = j["autopilot"]["actions"];
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions[0], "startup: Agree");

  const nlohmann::json& race = j["race"];
  ASSERT_EQ(race["outcome"], "won");
  const int seconds = static_cast<int>(std::lround(race["race_seconds"].get<double>()));
  char clock[16];
  std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 60, seconds % 60);
  std::string expected = "Level 1: won\n"
                               "  time    " + std::string(clock) + "\n"
                               "  coins   +" + std::to_string(race["coins_awarded"].get<int>()) + " (" +
                               std::to_string(j["prefs"]["total_coins"].get<int>()) + " in all)\n"
                               "  kills   " + std::to_string(race["opponents_destroyed"].get<int>()) +
                               " opponent cars destroyed\n";
  if (const int races = race["races"].get<int>(); races > 1)  // a lost race restarted before the win
    expected += "  races   " + std::to_string(races) + " (1 won)\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_GT(race["coins_awarded"].get<int>(), 0);
}

TEST_F(Launch, ARunWithoutARaceSaysSoInItsSummary) {
  const Result r = run({"--headless", "--data-dir", (dir / "data").string(), "--frames", "30", "--summary"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("No race was played: the run ended on 'startup' after 0:", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Coins: 10."), std::string::npos) << r.out;
}

// In a window the loop paces itself to the target rate and reports it; the
// 3D scene's resolution follows the frame times unless the player chose one.
TEST_F(Launch, AWindowedRaceIsPacedAndItsRenderScaleIsAutomaticUnlessChosen) {
  std::string why;
  if (!test_display::ensure_display(why)) GTEST_SKIP() << why;
  struct Case {
    std::vector<std::string> prefs;
    bool automatic;
  } cases[] = {{{}, true}, {{"--pref", "render_scale:float=0.8"}, false}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path report = dir / ("report" + std::to_string(++n) + ".json");
    std::vector<std::string> args = {"--data-dir", (dir / ("data" + std::to_string(n))).string(), "--scene", "2",
                                     "--level", "1", "--autoplay", "--frames", "150", "--report", report.string()};
    args.insert(args.end(), c.prefs.begin(), c.prefs.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = read_json(report);
    ASSERT_TRUE(j.is_object());
    ASSERT_TRUE(j["window"].get<bool>()) << "no window could be opened";
    const nlohmann::json& p = j["frame_pacing"];
    EXPECT_EQ(p["frames"], 150);
    EXPECT_EQ(p["target_fps"], 60);
    // Paced: half the frames at least a slot of 1/60 s apart (a busy machine
    // only makes them further apart).
    EXPECT_GE(p["interval_ms"]["p50"].get<double>(), 15.5);
    EXPECT_GT(p["frame_ms"]["p50"].get<double>(), 0.0);
    // Each frame's own time ends before the next frame starts; the frame
    // series also holds the first frame, which has no interval before it, so
    // on a loaded machine (every frame late, no wait) its median can sit one
    // rank above the intervals'.
    EXPECT_LE(p["frame_ms"]["p50"].get<double>(), p["interval_ms"]["p50"].get<double>() + 1.0)
        << "the frame's own time leaves the wait out";
    const double share = p["missed_share"].get<double>();
    EXPECT_TRUE(share >= 0.0 && share <= 1.0) << share;
    const nlohmann::json& scale = p["render_scale"];
    EXPECT_EQ(scale["automatic"].get<bool>(), c.automatic);
    const float last = scale["last"].get<float>();
    if (c.automatic) {
      EXPECT_GE(last, 0.5f);
      EXPECT_LE(last, 1.0f);
      EXPECT_LE(scale["lowest"].get<float>(), last);
    } else {
      EXPECT_FLOAT_EQ(last, 0.8f);
      EXPECT_FALSE(scale.contains("lowest"));
    }
  }
  // A headless run has no frames to pace.
  const fs::path report = dir / "headless.json";
  ASSERT_EQ(run({"--headless", "--data-dir", (dir / "h").string(), "--frames", "10", "--report", report.string()}).status, 0);
  EXPECT_FALSE(read_json(report).contains("frame_pacing"));
}

}  // namespace
}  // namespace rf
