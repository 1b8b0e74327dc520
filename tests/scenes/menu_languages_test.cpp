// The menu screens and the race in every language: every label translated and inside its
// box, laid out for the language's reading direction.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "menus/Langauge_Changer_UI_Text.h"
#include "persistence/Language_Changer_Manager.h"
#include "menus/localise.h"
#include "menus/ReadingSide.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

class MenuLanguages : public MenuRun {
 protected:
  // Every object of the scene shown once, so every label has been enabled and laid out.
  void show_everything() {
    for (GameObject* o : engine().all_objects())
      if (o->get<ui::RectTransform>()) o->set_active(true);
    ui::layout_all(engine());
  }
};

TEST_F(MenuLanguages, EveryLabelOfTheMenusAndTheRaceIsTranslatedAndFitsItsBox) {
  for (int lang = 1; lang <= 5; ++lang) {
    for (const char* scene : {"startup", "main_menu", "1", "2"}) {
      SCOPED_TRACE("language " + std::to_string(lang) + ", scene " + scene);
      launch(true, "");  // development builds show "Undefined" for a missing text
      keys::set(store(), keys::language_selected, lang);
      ASSERT_TRUE(run->start("startup"));
      frames(2);
      if (std::string(scene) != "startup") {
        engine().load_scene_now(scene);
        frames(2);
      }
      show_everything();
      int labels = 0;
      for (ui::Text* t : engine().find_objects_of_type<ui::Text>()) {
        if (!t->object().active_in_hierarchy() || t->text.empty()) continue;
        const auto* key = t->object().get<Langauge_Changer_UI_Text>();
        const std::string what = t->object().name() + " '" + (key ? key->temp : t->text) + "'";
        if (key) {
          ++labels;
          EXPECT_NE(t->text, "Undefined") << what << " has no text in this language";
        } else if (lang != 1) {
          // A language key left as scene text reads English where the language has its own word.
          EXPECT_FALSE(is_language_key(engine(), t->text) && tr(engine(), t->text) != t->text) << what << " is not translated";
        }
        if (!key) continue;
        const glm::vec2 box = t->object().get<ui::RectTransform>()->size();
        const float size = t->resolved_size(box);
        const glm::vec2 ink = ui::text_measurer().measure(t->text, t->font, size, t->wrap ? box.x : 0.0f, t->line_spacing);
        EXPECT_LE(ink.x, box.x + 1.0f) << what << " is wider than its box at " << size << " px";
        // A word broken across two lines reads as two words.
        for (std::size_t at = 0; at < t->text.size();) {
          const std::size_t end = std::min(t->text.find(' ', at), t->text.size());
          const std::string word = t->text.substr(at, end - at);
          if (!word.empty())
            EXPECT_LE(ui::text_measurer().measure(word, t->font, size, 0.0f, t->line_spacing).x, box.x + 1.0f)
                << what << ": '" << word << "' does not fit on one line at " << size << " px";
          at = end + 1;
        }
        EXPECT_LE(ink.y, box.y + 1.0f) << what << " is taller than its box at " << size << " px";
      }
      EXPECT_GT(labels, 5);
    }
  }
}

TEST_F(MenuLanguages, ArabicLabelsKeepToTheRightAndBarsFillFromTheRight) {
  struct Case {
    int language;
    ui::HAlign stat_label;
    ui::FillOrigin bar;
    ui::SliderDirection slider;
  } cases[] = {
      {1, ui::HAlign::left, ui::FillOrigin::left, ui::SliderDirection::left_to_right},
      {5, ui::HAlign::right, ui::FillOrigin::right, ui::SliderDirection::right_to_left},
      {1, ui::HAlign::left, ui::FillOrigin::left, ui::SliderDirection::left_to_right},  // and back again
  };
  launch(false, "");
  ASSERT_TRUE(run->start("main_menu"));
  frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    keys::set(store(), keys::language_selected, c.language);
    if (Language_Changer_Manager* m = Language_Changer_Manager::get(engine())) m->language_has_been_changed();
    GameObject* car_panel = object("character_Selection");
    GameObject* settings = object("setting_menu_panel");
    GameObject* main = object("main_menu_panel");
    ASSERT_TRUE(car_panel && settings && main);
    for (GameObject* p : {car_panel, settings, main}) {
      p->set_active(false);
      p->set_active(true);
    }
    frames(1);
    GameObject* stat = object("Stat0");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->get<ui::Text>()->halign, c.stat_label);
    // Figures are not labels: the price beside its coin keeps its side.
    EXPECT_EQ(object("Price")->get<ui::Text>()->halign, ui::HAlign::left);
    GameObject* bar = object("StatBar0");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->find_child("Bar")->get<ui::Image>()->fill_origin, c.bar);
    EXPECT_EQ(object("MusicSlider")->get<ui::Slider>()->direction, c.slider);
    // A button's picture comes before its word in reading order.
    ui::layout_all(engine());
    GameObject* play = object("Play");
    ASSERT_TRUE(play && play->find_child("Icon"));
    const float icon_x = play->find_child("Icon")->get<ui::RectTransform>()->canvas_rect().center().x;
    const float button_x = play->get<ui::RectTransform>()->canvas_rect().center().x;
    EXPECT_EQ(icon_x > button_x, c.language == 5);
    // The rows that read better mirrored swap sides: a setting's word and
    // its control, a stat's name and its bar, the main panel's PLAY and the rest.
    auto x_of = [](GameObject* o) { return o->get<ui::RectTransform>()->canvas_rect().center().x; };
    const bool mirrored = c.language == 5;
    EXPECT_EQ(x_of(settings->find_child("Music")) > x_of(object("MusicSlider")), mirrored);
    EXPECT_EQ(x_of(object("SensitivityLabel")) > x_of(object("SensitivitySlider")), mirrored);
    EXPECT_EQ(x_of(stat) > x_of(bar), mirrored);
    EXPECT_EQ(x_of(object("Play")) < x_of(object("Garage")), mirrored);
    // Whatever the side, a row stays inside its panel.
    const ui::Rect settings_box = settings->get<ui::RectTransform>()->canvas_rect();
    const ui::Rect slider = object("MusicSlider")->get<ui::RectTransform>()->canvas_rect();
    EXPECT_GE(slider.x, settings_box.x);
    EXPECT_LE(slider.right(), settings_box.right());
    // The icons inside a mirrored row are pictures: never turned.
    EXPECT_EQ(play->find_child("Icon")->local_rotation(), glm::quat(1, 0, 0, 0));
    // Centred words stay centred; a word leaning on its figure stays beside it.
    EXPECT_EQ(object("Back")->get_in_children<ui::Text>(true)->halign, ui::HAlign::center);
    EXPECT_EQ(object("OwnedLabel")->get<ui::Text>()->halign, ui::HAlign::right);
  }
}

TEST_F(MenuLanguages, TheConsentQuestionOffersAgreeFirstInTheReadingDirection) {
  for (int lang : {1, 5, 1}) {
    SCOPED_TRACE(lang);
    launch(false, "");
    keys::set(store(), keys::language_selected, lang);
    ASSERT_TRUE(run->start("startup"));
    frames(1);
    GameObject* dialog = object("dialog");
    ASSERT_TRUE(dialog);
    dialog->set_active(true);
    frames(1);
    ui::layout_all(engine());
    auto x_of = [&](const char* name) { return object(name)->get<ui::RectTransform>()->canvas_rect().center().x; };
    EXPECT_EQ(x_of("Agree") > x_of("Decline"), lang == 5);
  }
}

}  // namespace
}  // namespace rf::test
