// A level file that does not load, seen from the command line: the level
// asked for with --level is the one played or the run stops with an error,
// and a broken file met in play is an error the run's report counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "quality_support.h"

namespace rf::quality {
namespace {

namespace fs = std::filesystem;

// The game's assets with one level file broken: everything else is a link
// to the real files.
class BrokenLevelAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path real = fs::path(RF_SOURCE_DIR) / "assets";
    fs::create_directories(assets() / "levels");
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "levels") fs::create_directory_symlink(e.path(), assets() / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "levels"))
      if (e.path().filename() != "level_03.json") fs::create_symlink(e.path(), assets() / "levels" / e.path().filename());
    nlohmann::json level = nlohmann::json::parse(std::ifstream(real / "levels" / "level_03.json"));
    level["env"] = 4294967297ull;  // wrapped to environment 1 once
    std::ofstream(assets() / "levels" / "level_03.json") << level.dump();
  }
  fs::path assets() const { return dir / "assets"; }

  /// Runs the game on these assets; its standard error joins `out`.
  int play(const std::string& flags, std::string& out) {
    return run({"/bin/sh", "-c",
                "RF_ASSETS='" + assets().string() + "' exec '" + game_binary() + "' --headless --data-dir '" +
                    (dir / "data").string() + "' " + flags + " 2>&1"},
               out);
  }

  ScratchDir dir;
};

TEST_F(BrokenLevelAssets, ALevelAskedForThatDoesNotLoadStopsTheRun) {
  struct Case {
    const char* level;
    const char* says;
  } cases[] = {{"3", "level_03.json: env: 4294967297 is too large"}, {"99", "level_99.json: there is no such level file"}};
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(play(std::string("--scene 2 --frames 3 --level ") + c.level, out), 2) << c.level << ": " << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

TEST_F(BrokenLevelAssets, ABrokenFileMetInPlayIsAnErrorOfTheRun) {
  std::string out;
  ASSERT_EQ(play("--scene 2 --frames 3 --level 1 --report '" + (dir / "report.json").string() + "'", out), 0) << out;
  const nlohmann::json report = nlohmann::json::parse(std::ifstream(dir / "report.json"));
  EXPECT_EQ(report["log_errors"], 1) << out;
  EXPECT_NE(out.find("error: level template rejected: level_03.json"), std::string::npos) << out;
}

}  // namespace
}  // namespace rf::quality
