// The small menu pieces: the panel pop, the counter labels, the fade, and the
// reusable loading panel's final hold on the way into a race.
#include <gtest/gtest.h>

#include "menus/fade.h"
#include "menus/loading_text.h"
#include "menus/panel_tweens.h"
#include "menus/RowSpread.h"
#include "menus/show_values.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_build.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "support/harness.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

// The time scale stays at 0 throughout, so the pop passes only if it runs on unscaled time. The
// second round starts from a panel already settled at scale 1 and alpha 1, so each showing has to
// put the starting pose back itself.
TEST(PanelPop, APanelPopsInEachTimeItShowsEvenWhenTheGameIsPaused) {
  Harness h;
  GameObject* panel = h.engine.create("Panel");
  panel->set_active(false);
  add_pop(*panel);
  h.engine.set_time_scale(0.0f);
  for (int shown = 0; shown < 2; ++shown) {
    panel->set_active(true);
    // No frame has run since the panel was activated, so the small, nearly transparent pose must
    // be set during activation, or the panel would flash at full size first.
    EXPECT_LT(panel->local_scale().x, 0.9f);
    EXPECT_LT(panel->get<ui::CanvasGroup>()->alpha, 0.05f);
    // Sampled at 0.65 of the pop, where the scale is past 1. The full length added below brings
    // the total to 1.65, well after the end, so exact values can be expected.
    h.seconds(kPopSeconds * 0.65);
    EXPECT_GT(panel->local_scale().x, 1.0f);  // the overshoot
    h.seconds(kPopSeconds);
    EXPECT_FLOAT_EQ(panel->local_scale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel->local_scale().y, 1.0f);
    EXPECT_FLOAT_EQ(panel->get<ui::CanvasGroup>()->alpha, 1.0f);
    panel->set_active(false);
  }
}

TEST(PanelSlide, APanelSlidesBackToItsPlace) {
  Harness h;
  GameObject* panel = h.engine.create("Panel");
  panel->set_active(false);
  add_slide(*panel, {-200, 0});
  panel->set_active(true);
  // The panel's own place is x = 0, so an offset of -200 puts it at -200 as soon as it is shown,
  // before any frame.
  EXPECT_FLOAT_EQ(panel->local_position().x, -200.0f);
  h.seconds(kSlideSeconds + 0.05);
  EXPECT_FLOAT_EQ(panel->local_position().x, 0.0f);
}

class Rows : public MenuRun {};

TEST_F(Rows, ShownButtonsShareTheRowAndRunFromTheRightInArabic) {
  launch(false, "");
  ui::Canvas* canvas = ui::make_canvas(engine(), "Canvas");
  GameObject* r = &ui::make_node(engine(), &canvas->object(), "Row", ui::Layout::rect(100, 100, 716, 96))->object();
  auto* spread = r->add<RowSpread>();
  GameObject* a = &ui::make_node(engine(), r, "A", ui::Layout::fill())->object();
  GameObject* b = &ui::make_node(engine(), r, "B", ui::Layout::fill())->object();
  GameObject* c = &ui::make_node(engine(), r, "C", ui::Layout::fill())->object();
  auto rect = [&](GameObject* o) {
    // Rectangles are read only after a fresh layout pass, otherwise they could still describe the
    // previous case.
    ui::layout_all(engine());
    return o->get<ui::RectTransform>()->canvas_rect();
  };
  struct Case {
    int language;
    bool b_shown;
    std::vector<GameObject*> order;
  } cases[] = {{1, true, {a, b, c}}, {1, false, {a, c}}, {5, true, {c, b, a}}, {5, false, {c, a}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "language " << k.language << " b shown " << k.b_shown);
    keys::set(store(), keys::language_selected, k.language);
    b->set_active(k.b_shown);
    // Nothing calls the spread directly: one frame must be enough for it to pick up the new
    // language and the hidden button.
    frames(1);
    const float n = float(k.order.size());
    // The gaps come off first, then the rest is shared. With a gap of 8, three buttons would get
    // (716 - 16) / 3 = 233.3 each and two would get (716 - 8) / 2 = 354.
    const float width = (716 - spread->gap * (n - 1)) / n;
    float x = 100;
    for (GameObject* o : k.order) {
      EXPECT_NEAR(rect(o).x, x, 0.5f) << o->name();
      EXPECT_NEAR(rect(o).w, width, 0.5f) << o->name();
      EXPECT_NEAR(rect(o).h, 96, 0.5f);
      x += width + spread->gap;
    }
  }
}

class Counters : public MenuRun {};

TEST_F(Counters, EachLabelShowsItsOwnFigure) {
  launch(false, "");
  store().set_int("total_coins", 1250);
  store().set_int("medic_pack_count", 4);
  store().set_int("air_strike_count", 6);
  store().set_int("grenade_count", 7);
  // Stars are summed digit by digit over the stored strings, the leading x adding nothing: 3 + 2 +
  // 1 + 0 = 6 here and 9 below make the 15 expected. The key between them is left unset and must
  // add nothing.
  store().set_string("stars_value1", "x3210");
  store().set_string("stars_value3", "x9");
  struct Case {
    show_values::value_type type;
    const char* shows;
  } cases[] = {{show_values::value_type::coins, "1250"},  {show_values::value_type::medic, "4"},
               {show_values::value_type::airstrike, "6"}, {show_values::value_type::grenade, "7"},
               {show_values::value_type::stars, "15"}};
  for (const Case& c : cases) {
    GameObject* o = engine().create("Counter");
    auto* t = o->add<ui::Text>();
    // A placeholder no case expects, so a label that show() leaves untouched fails.
    t->text = "?";
    auto* v = o->add<show_values>();
    v->type = c.type;
    v->show();
    EXPECT_EQ(t->text, c.shows);
  }
  // Told to refresh, every label re-reads the store.
  store().set_int("total_coins", 5);
  show_values::refresh_all(engine());
  // Index 0 is taken to be the coins label, the first one created and the only one whose figure
  // changed.
  EXPECT_EQ(engine().find_objects_of_type<show_values>()[0]->object().get<ui::Text>()->text, "5");
}

TEST_F(Counters, TheMenuShowsTheStoredCoins) {
  launch(false, "");
  keys::set(store(), keys::language_selected, 1);
  store().set_int("total_coins", 777);
  ASSERT_TRUE(run->start("main_menu"));
  frames(1);
  EXPECT_EQ(object("Coins")->find_descendant("Figure")->get<ui::Text>()->text, "777");
}

TEST(Fade, PlaysTheNamedClip) {
  Harness h;
  LogCapture logs;
  GameObject* o = h.engine.create("Fader");
  auto* anim = o->add<Animator>();
  AnimationClip clip;
  clip.name = "fade_out";
  clip.track("", AnimProperty::scale_x, AnimationCurve::linear(0, 1, 1, 0));
  anim->add_clip(std::move(clip));
  auto* f = o->add<fade>();
  f->anim_name = "fade_out";
  h.frames(1);
  // The first request arrives as an engine message and the later one as a direct call, so both
  // ways in are covered.
  h.engine.send(o, msg::fade_in);
  EXPECT_EQ(anim->current(), "fade_out");
  f->anim_name = "nothing";
  f->fade_in();
  // An unknown clip name leaves the current clip in place and is reported in the log by name.
  EXPECT_EQ(anim->current(), "fade_out");
  EXPECT_TRUE(logs.contains("nothing"));
}

class LoadingPanel : public MenuRun {};

TEST_F(LoadingPanel, AFinishedLoadHoldsAtNinetyNinePercentForFifteenFrames) {
  launch(false, "");
  keys::set(store(), keys::language_selected, 1);
  ASSERT_TRUE(run->start("main_menu"));
  frames(2);
  GameObject* panel = object("LoadingPanel");
  auto* lt = panel->get<loading_text>();
  panel->set_active(true);
  EXPECT_FALSE(shown("MenuCanvas"));  // what the panel hides while it is up
  engine().send(panel, msg::start_loading, std::string("2"));
  frames(1);  // the routine waits a frame, then starts the load: nothing loaded yet
  EXPECT_EQ(lt->percentage_loaded->text, "0%");
  EXPECT_FLOAT_EQ(lt->loading_bar->fill_amount, 0.0f);
  // Counting from the message, frame 1 shows 0%, frames 2 to 16 hold while the counter goes from 1
  // to 15, and frame 17 switches scene. The text says 99% while the bar stands at 0.98.
  for (int i = 1; i <= 15; ++i) {
    frames(1);
    SCOPED_TRACE(i);
    EXPECT_EQ(lt->percentage_loaded->text, "99%");
    EXPECT_FLOAT_EQ(lt->loading_bar->fill_amount, 0.98f);
    EXPECT_EQ(lt->counter, i);
    EXPECT_FALSE(lt->loaded);
    lt->onlick_next_pressed();  // not loaded yet: no effect
    EXPECT_FALSE(lt->next_pressed);
  }
  EXPECT_EQ(engine().scenes().active(), "main_menu");
  // The next frame fills the bar and lets the race through; the menu and its panel go with it.
  Handle<loading_text> panel_left = lt;
  frames(1);
  EXPECT_EQ(engine().scenes().active(), "2");
  EXPECT_FALSE(panel_left);
}

}  // namespace
}  // namespace rf::test
