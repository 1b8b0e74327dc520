/*
 * Checks how a list of command-line words becomes an Options value or a refusal with a reason, and
 * that the usage text matches the README. The parsing tests go through one helper, which hands the
 * words straight to parse_options with no program name in front. Accepted input is read back field
 * by field, and refused input must yield no options plus a message holding a given fragment. The
 * last test parses nothing and compares usage_text() with a block of README.md.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runner/options.h"

namespace rf {
namespace {

// The message is copied out whether or not parsing succeeded, and a caller that passes no err
// simply drops it.
std::optional<Options> parse(std::vector<std::string> a, std::string* err = nullptr) {
  std::string e;
  auto o = parse_options(a, e);
  if (err) *err = e;
  return o;
}

TEST(Options, ParsesEveryFlag) {
  auto o = parse({"--headless", "--dev", "--data-dir", "/tmp/x", "--scene", "2", "--level", "3", "--seed", "9",
                  "--pref", "levels_unlocked:int=3", "--pref", "sen_value:float=0.25", "--pref",
                  "which_country:string=New Zealand", "--frames", "120", "--seconds", "2.5", "--report", "-"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->dev);
  EXPECT_EQ(o->data_dir, "/tmp/x");
  EXPECT_EQ(o->scene, "2");
  EXPECT_EQ(o->level, 3);
  EXPECT_EQ(o->seed, 9u);
  ASSERT_EQ(o->prefs.size(), 3u);
  // std::get throws if the variant holds another type, so these three lines check the stored type
  // as well as the value.
  EXPECT_EQ(std::get<std::int32_t>(o->prefs[0].value), 3);
  EXPECT_FLOAT_EQ(std::get<float>(o->prefs[1].value), 0.25f);
  EXPECT_EQ(std::get<std::string>(o->prefs[2].value), "New Zealand");
  EXPECT_EQ(o->frames, 120);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_EQ(o->report, "-");
}

TEST(Options, RejectsBadInputWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // Each reason is only a fragment, so the rest of a message may be reworded freely. Some values
  // sit just past a limit: 5184001 is one more than 86400 seconds of 60 frames. Others overflow
  // their type: 1e400 is too big for a double, while 1e50 fits a double but not a float.
  const Case cases[] = {
      {{"--level"}, "needs a value"},
      {{"--level", "x"}, "whole number"},
      {{"--frames", "-1"}, "whole number"},
      {{"--pref", "coins=3"}, "KEY:TYPE=VALUE"},
      {{"--pref", "coins:double=3"}, "int, float or string"},
      {{"--pref", "coins:int=3.5"}, "32-bit"},
      {{"--pref", "coins:int=99999999999"}, "32-bit"},
      {{"--fly"}, "unknown flag"},
      // Numbers that are not finite or not in range.
      {{"--seconds", "nan"}, "0 to 86400"},
      {{"--seconds", "inf"}, "0 to 86400"},
      {{"--seconds", "1e400"}, "0 to 86400"},
      {{"--seconds", "86401"}, "0 to 86400"},
      {{"--frames", "5184001"}, "from 0 to 5184000"},
      {{"--level", "0"}, ">= 1"},
      {{"--level", "-2"}, ">= 1"},
      {{"--pref", "x:float=1e50"}, "finite 32-bit"},
      {{"--pref", "x:float=-inf"}, "finite 32-bit"},
      {{"--pref", "x:float=nan"}, "finite 32-bit"},
      // A value of another type than the game keeps under its own key.
      {{"--pref", "total_coins:float=5"}, "as int, not float"},
      {{"--pref", "sen_value:int=1"}, "as float, not int"},
      {{"--pref", "which_country:int=1"}, "as string, not int"},
      {{"--pref", "weapons_unlocked_3:string=1"}, "as int, not string"},
      {{"--pref", "weapon_2_nos:float=1"}, "as int, not float"},
      {{"--pref", "weapon_2stability:float=1"}, "as int, not float"},
      {{"--pref", "stars_value1:int=1"}, "as string, not int"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(parse(c.args, &err)) << c.args[0];
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST(Options, TheEndsOfEveryRangeAndKeysTheGameDoesNotDeclareAreTaken) {
  // Both upper limits are inclusive. weapon_x_nos has a letter where weapon_2_nos has its number,
  // so the int rule that refuses a float for the latter does not apply. 3.4e38 lies just under the
  // largest float.
  auto o = parse({"--seconds", "86400", "--frames", "5184000", "--level", "1", "--pref", "sen_value:float=1e-3",
                  "--pref", "weapon_x_nos:float=2", "--pref", "my_key:float=3.4e38"});
  ASSERT_TRUE(o);
  EXPECT_DOUBLE_EQ(*o->seconds, 86400.0);
  EXPECT_EQ(o->frames, 5184000);
  EXPECT_EQ(o->level, 1);
  EXPECT_FLOAT_EQ(std::get<float>(o->prefs[2].value), 3.4e38f);
}

TEST(Options, KeyMayHoldColonsBeforeTheType) {
  // The key ends at the last colon before the first equals sign, so a:b:string=x=y splits into key
  // a:b, type string and value x=y.
  auto o = parse({"--pref", "a:b:string=x=y"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->prefs[0].key, "a:b");
  EXPECT_EQ(std::get<std::string>(o->prefs[0].value), "x=y");
}

TEST(Options, VersionIsAFlagOfItsOwn) {
  auto o = parse({"--version"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->version);
  EXPECT_FALSE(o->help);
}

TEST(Options, HelpIsTheReadmesCommandLine) {
  std::ifstream f(std::string(RF_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << f.rdbuf();
  const std::string readme = text.str();
  const std::string open = "## Command line\n\n```\n";
  const auto from = readme.find(open);
  ASSERT_NE(from, std::string::npos) << "README.md has no command line section";
  // The search starts after the opening fence, as it would otherwise find that fence again and
  // give an empty block.
  const auto to = readme.find("```", from + open.size());
  ASSERT_NE(to, std::string::npos);
  // The comparison is exact, including the newline before the closing fence, so a change to the
  // usage text needs the same change in README.md.
  EXPECT_EQ("usage: " + readme.substr(from + open.size(), to - from - open.size()), usage_text());
}

}  // namespace
}  // namespace rf
