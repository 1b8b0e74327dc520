/*
 * Checks what the stored preferences hold after the start-up and main-menu routines, and how
 * game_data and the language manager work on top of them. Both routines fill in missing keys only,
 * so where they disagree the one that runs first decides the value. Most tests use a fresh
 * in-memory store; one goes through a real SQLite file to see how a row is stored. The game_data
 * tests give that same in-memory store to an engine, so what a test writes through s() is what the
 * component reads.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "persistence/Language_Changer_Manager.h"
#include "persistence/game_data.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "support/harness.h"

namespace rf {
namespace {

// The test framework builds a new fixture for each test, so each one starts with an empty store.
// The store is held by a shared pointer because GameDataTest passes it on to its engine.
class PrefsFixture : public ::testing::Test {
 protected:
  prefs::Store& s() { return *store; }
  std::shared_ptr<prefs::MemoryStore> store = std::make_shared<prefs::MemoryStore>();
};

TEST_F(PrefsFixture, EmptyStoreAfterBothRoutinesHoldsTheFirstRunValues) {
  // Start-up goes first on purpose. With the menu first, air_strike_count would be 1 and
  // music_value 1.0, as MainMenuAloneUsesItsOwnFallbacks shows.
  keys::write_startup_defaults(s(), 10, false);
  keys::write_main_menu_defaults(s());
  EXPECT_EQ(s().get_int("total_coins"), 10);
  EXPECT_EQ(s().get_int("air_strike_count"), 3);  // the start-up scene's 3 wins over the menu's 1
  EXPECT_EQ(s().get_int("medic_pack_count"), 2);
  EXPECT_EQ(s().get_int("grenade_count"), 2);
  EXPECT_EQ(s().get_int("rocket_count"), 2);
  EXPECT_FLOAT_EQ(s().get_float("music_value"), 0.5f);
  EXPECT_FLOAT_EQ(s().get_float("sound_value"), 0.5f);
  EXPECT_EQ(s().get_int("levels_unlocked"), 1);
  EXPECT_EQ(s().get_int("control_type"), 0);
  EXPECT_EQ(s().get_int("yes_no_rate_us"), -1);
  EXPECT_EQ(s().get_int("consent"), -1);
  EXPECT_EQ(s().get_int("consent_taken_or_not"), 1);
  EXPECT_EQ(s().get_int("Playing_first_time"), 1);
  EXPECT_EQ(s().get_string("which_country"), "");
  // Reading a value does not prove that its key is stored, so the row itself is asked for.
  EXPECT_TRUE(s().has_key("which_country"));
  // Neither routine writes the selected car; game_data creates that key when it is first read.
  EXPECT_FALSE(s().has_key("weapon_sel_1"));
}

// A coin balance someone stored as text is the player's row, not a missing
// key: the first-run routines must not write 10 coins over it.
TEST(FirstRunDefaults, ARowOfTheWrongTypeInTheFileIsNotReplaced) {
  // mkdtemp replaces the six X characters in place, so the name must be a writable string, and
  // afterwards it holds the real folder.
  std::string dir_name = (std::filesystem::temp_directory_path() / "rf_defaults_XXXXXX").string();
  ASSERT_NE(mkdtemp(dir_name.data()), nullptr);
  const std::filesystem::path file = std::filesystem::path(dir_name) / "prefs.db";
  log::set_quiet(true);
  { prefs::SqliteStore::open(file)->set_int("levels_unlocked", 4); }
  // Opens its own connection to the file and so goes around the Store. It returns the first column
  // of each result row, joined together, with NULL spelled out. Each store above and below lives
  // in its own block, so it is gone before this runs.
  auto sql = [&](const char* q) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string out;
    sqlite3_exec(
        db, q,
        [](void* o, int, char** cols, char**) {
          *static_cast<std::string*>(o) += cols[0] ? cols[0] : "NULL";
          // Any other value would make sqlite3_exec stop at this row.
          return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
  };
  // The row says it is an int, but the quoted 450 is text.
  sql("INSERT INTO prefs VALUES ('total_coins', 'int', '450')");
  {
    auto store = prefs::SqliteStore::open(file);
    keys::write_startup_defaults(*store, 10, false);
    keys::write_main_menu_defaults(*store);
    // The row counts as present although its value has the wrong storage type.
    EXPECT_TRUE(store->has_key("total_coins"));
    EXPECT_EQ(store->get_int("levels_unlocked"), 4);
    EXPECT_EQ(store->get_int("air_strike_count"), 3) << "missing keys still get their first-run values";
  }
  // Joins the declared type, SQLite's own storage type and the value. A rewrite with 10 would
  // change the last part, and a silent conversion to a number would change the middle one.
  EXPECT_EQ(sql("SELECT type || ':' || typeof(value) || ':' || value FROM prefs WHERE key = 'total_coins'"),
            "int:text:450");
  log::set_quiet(false);
  std::filesystem::remove_all(dir_name);
}

TEST_F(PrefsFixture, MainMenuAloneUsesItsOwnFallbacks) {
  keys::write_main_menu_defaults(s());
  EXPECT_FLOAT_EQ(s().get_float("music_value"), 1.0f);
  EXPECT_EQ(s().get_int("air_strike_count"), 1);
  // With the menu first and true as the last argument, yes_no_rate_us ends at 1; start-up first
  // with false left it at -1.
  keys::write_startup_defaults(s(), 10, true);
  EXPECT_FLOAT_EQ(s().get_float("music_value"), 1.0f);  // already there: kept
  EXPECT_EQ(s().get_int("yes_no_rate_us"), 1);
}

TEST_F(PrefsFixture, StoredValuesAreNeverOverwrittenIncludingZero) {
  // Zero is a real value, such as all coins spent or the sound turned off. A routine that tested
  // the value and not the key's presence would refill it, and 999999 would show that at once.
  s().set_int("total_coins", 0);
  s().set_float("sound_value", 0.0f);
  s().set_int("levels_unlocked", 17);
  s().set_string("which_country", "Norway");
  keys::write_startup_defaults(s(), 999999, false);
  keys::write_main_menu_defaults(s());
  EXPECT_EQ(s().get_int("total_coins"), 0);
  EXPECT_FLOAT_EQ(s().get_float("sound_value"), 0.0f);
  EXPECT_EQ(s().get_int("levels_unlocked"), 17);
  EXPECT_EQ(s().get_string("which_country"), "Norway");
}

TEST_F(PrefsFixture, KeyFamiliesAndStarTotal) {
  EXPECT_EQ(keys::weapons_unlocked(3), "weapons_unlocked_3");
  EXPECT_EQ(keys::weapon_stat(12, "clipsize"), "weapon_12_clipsize");
  // This key has no underscore before its last word, unlike the zoom key below. Saved data is
  // found by the exact text, so the difference has to stay.
  EXPECT_EQ(keys::weapon_stability(2), "weapon_2stability");
  EXPECT_EQ(keys::weapon_zoom(2), "weapon_2_zoom");
  EXPECT_EQ(keys::star_total(s()), 0);
  s().set_string("stars_value1", "0333");
  s().set_string("stars_value3", "x12");
  // The digits are added one by one: 0+3+3+3 is 9, and in "x12" the x adds nothing, which leaves
  // 1+2 = 3. The key for 2 is not stored and adds nothing.
  EXPECT_EQ(keys::star_total(s()), 9 + 3);
}

// Runs game_data on a harness engine that reads the fixture's store. The base class is built
// first, so the store exists when the constructor hands it over, before a test asks for the
// instance.
class GameDataTest : public PrefsFixture {
 protected:
  GameDataTest() { h.engine.set_player_prefs(store); }
  test::Harness h;
};

TEST_F(GameDataTest, UpgradeLevelsReadOneForAnUntouchedCar) {
  game_data* g = game_data::instance(h.engine);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->get_ist_weapon_no(), 1);
  EXPECT_EQ(s().get_int("weapon_sel_1"), 1);  // created on first read
  // Nothing is stored for this upgrade, so the level reads as 1 and not 0.
  EXPECT_EQ(g->get_ist_clipsize(), 1);
  // Selecting car 2 switches the getters to the weapon_2_ keys. Its damage key is not set, so that
  // one still reads 1.
  g->set_ist_weapon_no(2);
  s().set_int("weapon_2_clipsize", 3);
  s().set_int("weapon_2_nos", 2);
  EXPECT_EQ(g->get_ist_clipsize(), 3);
  EXPECT_EQ(g->get_ist_damage(), 1);
  EXPECT_EQ(g->get_ist_Nos(), 2);
}

// Neither scene contains a game_data, so the first call to instance makes one on an object of its
// own, and loading another scene must not destroy it.
TEST_F(GameDataTest, CreatedOnceAndKeptAcrossLoads) {
  h.engine.scenes().add("a", [](Engine&) {});
  h.engine.scenes().add("b", [](Engine&) {});
  h.engine.load_scene_now("a");
  game_data* g = game_data::instance(h.engine);
  EXPECT_EQ(g->object().name(), "game_data");
  EXPECT_EQ(game_data::instance(h.engine), g);
  h.engine.load_scene_now("b");
  EXPECT_EQ(game_data::instance(h.engine), g);
  EXPECT_EQ(h.engine.find_objects_of_type<game_data>().size(), 1u);
}

// The component already sits on "holder", so instance takes it over and renames its object. Unlike
// one that instance made itself, it belongs to its scene.
TEST_F(GameDataTest, AdoptsASceneObjectThatGoesWithItsScene) {
  h.engine.scenes().add("a", [](Engine& e) { e.create("holder")->add<game_data>(); });
  h.engine.scenes().add("b", [](Engine&) {});
  h.engine.load_scene_now("a");
  game_data* g = game_data::instance(h.engine);
  EXPECT_EQ(g->object().name(), "game_data");
  h.engine.load_scene_now("b");
  // The old pointer is dead after the load, and a new object may even get the same address, so the
  // two are not compared.
  game_data* again = game_data::instance(h.engine);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(h.engine.find_objects_of_type<game_data>().size(), 1u);
}

// Since instance renames an object it adopts, both old names would be gone whether or not one of
// the two was kept. What counts is that the returned component is the single one left.
TEST_F(GameDataTest, DuplicatesAreDestroyedWithTheSingletonError) {
  test::LogCapture logs;
  h.engine.create("one")->add<game_data>();
  h.engine.create("two")->add<game_data>();
  game_data* g = game_data::instance(h.engine);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(logs.contains("You have more than one game_data in the scene. You only need 1, it's a singleton!"));
  EXPECT_EQ(h.engine.find("one"), nullptr);
  EXPECT_EQ(h.engine.find("two"), nullptr);
  EXPECT_EQ(h.engine.find_objects_of_type<game_data>(), (std::vector<game_data*>{g}));
}

// Two engines side by side (a test beside a tool, a run beside the next) each
// keep their own: the store their components read, the selected car, the
// localisation manager.
TEST(TwoEngines, EachHasItsOwnStoreGameDataAndLanguageManager) {
  test::Harness a, b;
  // Written before either game_data exists and to the first engine only, so a shared store or
  // shared instance would show up as 3 on both sides.
  keys::set(a.engine.player_prefs(), keys::weapon_sel_1, 3);
  game_data* ga = game_data::instance(a.engine);
  game_data* gb = game_data::instance(b.engine);
  ASSERT_NE(ga, nullptr);
  ASSERT_NE(gb, nullptr);
  EXPECT_NE(ga, gb);
  EXPECT_EQ(&ga->engine(), &a.engine);
  EXPECT_EQ(&gb->engine(), &b.engine);
  EXPECT_EQ(ga->get_ist_weapon_no(), 3);
  EXPECT_EQ(gb->get_ist_weapon_no(), 1) << "the other engine's store is a fresh one";
  EXPECT_FALSE(a.engine.player_prefs().has_key(keys::language_selected.name));

  Language_Changer_Manager& la = Language_Changer_Manager::ensure(a.engine);
  // get only looks and does not create, so the second engine has no manager until ensure is called
  // for it.
  EXPECT_EQ(Language_Changer_Manager::get(b.engine), nullptr);
  Language_Changer_Manager& lb = Language_Changer_Manager::ensure(b.engine);
  EXPECT_NE(&la, &lb);
  EXPECT_EQ(Language_Changer_Manager::get(a.engine), &la);
  EXPECT_EQ(Language_Changer_Manager::get(b.engine), &lb);
  EXPECT_EQ(a.engine.find_objects_of_type<Language_Changer_Manager>().size(), 1u);
  EXPECT_EQ(b.engine.find_objects_of_type<Language_Changer_Manager>().size(), 1u);
}

}  // namespace
}  // namespace rf
