// The main menu in its real scene: the panel it opens with, the toggles and
// sliders, the quit and rate questions, the store hand-over, the links, the
// level panel's way into a race, and a sound for every button.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/menu_links.h"
#include "audio/play_btn_Sound.h"
#include "menus/main_menu_1.h"
#include "menus/music_senstivity_value.h"
#include "menus/music_value.h"
#include "menus/sensitivity_value.h"
#include "menus/sound_senstivity_value.h"
#include "menus/sound_value.h"
#include "menus/sprite_switch.h"
#include "persistence/GameManager1.h"
#include "persistence/prefs_keys.h"
#include "platform/ads/ad_manager.h"
#include "platform/audio/audio_source.h"
#include "persistence/car_table.h"
#include "platform/physics/physics_system.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/text/arabic_shaper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "race/GameManager.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

class MainMenu : public MenuRun {
 protected:
  /// Opens the menu the way a player reaches it: after the start-up scene.
  void open_menu(bool development = false) {
    launch(development, "main_menu");
    frames(2);
  }
  /// A menu already seen once (a language is stored), so it opens on the main panel.
  void open_known_menu(bool development = false) {
    launch(development, "");
    keys::set(store(), keys::language_selected, 1);
    ASSERT_TRUE(run->start("main_menu"));
    frames(2);
  }
  main_menu_1& menu() { return *engine().find_object_of_type<main_menu_1>(); }
  ui::Image* lamp(const char* button) { return object(button)->get<sprite_switch>()->image_com.get(); }
  AudioSource* music() { return object("MenuMusic")->get<AudioSource>(); }
};

TEST_F(MainMenu, TheFirstMenuOpensTheLanguagesUnlessTheCountryGateIsShut) {
  struct Case {
    const char* country;
    bool dev;
    bool languages;
  } cases[] = {{"", false, true}, {"Germany", false, true}, {"Pakistan", false, false},
               {"pakistan", false, true}, {"Pakistan", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "country '" << c.country << "' dev " << c.dev);
    fresh_data_dir();
    launch(c.dev, "");
    keys::set(store(), keys::which_country, c.country);
    preloadingscene::ignore_country = c.dev;  // what the start-up scene publishes
    ASSERT_TRUE(run->start("main_menu"));
    frames(2);
    EXPECT_EQ(shown("languages_panel"), c.languages);
    EXPECT_EQ(shown("main_menu_panel"), !c.languages);
    EXPECT_EQ(keys::has(store(), keys::language_selected.name), c.languages);
    if (c.languages) {
      EXPECT_EQ(keys::get(store(), keys::language_selected), 1);
    }

    // The next start opens the main panel even though no language was pressed.
    launch(c.dev, "");
    preloadingscene::ignore_country = c.dev;
    ASSERT_TRUE(run->start("main_menu"));
    frames(2);
    EXPECT_FALSE(shown("languages_panel"));
    EXPECT_TRUE(shown("main_menu_panel"));
  }
}

// The system locale decides the language of a first run; the languages panel
// still opens (already in that language) wherever the country gate lets it.
TEST_F(MainMenu, TheFirstRunSpeaksTheSystemLanguageOfOursAndStillOffersTheChoice) {
  const std::string arabic_title = text::shape_arabic("\u0627\u0644\u0644\u063a\u0629");  // "LANGUAGE"
  struct Case {
    const char* locale;
    const char* country;
    int stored;         // "language_selected" after the first menu start; 0: still missing
    std::string title;  // the languages panel's title, or the play button's label when it stays shut
  } cases[] = {
      {"ar_EG.UTF-8", "", 5, arabic_title},
      {"fr_FR.UTF-8", "", 3, "LANGUE"},
      {"es", "", 2, "IDIOMA"},
      {"RU_ru", "", 4, "\u042f\u0417\u042b\u041a"},
      {"de_DE.UTF-8", "", 1, "LANGUAGE"},
      {"C", "", 1, "LANGUAGE"},
      {"", "", 1, "LANGUAGE"},
      {"fr_FR.UTF-8", "Pakistan", 0, "JOUER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "locale '" << c.locale << "' country '" << c.country << "'");
    fresh_data_dir();
    launch(false, "");
    engine().app().locale = c.locale;
    keys::set(store(), keys::which_country, c.country);
    ASSERT_TRUE(run->start("main_menu"));
    frames(2);
    const bool offered = c.stored != 0;
    EXPECT_EQ(shown("languages_panel"), offered);
    EXPECT_EQ(keys::has(store(), keys::language_selected.name), offered);
    if (offered) {
      EXPECT_EQ(keys::get(store(), keys::language_selected), c.stored);
    }
    const std::vector<std::string> labels = translated_labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), c.title), labels.end()) << testing::PrintToString(labels);
  }
}

TEST_F(MainMenu, ComingBackFromARaceOpensTheLevelPanel) {
  launch(false, "");
  GameManager1::make_character_selection = true;
  ASSERT_TRUE(run->start("main_menu"));
  frames(2);
  EXPECT_TRUE(shown("level_selection_panel"));
  EXPECT_FALSE(shown("main_menu_panel"));
  EXPECT_FALSE(shown("languages_panel"));
  EXPECT_FALSE(GameManager1::make_character_selection);
}

TEST_F(MainMenu, MenuStartWritesItsDefaultsAndClearsTheGameOverFlag) {
  launch(false, "");
  game_data::is_game_end = true;
  ASSERT_TRUE(run->start("main_menu"));
  frames(1);
  EXPECT_FALSE(game_data::is_game_end);
  EXPECT_EQ(keys::get(store(), keys::levels_unlocked), 1);
  EXPECT_EQ(keys::get(store(), keys::control_type), 0);
  EXPECT_EQ(keys::get(store(), keys::consent_taken_or_not), 1);
  EXPECT_EQ(keys::get(store(), keys::yes_no_rate_us), 1);  // no start-up scene ran, so the menu's own fallback
  EXPECT_EQ(keys::get(store(), keys::like_game), "yes");
  EXPECT_EQ(keys::get(store(), keys::music_value), 1.0f);
  EXPECT_TRUE(engine().app().never_sleep);
  EXPECT_EQ(engine().app().orientation, Orientation::landscape_left);
}

TEST_F(MainMenu, TheFirstMusicPressAfterLoadingAlwaysMutes) {
  open_known_menu();
  keys::set(store(), keys::music_value, 0.0f);
  open_known_menu();  // the menu loads again with music stored off
  ASSERT_TRUE(click("Settings"));
  frames(1);
  EXPECT_EQ(lamp("Music")->color, object("Music")->get<sprite_switch>()->image_2->color);
  struct Step {
    float stored;
    bool source_muted;
  } steps[] = {{0.0f, true}, {1.0f, false}, {0.0f, true}};
  for (const Step& s : steps) {
    ASSERT_TRUE(click("Music"));
    EXPECT_EQ(keys::get(store(), keys::music_value), s.stored);
    EXPECT_EQ(GameManager1::music_volume, s.stored);
    EXPECT_EQ(music()->mute, s.source_muted);
    const auto& expect = s.stored != 0.0f ? object("Music")->get<sprite_switch>()->image_1
                                          : object("Music")->get<sprite_switch>()->image_2;
    EXPECT_EQ(lamp("Music")->color, expect->color);
  }
  // The effects toggle is its own switch, on its own key.
  ASSERT_TRUE(click("Sound"));
  EXPECT_EQ(keys::get(store(), keys::sound_value), 0.0f);
  EXPECT_EQ(GameManager1::sound_volume, 0.0f);
  EXPECT_EQ(keys::get(store(), keys::music_value), 0.0f);
  EXPECT_EQ(lamp("Sound")->color, object("Sound")->get<sprite_switch>()->image_2->color);
}

TEST_F(MainMenu, TheToggleLampShowsOnlyTheTwoToggleValuesWhenItStarts) {
  struct Case {
    float stored;
    int shows;  // 1 on, 2 off, 0 the scene's own colour
  } cases[] = {{0.0f, 2}, {1.0f, 1}, {0.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    open_known_menu();
    keys::set(store(), keys::music_value, c.stored);
    const ui::Color scene_colour{0.5f, 0.5f, 0.5f, 1};
    lamp("Music")->color = scene_colour;
    ASSERT_TRUE(click("Settings"));
    frames(1);
    auto* sw = object("Music")->get<sprite_switch>();
    const ui::Color want = c.shows == 1 ? sw->image_1->color : c.shows == 2 ? sw->image_2->color : scene_colour;
    EXPECT_EQ(lamp("Music")->color, want);
  }
}

TEST_F(MainMenu, QuitQuestionAndRatePrompt) {
  struct Case {
    int stored;
    bool question, prompt, quits;
  } first_press[] = {{-1, true, false, false}, {0, false, false, true}, {1, false, true, false}};
  for (const Case& c : first_press) {
    SCOPED_TRACE(c.stored);
    open_known_menu();
    keys::set(store(), keys::yes_no_rate_us, c.stored);
    ASSERT_TRUE(click("Quit"));
    EXPECT_EQ(shown("want_to_rate"), c.question);
    EXPECT_EQ(shown("rate_us_panel"), c.prompt);
    EXPECT_EQ(engine().app().quit_requested, c.quits);
  }

  // "Liked it" keeps showing the prompt; the question is asked once per visit.
  open_known_menu();
  keys::set(store(), keys::yes_no_rate_us, 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(click("Quit"));
    EXPECT_TRUE(shown("rate_us_panel"));
    ASSERT_TRUE(click("Later"));
    EXPECT_FALSE(shown("rate_us_panel"));
  }
  open_known_menu();
  keys::set(store(), keys::yes_no_rate_us, -1);
  menu().exit_rate();
  menu().yes_or_no(2);  // neither answer: nothing changes
  EXPECT_TRUE(shown("want_to_rate"));
  EXPECT_EQ(keys::get(store(), keys::yes_no_rate_us), -1);
  EXPECT_FALSE(engine().app().quit_requested);
  menu().exit_rate();  // asked already in this visit: not liked, so it quits
  EXPECT_TRUE(engine().app().quit_requested);
}

TEST_F(MainMenu, TheStoredCarTurnsOnItsStandBehindTheMainPanelClearOfEveryButton) {
  // A car number outside the table shows car 1, as the car panel does.
  const struct {
    int stored, on_stand;
  } cases[] = {{3, 3}, {1, 1}, {9, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    launch(false, "");
    keys::set(store(), keys::language_selected, 1);
    keys::set(store(), keys::weapon_sel_1, c.stored);
    ASSERT_TRUE(run->start("main_menu"));
    frames(30);  // the panel's pop is over
    ASSERT_TRUE(shown("main_menu_panel"));
    ASSERT_TRUE(shown("StageCamera"));
    EXPECT_FALSE(shown("Backdrop")) << "the painted backdrop would hide the room";
    for (int car = 1; car <= kCarCount; ++car)
      EXPECT_EQ(shown("StageCar" + std::to_string(car)), car == c.on_stand) << "car " << car;

    // The car's box, seen through the stage camera, in canvas units.
    GameObject* cam_obj = object("StageCamera");
    const Camera* cam = cam_obj->get<Camera>();
    render::Camera view;
    view.position = cam_obj->position();
    view.rotation = cam_obj->rotation();
    view.fov_y_degrees = cam->fov;
    GameObject* car = object("StageCar" + std::to_string(c.on_stand));
    const auto* box = car->get<BoxCollider>();
    ui::layout_all(engine());
    const ui::Canvas* canvas = ui::canvas_of(*object("main_menu_panel"));
    const glm::ivec2 window = ui::screen_size();
    ui::Rect seen{1e9f, 1e9f, 0, 0};
    float right = -1e9f, bottom = -1e9f;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner = box->center + 0.5f * box->size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      glm::vec2 px;
      ASSERT_TRUE(render::world_to_screen(view, glm::vec3(car->world_matrix() * glm::vec4(corner, 1.0f)), window, px));
      px /= canvas->scale();
      seen.x = std::min(seen.x, px.x);
      seen.y = std::min(seen.y, px.y);
      right = std::max(right, px.x);
      bottom = std::max(bottom, px.y);
    }
    seen.w = right - seen.x;
    seen.h = bottom - seen.y;
    EXPECT_GT(seen.h, 100.0f) << "big enough to be seen";
    auto overlap = [](ui::Rect a, ui::Rect b) {
      return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    };
    int buttons = 0;
    for (ui::Button* b : engine().find_objects_of_type<ui::Button>()) {
      if (!b->object().active_in_hierarchy()) continue;
      ++buttons;
      EXPECT_FALSE(overlap(b->object().get<ui::RectTransform>()->canvas_rect(), seen)) << b->object().name() << " covers the car";
    }
    EXPECT_GT(buttons, 8);
    EXPECT_FALSE(overlap(object("main_menu_panel")->get<ui::RectTransform>()->canvas_rect(), seen));
    EXPECT_FALSE(overlap(object("Logo")->get<ui::RectTransform>()->canvas_rect(), seen));

    // It turns, slowly.
    const glm::quat before = car->rotation();
    seconds(1.0);
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * car->rotation()));
    EXPECT_GT(turned, 5.0f);
    EXPECT_LT(turned, 40.0f);
  }
  // A car chosen while the menu is up is the one on the stand when the main panel comes back.
  keys::set(store(), keys::weapon_sel_1, 2);
  ASSERT_TRUE(click("Settings"));
  EXPECT_FALSE(shown("StageCamera"));
  ASSERT_TRUE(click("Back"));
  EXPECT_TRUE(shown("StageCar2"));
  EXPECT_FALSE(shown("StageCar1"));
}

TEST_F(MainMenu, OurOtherGamesSitBesideThePanelAndTheLeavingDialogShowsTheNextEachTime) {
  open_known_menu();
  ASSERT_TRUE(shown("main_menu_panel"));
  auto rect = [&](const char* name) { return object(name)->get<ui::RectTransform>()->canvas_rect(); };
  auto overlap = [](ui::Rect a, ui::Rect b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
  };
  const ui::Rect panel = rect("main_menu_panel");
  // Offline the fetched icon hides itself; the built-in one and the newest-games button stay.
  ASSERT_NE(object("NativeIconAd"), nullptr);
  for (const char* name : {"StaticIconAd", "TopNewGames"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(shown(name));
    const ui::Rect r = rect(name);
    EXPECT_FALSE(overlap(r, panel)) << "over the menu's buttons";
    EXPECT_GE(r.x, 0.0f);
    EXPECT_GE(r.y, 0.0f);
    EXPECT_LE(r.right(), 1280.0f);
    EXPECT_LE(r.bottom(), 720.0f);
  }
  EXPECT_FALSE(overlap(rect("StaticIconAd"), rect("TopNewGames")));
  // They leave with the main panel.
  ASSERT_TRUE(click("Settings"));
  EXPECT_FALSE(shown("StaticIconAd"));
  EXPECT_FALSE(shown("TopNewGames"));
  ASSERT_TRUE(click("Back"));
  EXPECT_TRUE(shown("StaticIconAd"));

  // The leaving dialog shows one game, the next one on each opening.
  keys::set(store(), keys::yes_no_rate_us, 1);
  auto game_shown = [&] {
    for (int i = 1; i <= 3; ++i)
      if (shown(("GamesPanel" + std::to_string(i)).c_str())) return i;
    return 0;
  };
  ASSERT_TRUE(click("Quit"));
  ASSERT_TRUE(shown("rate_us_panel"));
  const int first = game_shown();
  ASSERT_NE(first, 0);
  for (int step = 1; step <= 3; ++step) {
    ASSERT_TRUE(click("Later"));
    ASSERT_TRUE(click("Quit"));
    EXPECT_EQ(game_shown(), (first - 1 + step) % 3 + 1);
  }
  // Clear of the dialog's text and buttons.
  for (const char* name : {"Rate", "Later", "Exit"}) EXPECT_FALSE(overlap(rect("MoreGamesPanels"), rect(name))) << name;

  // Back from the upgrades, the car panel shows one banner of our other games
  // over the showroom's sky, clear of the arrows.
  ASSERT_TRUE(click("Later"));
  ASSERT_TRUE(click("Garage"));
  ASSERT_TRUE(shown("character_Selection"));
  GameObject* set = object("BannerSet");
  ASSERT_NE(set, nullptr);
  auto banners_shown = [&] {
    int n = 0;
    for (GameObject* b : set->children()) n += b->active_in_hierarchy();
    return n;
  };
  EXPECT_EQ(banners_shown(), 0) << "hidden when the panel opens";
  ASSERT_TRUE(click("Upgrade"));
  ASSERT_TRUE(click("Back"));
  EXPECT_EQ(banners_shown(), 1);
  for (const char* name : {"PrevCar", "NextCar"}) EXPECT_FALSE(overlap(rect("BannerSet"), rect(name))) << name;
}

TEST_F(MainMenu, AnsweringTheQuestion) {
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    open_known_menu();
    keys::set(store(), keys::yes_no_rate_us, -1);
    ASSERT_TRUE(click("Quit"));
    ASSERT_TRUE(click(answer == 1 ? "Yes" : "No"));
    EXPECT_FALSE(shown("want_to_rate"));
    EXPECT_EQ(keys::get(store(), keys::yes_no_rate_us), answer);
    EXPECT_EQ(shown("rate_us_panel"), answer == 1);
    EXPECT_EQ(engine().app().quit_requested, answer == 0);
  }
}

TEST_F(MainMenu, SlidersStoreTheirValueClampedToTheirRange) {
  open_known_menu();
  ASSERT_TRUE(click("Settings"));
  struct Case {
    const char* slider;
    const char* key;
    float set, stored;
    float* run_wide;
  } cases[] = {{"MusicSlider", "music_value", 0.3f, 0.3f, &GameManager1::music_volume},
               {"MusicSlider", "music_value", 0.0f, 0.0f, &GameManager1::music_volume},
               {"SoundSlider", "sound_value", 0.8f, 0.8f, &GameManager1::sound_volume},
               {"SensitivitySlider", "sen_value", 0.0f, 0.1f, nullptr},
               {"SensitivitySlider", "sen_value", 0.05f, 0.1f, nullptr},
               {"SensitivitySlider", "sen_value", 0.7f, 0.7f, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slider << " " << c.set);
    auto* s = object(c.slider)->get<ui::Slider>();
    s->set_value(c.set);
    EXPECT_FLOAT_EQ(store().get_float(c.key), c.stored);
    EXPECT_FLOAT_EQ(s->value(), c.stored);  // shown again after storing
    if (c.run_wide) {
      EXPECT_FLOAT_EQ(*c.run_wide, c.stored);
    }
  }
}

// Each slider component, whichever form the scene carries, on a bare slider.
TEST_F(MainMenu, EverySliderFormShowsAndClampsItsKey) {
  launch(false, "");
  struct Case {
    std::function<SliderSetting*(GameObject*)> add;
    const char* key;
    float min_stored;
    float* run_wide;
  } cases[] = {
      {[](GameObject* o) { return o->add<music_senstivity_value>(); }, "music_value", 0.0f, &GameManager1::music_volume},
      {[](GameObject* o) { return o->add<music_value>(); }, "music_value", 0.0f, &GameManager1::music_volume},
      {[](GameObject* o) { return o->add<sound_senstivity_value>(); }, "sound_value", 0.0f, &GameManager1::sound_volume},
      {[](GameObject* o) { return o->add<sound_value>(); }, "sound_value", 0.0f, &GameManager1::sound_volume},
      {[](GameObject* o) { return o->add<sensitivity_value>(); }, "sen_value", 0.1f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    fresh_data_dir();
    launch(false, "");
    GameObject* o = engine().create("Slider");
    auto* slider = o->add<ui::Slider>();
    slider->set_range(-1, 2);
    SliderSetting* setting = c.add(o);
    setting->bind_slider(slider);
    // Missing key: the default is written and shown.
    EXPECT_FLOAT_EQ(store().get_float(c.key), 0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    if (c.run_wide) {
      EXPECT_FLOAT_EQ(*c.run_wide, 0.5f);
    }
    slider->set_value(-1);
    EXPECT_FLOAT_EQ(store().get_float(c.key), c.min_stored);
    slider->set_value(2);
    EXPECT_FLOAT_EQ(store().get_float(c.key), 1.0f);
    if (c.run_wide) {
      EXPECT_FLOAT_EQ(*c.run_wide, 1.0f);
    }
    // A stored value shows when the slider comes back.
    store().set_float(c.key, 0.25f);
    o->set_active(false);
    o->set_active(true);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  }
}

TEST_F(MainMenu, ControlLayoutTicksFollowTheStoredLayout) {
  open_known_menu();
  keys::set(store(), keys::control_type, 2);
  ASSERT_TRUE(click("Settings"));
  ASSERT_TRUE(click("Controls"));
  EXPECT_TRUE(shown("car_Control_Panel"));
  EXPECT_FALSE(shown("setting_menu_panel"));
  auto ticks_on = [&] {
    std::vector<int> on;
    for (std::size_t i = 0; i < menu().control_Ticks.size(); ++i)
      if (menu().control_Ticks[i]->active_self()) on.push_back(int(i));
    return on;
  };
  EXPECT_EQ(ticks_on(), std::vector<int>{2});
  ASSERT_TRUE(click("Layout1"));
  EXPECT_EQ(ticks_on(), std::vector<int>{1});
  EXPECT_EQ(keys::get(store(), keys::control_type), 1);
  EXPECT_EQ(GameManager::car_control_type, 1);
  ASSERT_TRUE(click("Back"));
  EXPECT_TRUE(shown("setting_menu_panel"));
  ASSERT_TRUE(click("Back"));
  EXPECT_TRUE(shown("main_menu_panel"));
}

TEST_F(MainMenu, TheStoreReturnsToThePanelItWasOpenedFrom) {
  for (const char* from : {"main_menu_panel", "level_selection_panel"}) {
    SCOPED_TRACE(from);
    open_known_menu();
    if (std::string(from) != "main_menu_panel") {
      object("main_menu_panel")->set_active(false);
      object(from)->set_active(true);
    }
    menu().store_open();
    frames(1);
    EXPECT_TRUE(shown("store_penel_play"));
    EXPECT_FALSE(shown(from));
    ASSERT_TRUE(click("Back"));
    EXPECT_FALSE(shown("store_penel_play"));
    EXPECT_TRUE(shown(from));
  }
}

TEST_F(MainMenu, LinksOpenThroughTheLinkOpener) {
  launch(false, "");
  set_menu_links_source(engine(), [] {
    return MenuLinks{"https://play.example/rate", "market://dev?id=roadfire.pub", "https://example.org/games",
                     "javascript:alert(1)"};
  });
  keys::set(store(), keys::language_selected, 1);
  read_date::dev_release = true;  // the release gate lets the more-games buttons show
  ASSERT_TRUE(run->start("main_menu"));
  frames(2);
  ASSERT_TRUE(click("RateUs"));
  ASSERT_TRUE(click("Rate"));
  EXPECT_EQ(keys::get(store(), keys::rate_us_pressed), 1);
  ASSERT_TRUE(click("Later"));
  ASSERT_TRUE(click("MoreGames"));
  ASSERT_TRUE(click("Settings"));
  ASSERT_TRUE(click("MoreGames"));
  ASSERT_TRUE(click("Privacy"));  // a scheme the opener refuses
  EXPECT_EQ(engine().app().opened_urls,
            (std::vector<std::string>{"https://play.example/rate", "market://dev?id=roadfire.pub",
                                      "https://example.org/games"}));
}

TEST_F(MainMenu, GatedButtonsHideWhileTheirGateIsShut) {
  struct Case {
    bool released;
    const char* country;
    bool ignore_country;
    bool more_games, language;
  } cases[] = {{false, "", false, false, true},
               {true, "", false, true, true},
               {true, "Pakistan", false, false, false},
               {true, "Pakistan", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "released " << c.released << " country " << c.country);
    launch(false, "");
    keys::set(store(), keys::language_selected, 1);
    keys::set(store(), keys::which_country, c.country);
    read_date::dev_release = c.released;
    preloadingscene::ignore_country = c.ignore_country;
    ASSERT_TRUE(run->start("main_menu"));
    frames(2);
    EXPECT_EQ(shown("MoreGames"), c.more_games);
    EXPECT_EQ(shown("Language"), c.language);
    EXPECT_TRUE(shown("Play"));
  }
}

TEST_F(MainMenu, ThePlayPathStartsTheNextUnlockedLevel) {
  open_known_menu();
  keys::set(store(), keys::levels_unlocked, 3);
  ASSERT_TRUE(click("Play"));
  EXPECT_TRUE(shown("character_Selection"));
  EXPECT_FALSE(shown("Logo"));  // the decorations go with the main panel
  ASSERT_TRUE(click("NextLevel"));
  EXPECT_TRUE(shown("level_selection_panel"));
  ASSERT_TRUE(click("Back"));
  EXPECT_TRUE(shown("character_Selection"));
  ASSERT_TRUE(click("NextLevel"));
  ASSERT_TRUE(click("Play"));
  EXPECT_EQ(GameManager::level_no, 3);
  EXPECT_EQ(menu().level_no, 3);
  EXPECT_TRUE(shown("LoadingPanel"));
  EXPECT_FALSE(shown("MenuCanvas"));
  EXPECT_TRUE(run_until_scene("2", 2.0));
}

TEST_F(MainMenu, EveryButtonMakesASound) {
  auto buttons = [&] {
    std::vector<ui::Button*> out;
    for (GameObject* o : engine().all_objects())
      if (auto* b = o->get<ui::Button>()) out.push_back(b);
    return out;
  };
  open_known_menu();
  const std::size_t count = buttons().size();
  ASSERT_GT(count, 0u);
  // One fresh menu per button, its panel shown as the player would see it.
  for (std::size_t i = 0; i < count; ++i) {
    open_known_menu();
    read_date::dev_release = true;  // so the gated buttons stay up when shown
    // And a rewarded video ready, so the video buttons do too.
    ads::AdsConfig with_video;
    with_video.networks.push_back({});
    with_video.networks.back().rewarded = {true, 1.0f};
    with_video.rewarded_order = {0};
    ads::ensure_manager(engine(), with_video).load_now(0, ads::AdKind::rewarded);
    engine().app().internet = Reachability::via_local_area;
    ui::Button* b = buttons()[i];
    SCOPED_TRACE(b->object().name());
    // From the canvas down to the button: a panel that arranges its children
    // when it opens (locked levels, the shown page, the equip pair) has done
    // so before the button itself is shown.
    std::vector<GameObject*> path;
    for (GameObject* o = &b->object(); o; o = o->parent()) path.push_back(o);
    for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->set_active(true);
    auto* sounds = object("MainCamera")->get<AudioSource>();
    sounds->stop();
    ASSERT_FALSE(sounds->is_playing());
    ASSERT_TRUE(b->click());
    EXPECT_TRUE(sounds->is_playing());
  }
}

}  // namespace
}  // namespace rf::test
