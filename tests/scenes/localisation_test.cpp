// Localisation: the language files, the manager's lookups and fallbacks, the
// one instance kept across scenes, the translated labels of the scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "ads/custom_ad_static.h"
#include "ads/native_icon_ad.h"
#include "menus/Langauge_Changer_UI_Text.h"
#include "menus/localise.h"
#include "persistence/Language_Changer_Manager.h"
#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/utf8.h"
#include "platform/text/xml_reader.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/harness.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

// Collects the key attributes of a language file's entries. Being a set, it ignores their order
// and any repeats, so two files compare equal when they offer the same keys.
std::set<std::string> keys_of(const text::XmlDocument& doc) {
  std::set<std::string> out;
  for (const auto& e : doc.root().children()) out.emplace(e.attribute("key"));
  return out;
}

TEST(LanguageFiles, EveryLanguageHasEveryKeyAndItsOwnNumber) {
  const auto files = Language_Changer_Manager::default_language_files();
  // Slot 0 plus at least five languages. This is an ASSERT because the slots are indexed right
  // below.
  ASSERT_GE(files.size(), 6u);
  // The position in the list is the language number, and numbering starts at 1, so slot 0 names no
  // file.
  EXPECT_TRUE(files[0].empty());
  const auto english = text::XmlDocument::load_file(std::filesystem::path(assets_root()) / files[1]);
  ASSERT_TRUE(english.ok()) << english.error().describe();
  const std::set<std::string> reference = keys_of(english);
  // Starts at the reference file itself: its keys match trivially, but its root, number and texts
  // need checking too.
  for (std::size_t n = 1; n < files.size(); ++n) {
    SCOPED_TRACE(files[n]);
    const auto doc = text::XmlDocument::load_file(std::filesystem::path(assets_root()) / files[n]);
    ASSERT_TRUE(doc.ok()) << doc.error().describe();
    EXPECT_EQ(doc.root().name(), "Language");
    // The number inside the file must equal its place in the list, since a file with another ID is
    // not accepted for that language; the wrong_id cases further down show this.
    EXPECT_EQ(doc.root().attribute_int("ID"), static_cast<long long>(n));
    EXPECT_FALSE(doc.root().attribute("LANG").empty());
    EXPECT_EQ(keys_of(doc), reference);
    for (const auto& e : doc.root().children()) EXPECT_FALSE(e.text().empty()) << e.attribute("key");
  }
}

class Localisation : public MenuRun {
 protected:
  /// A language file of our own under the data folder.
  std::string write_file(const std::string& name, const std::string& body) {
    const auto path = data_dir / name;
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before the path is handed out.
    std::ofstream(path) << body;
    return path.string();
  }
  Language_Changer_Manager& manager() { return *Language_Changer_Manager::get(engine()); }
  std::string label_of(const char* button) { return object(button)->get<ui::Button>()->label_text(); }
};

TEST_F(Localisation, LookupsAndTheirFallbacks) {
  launch(false, "");
  // Stored before the manager is made, which therefore comes up with the Spanish texts.
  keys::set(store(), keys::language_selected, 2);
  auto& m = Language_Changer_Manager::ensure(engine());
  EXPECT_EQ(m.GetText("PLAY"), "JUGAR");

  // One sound file and three that must be refused as a whole: an ID that is not the selected 2, a
  // root with another name, and a tag that is never closed. HELLO stands in all four, so a
  // fallback answer means the file was rejected, not that the key was absent.
  const std::string good = write_file("good.xml", R"(<Language ID="2" LANG="Test"><a key="HELLO">hola</a><b key="BYE">adiós</b></Language>)");
  const std::string wrong_id = write_file("wrong_id.xml", R"(<Language ID="3" LANG="Test"><a key="HELLO">hola</a></Language>)");
  const std::string no_root = write_file("no_root.xml", R"(<Strings ID="2"><a key="HELLO">hola</a></Strings>)");
  const std::string broken = write_file("broken.xml", R"(<Language ID="2"><a key="HELLO">hola</Language>)");
  struct Case {
    std::string file;
    // Decides the fallback: a development build answers "Undefined" so that gaps stand out, other
    // builds answer with the key itself.
    bool dev;
    const char* key;
    const char* expect;
  } cases[] = {
      {good, false, "HELLO", "hola"},           {good, false, "BYE", "adiós"},
      {good, false, "MISSING", "MISSING"},      {good, true, "MISSING", "Undefined"},
      {wrong_id, false, "HELLO", "HELLO"},      {wrong_id, true, "HELLO", "Undefined"},
      {no_root, false, "HELLO", "HELLO"},       {broken, false, "HELLO", "HELLO"},
      {data_dir.string() + "/none.xml", false, "HELLO", "HELLO"}, {"", true, "HELLO", "Undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " dev " << c.dev << " " << c.key);
    engine().app().development = c.dev;
    // The file goes into slot 2 because language 2 is the stored one.
    m.languageFiles = {"", "", c.file};
    // Without the reload the lookup would still answer from the file of the case before.
    m.language_has_been_changed();
    EXPECT_EQ(m.GetText(c.key), c.expect);
  }
}

// A file repeating one key 100,000 times (and missing keys as often) is one
// line per kind of problem, at its first place with the count, not a line
// per entry; the first text of the key is the one kept.
TEST_F(Localisation, RepeatedKeysAreReportedOnceWithTheirCount) {
  launch(false, "");
  keys::set(store(), keys::language_selected, 2);
  auto& m = Language_Changer_Manager::ensure(engine());
  std::string body = "<Language ID=\"2\" LANG=\"Test\">\n<a key=\"HELLO\">hola</a>\n";
  constexpr int kRepeats = 100000;
  for (int i = 0; i < kRepeats; ++i) body += "<a key=\"HELLO\">otra</a>\n<b>sin clave</b>\n";
  body += "</Language>\n";
  const std::string file = write_file("repeats.xml", body);
  // Capturing starts after the manager was made, so messages from its first load are not counted.
  test::LogCapture logs;
  m.languageFiles = {"", "", file};
  m.language_has_been_changed();
  EXPECT_EQ(m.GetText("HELLO"), "hola");
  std::vector<std::string> lines;
  for (const auto& l : logs.lines)
    if (l.text.starts_with("languages:")) lines.push_back(l.text);
  // ASSERT, because the two lines are indexed next. The entries without a key are reported first,
  // although the first repeated key stands earlier in the file.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(file + ":4: an entry without a \"key\" (100000 such entries"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(file + ":3: key \"HELLO\" appears twice (100000 such entries"), std::string::npos) << lines[1];
}

TEST_F(Localisation, TheLookupFollowsTheStoredLanguageOnlyOnceReloaded) {
  launch(false, "");
  keys::set(store(), keys::language_selected, 3);
  auto& m = Language_Changer_Manager::ensure(engine());
  EXPECT_EQ(m.GetText("PLAY"), "JOUER");
  // Changes the stored number alone; the texts in memory are still the French ones until the
  // reload.
  keys::set(store(), keys::language_selected, 4);
  EXPECT_EQ(m.GetText("PLAY"), "PLAY");  // the French file does not answer for language 4
  m.language_has_been_changed();
  EXPECT_EQ(m.GetText("PLAY"), "ИГРАТЬ");
}

TEST_F(Localisation, ArabicComesBackShaped) {
  launch(false, "");
  keys::set(store(), keys::language_selected, Language_Changer_Manager::arabic_language);
  auto& m = Language_Changer_Manager::ensure(engine());
  const std::string play = m.GetText("PLAY");
  EXPECT_EQ(play, text::shape_arabic("العب"));
  // Shows that shaping changes the word at all. If the shaper returned its input untouched, the
  // comparison above would pass just the same.
  EXPECT_NE(play, "العب");
  // Joined letters are presentation forms.
  bool presentation = false;
  // U+FE70 to U+FEFF holds the joined letter forms of Arabic; a single character from that range
  // is enough to set the flag.
  for (char32_t cp : text::utf8_to_u32(play)) presentation |= cp >= 0xFE70 && cp <= 0xFEFF;
  EXPECT_TRUE(presentation);
  // Lam followed by alef is the pair that Arabic script writes as one joined sign, so it is
  // checked as a word of its own.
  EXPECT_EQ(m.GetText("NO"), text::shape_arabic("لا"));
}

TEST_F(Localisation, OneManagerForTheWholeRun) {
  launch();
  frames(1);
  Language_Changer_Manager* first = Language_Changer_Manager::get(engine());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(engine().find_objects_of_type<Language_Changer_Manager>().size(), 1u);
  // The menu scene brings its own manager; it gives way to the kept one.
  ads::record_consent(engine(), true);
  engine().load_scene_now("main_menu");
  frames(2);
  // The same object, not just an equal one: the kept manager must survive the scene change and the
  // newcomer must go, which the count of 1 confirms.
  EXPECT_EQ(Language_Changer_Manager::get(engine()), first);
  EXPECT_EQ(engine().find_objects_of_type<Language_Changer_Manager>().size(), 1u);
  EXPECT_TRUE(first->object().active_in_hierarchy());
  // The next run starts with no manager of the last one, and makes its own.
  launch(false, "");
  EXPECT_EQ(Language_Changer_Manager::get(engine()), nullptr);
  // The creation flag must start afresh with the run as well as the pointer; otherwise the state
  // would claim a manager that does not exist.
  EXPECT_FALSE(Language_Changer_Manager::shared(engine()).objCreated);
  Language_Changer_Manager& next = Language_Changer_Manager::ensure(engine());
  EXPECT_EQ(Language_Changer_Manager::get(engine()), &next);
  EXPECT_EQ(engine().find_objects_of_type<Language_Changer_Manager>().size(), 1u);
}

TEST_F(Localisation, LabelsTakeTheirKeyOnceAndTranslateWhenShown) {
  launch(false, "");
  // With a language already stored, the menu opens on the main panel, where the Language button
  // can be pressed.
  keys::set(store(), keys::language_selected, 1);
  ASSERT_TRUE(run->start("main_menu"));
  frames(2);
  EXPECT_EQ(label_of("Play"), "PLAY");
  ASSERT_TRUE(click("Language"));
  ASSERT_TRUE(click("Language3"));  // Français
  EXPECT_EQ(keys::get(store(), keys::language_selected), 3);
  EXPECT_TRUE(shown("main_menu_panel"));
  EXPECT_EQ(label_of("Play"), "JOUER");
  EXPECT_EQ(label_of("Settings"), "RÉGLAGES");
  // temp keeps the word the scene was built with, which is the lookup key. Once the label reads
  // "JOUER" its visible text is no longer a key, so later language changes depend on this copy.
  auto* t = object("Play")->get_in_children<ui::Text>()->object().get<Langauge_Changer_UI_Text>();
  EXPECT_EQ(t->temp, "PLAY");
  EXPECT_TRUE(t->save_orignal_word);
  // Hidden panels change when they are shown next.
  ASSERT_TRUE(click("Settings"));
  EXPECT_EQ(object("setting_menu_panel")->find_descendant("Title")->get<ui::Text>()->text, "RÉGLAGES");
  // The language names are not translated.
  ASSERT_TRUE(click("Back"));
  ASSERT_TRUE(click("Language"));
  EXPECT_EQ(label_of("Language5"), "العربية");
}

// No manager is made here on purpose: both the label helper and the direct lookup must then hand
// back the text they were given.
TEST_F(Localisation, WithNoManagerLabelsKeepTheirSceneText) {
  launch(false, "");
  GameObject* o = engine().create("Label");
  auto* t = o->add<ui::Text>();
  t->text = "PLAY";
  localise(t);
  EXPECT_EQ(t->text, "PLAY");
  EXPECT_EQ(tr(engine(), "PLAY"), "PLAY");
}

TEST_F(Localisation, EveryLabelOfTheMenusHasATextInEveryLanguage) {
  for (int lang = 1; lang <= 5; ++lang) {
    SCOPED_TRACE(lang);
    launch(true, "");  // development builds show "Undefined" for a missing text
    keys::set(store(), keys::language_selected, lang);
    ASSERT_TRUE(run->start("startup"));
    frames(1);
    for (const char* scene : {"startup", "main_menu"}) {
      SCOPED_TRACE(scene);
      // "startup" is already running, so only the second scene is loaded, within the same run and
      // its stored language.
      if (std::string(scene) == "main_menu") {
        engine().load_scene_now("main_menu");
        frames(1);
      }
      // Show every panel once, so every label has been enabled.
      for (GameObject* o : engine().all_objects())
        if (o->get<ui::RectTransform>()) o->set_active(true);
      int labels = 0;
      for (auto* t : engine().find_objects_of_type<Langauge_Changer_UI_Text>()) {
        ++labels;
        EXPECT_NE(t->object().get<ui::Text>()->text, "Undefined") << "key '" << t->temp << "'";
      }
      // Keeps the loop from passing on a scene in which no label was found.
      EXPECT_GT(labels, 0);
    }
  }
}

TEST_F(Localisation, EveryButtonWordIsTranslatable) {
  launch(false, "");
  // Under language 1 the labels show the English words, which are also the keys, so the visible
  // text can be looked up directly below.
  keys::set(store(), keys::language_selected, 1);
  ASSERT_TRUE(run->start("main_menu"));
  frames(2);
  int buttons = 0;
  for (GameObject* o : engine().all_objects()) {
    auto* b = o->get<ui::Button>();
    if (!b) continue;
    ui::Text* word = o->get_in_children<ui::Text>(true);
    ASSERT_NE(word, nullptr) << o->name();
    // Language names stay in their own language; signs and figures ("+", "<",
    // a level number, a pack's "+3") are not words.
    if (o->name().rfind("Language", 0) == 0 && o->name() != "Language") continue;
    // An icon ad's label is the name of the game it shows.
    if (o->get<custom_ad_static>() || o->get<native_icon_ad>()) continue;
    // The parameter is unsigned char because isalpha is undefined for negative values, which the
    // bytes of accented or Arabic text can be in a plain char.
    if (std::none_of(word->text.begin(), word->text.end(), [](unsigned char ch) { return std::isalpha(ch); })) continue;
    ++buttons;
    // Both are needed: the component makes the label follow the language, and the key makes sure
    // there is a text to find.
    EXPECT_NE(word->object().get<Langauge_Changer_UI_Text>(), nullptr) << o->name() << " '" << word->text << "'";
    EXPECT_TRUE(is_language_key(engine(), word->text)) << o->name() << " '" << word->text << "'";
  }
  EXPECT_GT(buttons, 0);
}

TEST_F(Localisation, LocaliseTreeTakesOnlyLabelsThatAreKeys) {
  launch(false, "");
  keys::set(store(), keys::language_selected, 2);
  Language_Changer_Manager::ensure(engine());
  GameObject* root = engine().create("Hud");
  auto text = [&](const char* name, const char* s) {
    auto* t = engine().create(name, root)->add<ui::Text>();
    t->text = s;
    return t;
  };
  ui::Text* pause = text("Paused", "PAUSED");
  ui::Text* figure = text("Coins", "1250");
  GameObject* hidden = engine().create("Hidden", root);
  // Switched off before its label is added, so that label has not been shown when the tree is
  // translated.
  hidden->set_active(false);
  auto* later = engine().create("Restart", hidden)->add<ui::Text>();
  later->text = "RESTART";
  // Counts "PAUSED" and the hidden "RESTART"; "1250" is not a key and is left alone. The hidden
  // label is prepared now, and its text changes once its parent is switched on.
  EXPECT_EQ(localise_tree(*root), 2);
  EXPECT_EQ(pause->text, "PAUSA");
  EXPECT_EQ(figure->text, "1250");
  EXPECT_EQ(later->text, "RESTART");  // translated when shown
  hidden->set_active(true);
  EXPECT_EQ(later->text, "REINICIAR");
  EXPECT_EQ(tr(engine(), "GOOD AIR TIME"), "BUEN SALTO");
}

}  // namespace
}  // namespace rf::test
