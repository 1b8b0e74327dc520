// A new player's first two launches, played through the game's own widgets:
// start-up, consent, the timed bar, the menu, the settings (volumes, control
// layout, language), and then the next start with everything kept.
#include <gtest/gtest.h>

#include "persistence/Language_Changer_Manager.h"
#include "persistence/prefs_keys.h"
#include "platform/ads/consent.h"
#include "platform/text/arabic_shaper.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

class FirstLaunches : public MenuRun {
 protected:
  /// Presses a slider's track at `fraction` of its length, as a finger would.
  void press_slider(const char* name, float fraction) {
    GameObject* o = object(name);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << name;
    ui::layout_all(engine());
    const ui::Rect r = o->get<ui::RectTransform>()->canvas_rect();
    ui::Canvas* canvas = ui::canvas_of(*o);
    const glm::vec2 at = canvas->to_window({r.x + r.w * fraction, r.y + r.h * 0.5f});
    auto& events = engine().events();
    events.handle(engine(), {7, PointerPhase::down, at});
    events.handle(engine(), {7, PointerPhase::up, at});
    frames(1);
  }
  std::string label_of(const char* button) { return object(button)->get<ui::Button>()->label_text(); }
  float slider(const char* name) { return object(name)->get<ui::Slider>()->value(); }
};

// Development builds: offline, the country lookup stores its failure value,
// whose country gate hides the language choice in release builds; the
// testing mode of development builds ignores the country.
TEST_F(FirstLaunches, SettingsMadeOnTheFirstRunAreThereOnTheNext) {
  // First launch, empty data folder.
  launch(true);
  frames(2);
  ASSERT_TRUE(shown("dialog"));
  ASSERT_TRUE(click("Agree"));
  EXPECT_TRUE(shown("loading_panel"));
  seconds(6.9);
  EXPECT_EQ(engine().scenes().active(), "startup");
  ASSERT_TRUE(run_until_scene("main_menu", 0.3));
  frames(2);

  // The first menu asks for a language.
  ASSERT_TRUE(shown("languages_panel"));
  ASSERT_TRUE(click("English"));
  ASSERT_TRUE(shown("main_menu_panel"));
  EXPECT_EQ(label_of("Play"), "PLAY");

  ASSERT_TRUE(click("SETTINGS"));
  ASSERT_TRUE(shown("setting_menu_panel"));
  EXPECT_FLOAT_EQ(slider("MusicSlider"), 0.5f);
  press_slider("MusicSlider", 0.25f);
  EXPECT_NEAR(keys::get(store(), keys::music_value), 0.25f, 0.02f);
  press_slider("SensitivitySlider", 0.0f);
  EXPECT_FLOAT_EQ(keys::get(store(), keys::sen_value), 0.1f);
  ASSERT_TRUE(click("SOUND"));  // the effects toggle: off
  EXPECT_EQ(keys::get(store(), keys::sound_value), 0.0f);
  ASSERT_TRUE(click("CONTROLS"));
  ASSERT_TRUE(click("STEERING WHEEL"));
  EXPECT_EQ(keys::get(store(), keys::control_type), 2);
  ASSERT_TRUE(click("BACK"));
  ASSERT_TRUE(click("BACK"));
  ASSERT_TRUE(shown("main_menu_panel"));
  ASSERT_TRUE(click("LANGUAGE"));
  ASSERT_TRUE(click("العربية"));
  ASSERT_TRUE(shown("main_menu_panel"));
  EXPECT_EQ(label_of("Play"), text::shape_arabic("العب"));
  ASSERT_TRUE(click("Settings"));  // by name: the label is Arabic now
  EXPECT_EQ(label_of("Controls"), text::shape_arabic("التحكم"));
  ASSERT_TRUE(click("Back"));
  const float music = keys::get(store(), keys::music_value);

  // Second launch: same data folder, a new run of the program.
  launch(true);
  frames(2);
  EXPECT_FALSE(shown("dialog"));
  EXPECT_TRUE(shown("loading_panel"));
  EXPECT_EQ(object("loading_panel")->find_descendant("Title")->get<ui::Text>()->text, text::shape_arabic("جاري التحميل"));
  ASSERT_TRUE(run_until_scene("main_menu", 7.3));
  frames(2);
  EXPECT_TRUE(shown("main_menu_panel"));
  EXPECT_FALSE(shown("languages_panel"));
  EXPECT_EQ(label_of("Play"), text::shape_arabic("العب"));
  EXPECT_EQ(label_of("Quit"), text::shape_arabic("خروج"));
  ASSERT_TRUE(click("Settings"));
  EXPECT_FLOAT_EQ(slider("MusicSlider"), music);
  EXPECT_FLOAT_EQ(slider("SensitivitySlider"), 0.1f);
  EXPECT_EQ(keys::get(store(), keys::sound_value), 0.0f);
  EXPECT_EQ(keys::get(store(), keys::control_type), 2);
  EXPECT_EQ(keys::get(store(), keys::language_selected), 5);
  EXPECT_EQ(ads::consent_answer(engine()), std::optional<bool>(true));
  // The store's consent answer is the ads package's: the preference key is only the marker.
  EXPECT_EQ(keys::get(store(), keys::consent), -1);
}

}  // namespace
}  // namespace rf::test
