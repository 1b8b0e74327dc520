/*
 * Builds a small copy of an installed game and a source checkout in a scratch folder and checks
 * which data folder find_asset_folder picks for each program. places() turns short names into full
 * paths for the search, and the tests compare both the folder found and the exact list of folders
 * tried. The tree is made anew for each test, so a test may delete or move parts of it.
 */
#include "platform/app/asset_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace rf {
namespace {
namespace fs = std::filesystem;

// A machine with an installed game, a build tree (with its assets link and a
// test program deep inside) and its source checkout, and a folder that is
// not game data.
class AssetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("rf_asset_folder_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    data(root_ / "usr/share/games/roadfire");
    program(root_ / "usr/games/roadfire");
    data(root_ / "checkout/assets");
    program(root_ / "checkout/build/roadfire");
    program(root_ / "checkout/build/tests/race/test_race");
    program(root_ / "checkout/build-other/roadfire");
    // The target is read from the link's own folder, so checkout/build/assets leads to
    // checkout/assets. The build folder has to exist by now; the program calls above made it.
    fs::create_directory_symlink("../assets", root_ / "checkout/build/assets");
    // Holds levels but neither lang nor config, so it must not pass as game data.
    fs::create_directories(root_ / "not-data/levels");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Three empty subfolders are enough for the search to accept a folder as game data.
  static void data(const fs::path& dir) {
    for (const char* sub : {"levels", "lang", "config"}) fs::create_directories(dir / sub);
  }
  static void program(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n";
  }
  AssetPlaces places(const std::string& executable, const std::string& override_dir = "") const {
    AssetPlaces p;
    // An empty name must stay an empty path: joined to the root it would name the scratch root and
    // count as an override.
    p.override_dir = override_dir.empty() ? fs::path() : root_ / override_dir;
    p.executable = root_ / executable;
    // Relative to the program's folder: from usr/games it leads to usr/share/games/roadfire.
    p.installed = "../share/games/roadfire";
    p.build_dir = root_ / "checkout/build";
    p.source_assets = root_ / "checkout/assets";
    return p;
  }

  fs::path root_;
};

TEST_F(AssetFolder, EachProgramFindsItsOwnDataInOrder) {
  struct Case {
    const char* what;
    std::string executable;
    std::string override_dir;
    std::string found;  // relative to the scratch root; empty: nothing found
    std::vector<std::string> tried;
  };
  // The tried lists show the order: an override alone if one is given, else assets beside the
  // program, then the installed place, then the source assets for programs inside the build
  // folder. The search ends at the first match, which is why the build tree's game lists one
  // folder. "build-other" begins with the same letters as "build" but is another folder, so it
  // gets no source assets.
  const Case cases[] = {
      {"the installed game", "usr/games/roadfire", "", "usr/share/games/roadfire",
       {"usr/games/assets", "usr/share/games/roadfire"}},
      {"the build tree's game, through its link", "checkout/build/roadfire", "", "checkout/build/assets",
       {"checkout/build/assets"}},
      {"a test program under the build tree", "checkout/build/tests/race/test_race", "", "checkout/assets",
       {"checkout/build/tests/race/assets", "checkout/build/tests/share/games/roadfire", "checkout/assets"}},
      {"a folder merely named like the build tree", "checkout/build-other/roadfire", "", "",
       {"checkout/build-other/assets", "checkout/share/games/roadfire"}},
      {"RF_ASSETS over the install", "usr/games/roadfire", "checkout/assets", "checkout/assets", {"checkout/assets"}},
      {"RF_ASSETS naming no game data", "checkout/build/roadfire", "not-data", "", {"not-data"}},
  };
  for (const auto& c : cases) {
    const AssetSearch s = find_asset_folder(places(c.executable, c.override_dir));
    EXPECT_EQ(s.root, c.found.empty() ? fs::path() : root_ / c.found) << c.what;
    std::vector<fs::path> tried;
    for (const auto& t : c.tried) tried.push_back(root_ / t);
    EXPECT_EQ(s.tried, tried) << c.what;
  }
}

// The checkout's data exists, but the program lies outside the build folder. The message must fit
// on one line, name the installed place and RF_ASSETS, and not mention the checkout.
TEST_F(AssetFolder, AnInstalledGameWithoutItsDataNeverReachesTheCheckout) {
  fs::remove_all(root_ / "usr/share/games/roadfire");
  const AssetSearch s = find_asset_folder(places("usr/games/roadfire"));
  EXPECT_TRUE(s.root.empty());
  const std::string line = describe_missing_assets(s);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find((root_ / "usr/share/games/roadfire").string()), std::string::npos) << line;
  EXPECT_NE(line.find("RF_ASSETS"), std::string::npos) << line;
  EXPECT_EQ(line.find("checkout"), std::string::npos) << line;
}

TEST_F(AssetFolder, AMovedCheckoutKeepsItsBuildWorking) {
  // The build tree's link is relative, so the checkout moved with its build
  // still finds its data although the compiled-in paths are gone.
  fs::rename(root_ / "checkout", root_ / "moved");
  const AssetSearch s = find_asset_folder(places("moved/build/roadfire"));
  // The result is the path of the link itself, not the folder it leads to.
  EXPECT_EQ(s.root, root_ / "moved/build/assets");
}

}  // namespace
}  // namespace rf
