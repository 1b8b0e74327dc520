// The ad package's consent storage: the answer survives the run in its own
// file, a damaged or unwritable file never stops the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "platform/ads/consent.h"
#include "platform/core/log.h"
#include "platform/core/engine.h"
#include "support/harness.h"

namespace rf::ads {
namespace {

class Consent : public ::testing::Test {
 protected:
  Consent() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("rf_consent_" + std::to_string(rd()) + std::to_string(rd()));
    next_run();
  }
  ~Consent() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  /// A new run of the program on the same data folder.
  void next_run() {
    run = std::make_unique<Engine>();
    set_data_dir(*run, dir / "nested");
  }
  std::string file_text() {
    std::ifstream in(consent_path(*run));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir;
  std::unique_ptr<Engine> run;
  test::LogCapture logs;
};

TEST_F(Consent, AnAnswerIsKeptInItsOwnFileAcrossRuns) {
  EXPECT_FALSE(consent_recorded(*run));
  EXPECT_EQ(consent_answer(*run), std::nullopt);
  for (bool accepted : {false, true}) {
    ASSERT_TRUE(record_consent(*run, accepted));
    EXPECT_EQ(consent_path(*run), dir / "nested" / "ads_consent.txt");
    EXPECT_EQ(file_text(), accepted ? "accepted\n" : "declined\n");
    next_run();  // the next run reads the file
    EXPECT_TRUE(consent_recorded(*run));
    EXPECT_EQ(consent_answer(*run), std::optional<bool>(accepted));
  }
  EXPECT_FALSE(std::filesystem::exists(consent_path(*run).string() + ".tmp"));
}

TEST_F(Consent, ADamagedFileCountsAsNoAnswer) {
  for (const char* text : {"", "yes\n", "accepted-ish", "\x01\x02"}) {
    SCOPED_TRACE(text);
    std::filesystem::create_directories(consent_path(*run).parent_path());
    std::ofstream(consent_path(*run)) << text;
    EXPECT_FALSE(consent_recorded(*run));
    ASSERT_TRUE(record_consent(*run, true));
    EXPECT_EQ(consent_answer(*run), std::optional<bool>(true));
  }
  EXPECT_TRUE(logs.contains("holds no answer"));
}

TEST_F(Consent, AnUnwritableFolderKeepsTheAnswerForThisRunOnly) {
  // A file where the folder should be: nothing can be written below it.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "nested") << "not a folder";
  EXPECT_FALSE(record_consent(*run, false));
  EXPECT_EQ(logs.errors(), 1);
  EXPECT_EQ(consent_answer(*run), std::optional<bool>(false));
  Engine beside;  // another engine of the same program does not see it
  set_data_dir(beside, dir / "nested");
  EXPECT_FALSE(consent_recorded(beside));
  next_run();
  EXPECT_FALSE(consent_recorded(*run));
}

TEST_F(Consent, InitialiseRunsOncePerRun) {
  EXPECT_FALSE(initialized(*run));
  initialize(*run);
  initialize(*run);
  EXPECT_TRUE(initialized(*run));
  next_run();
  EXPECT_FALSE(initialized(*run));
}

}  // namespace
}  // namespace rf::ads
