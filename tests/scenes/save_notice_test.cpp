// The notice that progress cannot be saved, in the real menu and race scenes:
// hidden while the store saves, shown with the reason in the player's
// language while it cannot, and gone again once it can.
#include <gtest/gtest.h>

#include "menus/SaveNotice.h"
#include "persistence/prefs_keys.h"
#include "platform/prefs/memory_store.h"
#include "platform/ui/text.h"
#include "race/GameManager.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

// A store in memory whose save state the test sets, as the disk would.
class StoreWithState final : public prefs::Store {
 public:
  const prefs::Value* find(std::string_view key) const override { return values.find(key); }
  void set(std::string_view key, prefs::Value value) override { values.set(key, std::move(value)); }
  std::vector<prefs::Entry> entries() const override { return values.entries(); }
  prefs::SaveStatus save_status() const override { return status; }
  prefs::MemoryStore values;
  prefs::SaveStatus status;
};

struct Shown {
  bool on = false;
  std::string text;
};

Shown notice(Engine& e) {
  Shown s;
  for (GameObject* o : e.all_objects()) {
    if (o->destroyed()) continue;
    if (o->name() == "SaveNotice") s.on = o->active_in_hierarchy();
    if (o->name() == "SaveNoticeText")
      if (auto* t = o->get<ui::Text>()) s.text = t->text;
  }
  return s;
}

TEST(SaveNotice, SaysWhyProgressIsNotSavedInThePlayersLanguageUntilItIs) {
  const struct {
    const char* scene;
    int language;
    prefs::SaveState state;
    const char* says;
  } cases[] = {{"main_menu", 1, prefs::SaveState::disk_full, "Progress cannot be saved: the disk is full."},
               {"main_menu", 3, prefs::SaveState::write_protected, "protégé en écriture"},
               {"main_menu", 5, prefs::SaveState::failing, nullptr},  // shaped Arabic: not the English text
               {"2", 4, prefs::SaveState::disk_full, "диск заполнен"},
               {"2", 2, prefs::SaveState::write_protected, "protegidos contra escritura"}};
  log::set_quiet(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ", language " + std::to_string(c.language));
    detail::reset_run_wide_values();
    auto store = std::make_shared<StoreWithState>();
    keys::set(*store, keys::language_selected, c.language);
    GameManager::level_no = 1;
    {
      RunConfig config;
      config.prefs = store;
      GameRun run(config);
      ASSERT_TRUE(run.start(c.scene));
      run.frames(5);
      EXPECT_FALSE(notice(run.engine()).on) << "nothing to say while the store saves";
      store->status = {c.state, "the file system's reason"};
      run.frames(30);
      const Shown s = notice(run.engine());
      EXPECT_TRUE(s.on);
      if (c.says) {
        EXPECT_NE(s.text.find(c.says), std::string::npos) << s.text;
      } else {
        EXPECT_TRUE(!s.text.empty() && s.text != SaveNotice::text_key(c.state)) << s.text;
      }
      store->status = {};
      run.frames(30);
      EXPECT_FALSE(notice(run.engine()).on) << "gone once writes work";
    }
  }
  detail::reset_run_wide_values();
  log::set_quiet(false);
}

}  // namespace
}  // namespace rf::test
