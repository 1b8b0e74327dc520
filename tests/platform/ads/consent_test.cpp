// The ad package's consent storage: the answer survives the run in its own
// file, a damaged or unwritable file never stops the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/ads/consent.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"
#include "support/harness.h"

namespace rf::ads {
namespace {

class Consent : public ::testing::Test {
 protected:
  Consent() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("rf_consent_" + std::to_string(rd()) + std::to_string(rd()));
    set_data_dir(dir / "nested");
    reset_run_state();
  }
  ~Consent() override {
    reset_run_state();
    set_data_dir(prefs::default_data_dir());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string file_text() {
    std::ifstream in(consent_path());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir;
  test::LogCapture logs;
};

TEST_F(Consent, AnAnswerIsKeptInItsOwnFileAcrossRuns) {
  EXPECT_FALSE(consent_recorded());
  EXPECT_EQ(consent_answer(), std::nullopt);
  for (bool accepted : {false, true}) {
    ASSERT_TRUE(record_consent(accepted));
    EXPECT_EQ(consent_path(), dir / "nested" / "ads_consent.txt");
    EXPECT_EQ(file_text(), accepted ? "accepted\n" : "declined\n");
    reset_run_state();  // the next run reads the file
    EXPECT_TRUE(consent_recorded());
    EXPECT_EQ(consent_answer(), std::optional<bool>(accepted));
  }
  EXPECT_FALSE(std::filesystem::exists(consent_path().string() + ".tmp"));
}

TEST_F(Consent, ADamagedFileCountsAsNoAnswer) {
  for (const char* text : {"", "yes\n", "accepted-ish", "\x01\x02"}) {
    SCOPED_TRACE(text);
    std::filesystem::create_directories(consent_path().parent_path());
    std::ofstream(consent_path()) << text;
    EXPECT_FALSE(consent_recorded());
    ASSERT_TRUE(record_consent(true));
    EXPECT_EQ(consent_answer(), std::optional<bool>(true));
  }
  EXPECT_TRUE(logs.contains("holds no answer"));
}

TEST_F(Consent, AnUnwritableFolderKeepsTheAnswerForThisRunOnly) {
  // A file where the folder should be: nothing can be written below it.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "nested") << "not a folder";
  EXPECT_FALSE(record_consent(false));
  EXPECT_EQ(logs.errors(), 1);
  EXPECT_EQ(consent_answer(), std::optional<bool>(false));
  reset_run_state();
  EXPECT_FALSE(consent_recorded());
}

TEST_F(Consent, InitialiseRunsOncePerRun) {
  EXPECT_FALSE(initialized());
  Engine engine;
  initialize(engine);
  initialize(engine);
  EXPECT_TRUE(initialized());
  reset_run_state();
  EXPECT_FALSE(initialized());
}

}  // namespace
}  // namespace rf::ads
