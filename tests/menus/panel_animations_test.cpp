// The panel tweens and the small interface helpers: the pop family in a
// paused game, the fades, the timed hide and show, painting, the texture number
// and the random label.
#include <gtest/gtest.h>

#include <set>

#include "menus/Buttons.h"
#include "menus/curveMove.h"
#include "menus/curve_fadeout.h"
#include "menus/curve_fadeout_image.h"
#include "menus/curve_move_disable.h"
#include "menus/popup_scaling.h"
#include "menus/popup_scaling_disable.h"
#include "menus/recursive_call.h"
#include "menus/show_random_texts.h"
#include "menus/texture_no.h"
#include "persistence/GameManager1.h"
#include "persistence/prefs_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/harness.h"

namespace rf::test {
namespace {

// With the time scale at 0 the pop moves by a fixed 0.03 a frame. After 33 steps it stands at
// 0.99, so the 34th, at 1.02, is the first to reach 1.
TEST(PanelTweens, InAPausedGameThePopsFinishInAboutThirtyFourFrames) {
  struct Case {
    bool disable_kind;
    float reveal_at;  // share of the pop at which the follow-up shows
  } cases[] = {{false, 1.0f}, {true, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disable_kind ? "popup_scaling_disable" : "popup_scaling");
    Harness h;
    h.engine.set_time_scale(0.0f);
    GameObject* panel = h.engine.create("Panel");
    GameObject* next = h.engine.create("Next");
    // Kept inactive while the fields are set, so the pop starts with these values when it is first
    // shown.
    panel->set_active(false);
    popup_scaling* pop = c.disable_kind ? panel->add<popup_scaling_disable>() : panel->add<popup_scaling>();
    pop->initial_scale_factor = 0.2f;
    pop->final_scale_factor = 1.3f;
    pop->speed = 1.0f;
    pop->next_obj = {next};
    // Shown twice because the second time the component has already started: only its enable step
    // can put the pop back to the beginning.
    for (int shown = 0; shown < 2; ++shown) {
      panel->set_active(true);
      h.frames(1);  // reset by the start step (the first time) or the enable step, then one step on
      EXPECT_NEAR(pop->incrementStep, 0.03f, 1e-4);
      // A straight run from 0.2 to 1.3 would be at 0.2 + 0.03 * 1.1 = 0.233 after one step, so the
      // panel must still be close to its first size.
      EXPECT_LT(panel->local_scale().x, 0.3f);
      // On the second showing the follow-up was left active by the first, so it must have been
      // hidden again by now.
      EXPECT_FALSE(next->active_self());
      // Negative means not seen yet; the condition below, run while waiting, stores the step at
      // which the follow-up is first found active.
      float step_at_reveal = -1.0f;
      const int took = frames_until(h, [&] {
        if (step_at_reveal < 0.0f && next->active_self()) step_at_reveal = pop->incrementStep;
        return pop->incrementStep >= 1.0f;
      });
      // The one frame run before the wait is part of the pop, hence the added 1.
      EXPECT_NEAR(took + 1, 34, 1);
      EXPECT_FLOAT_EQ(panel->local_scale().x, 1.3f);
      h.frames(2);
      EXPECT_TRUE(next->active_self());
      // A follow-up not yet seen when the step reached 1 came in the two extra frames, so it
      // counts as shown at the end of the pop.
      if (step_at_reveal < 0.0f) step_at_reveal = pop->incrementStep;
      // The tolerance is two steps of 0.03, enough to tell a reveal at half of the pop from one at
      // its end.
      EXPECT_NEAR(step_at_reveal, c.reveal_at, 0.06f);
      panel->set_active(false);
    }
  }
}

TEST(PanelTweens, ASoundTimedPopWithTheEffectsMutedKeepsItsSpeedAndStaysQuiet) {
  Harness h;
  // With the effects muted the pop must ignore the sound's length: speed 2 takes half a second,
  // about 30 frames, where sound_time would take 10 s.
  GameManager1::sound_volume = 0.0f;
  GameObject* panel = h.engine.create("Panel");
  panel->set_active(false);
  auto* src = panel->add<AudioSource>();
  auto* pop = panel->add<popup_scaling>();
  pop->is_sound_depended = true;
  pop->hit_sound = "sounds/whoosh.ogg";
  pop->sound_time = 10.0f;  // a sound-driven pop of this length would take 10 s
  pop->speed = 2.0f;
  pop->initial_scale_factor = 0.5f;
  panel->set_active(true);
  h.frames(1);
  // An exact comparison, so the pop has to finish on its final scale and not just near it.
  const int took = frames_until(h, [&] { return panel->local_scale().x == 1.0f; });
  EXPECT_LE(took, 32);  // half a second at speed 2
  EXPECT_TRUE(src->clip.empty());
}

TEST(PanelTweens, FadesReachTheirColourAndTheImageFadeCanHideItself) {
  Harness h;
  GameObject* flash = h.engine.create("Flash");
  flash->set_active(false);
  auto* raw = flash->add<ui::RawImage>();
  auto* fade = flash->add<curve_fadeout>();
  fade->initial_color = {1, 1, 1, 1};
  fade->target_color = {0.2f, 0.4f, 0.6f, 0.0f};
  fade->speed = 2.0f;
  flash->set_active(true);
  h.frames(1);
  // The first frame shows the initial colour unchanged; the fade moves on from there.
  EXPECT_EQ(raw->color, ui::Color(1, 1, 1, 1));
  // At speed 2 the fade takes half a second, 30 frames at 60 a second, so 40 frames are enough to
  // reach the target.
  h.frames(40);
  EXPECT_EQ(raw->color, fade->target_color);

  GameObject* cover = h.engine.create("Cover");
  GameObject* after = h.engine.create("After");
  cover->set_active(false);
  auto* img = cover->add<ui::Image>();
  auto* fade2 = cover->add<curve_fadeout_image>();
  fade2->initial_color = {1, 0.5f, 0, 0.8f};
  fade2->target_color = {1, 0.5f, 0, 0};
  fade2->should_disable = true;
  fade2->next_obj = {after};
  // Slow motion counts as paused for this one: it also takes 0.03 a frame.
  h.engine.set_time_scale(0.5f);
  cover->set_active(true);
  h.frames(1);
  EXPECT_FALSE(after->active_self());
  // At about 0.038 a frame the fade needs some 27 frames. By slowed time alone it would take about
  // 120, so the limit of 60 tells the two apart.
  const int took = frames_until(h, [&] { return !cover->active_self(); });
  EXPECT_LT(took, 60);  // 0.03 + 0.5/60 a frame
  EXPECT_TRUE(after->active_self());
  EXPECT_EQ(img->color, fade2->target_color);
}

/// Keeps the texture number it is sent.
class Receiver : public Component {
 public:
  void change_tex(int n) { got = n; }
  RF_MESSAGES(on<&Receiver::change_tex>(msg::change_tex))
  int got = -1;
};

/// Counts its enable steps.
class CountsEnables : public Component {
 public:
  void on_enabled() override { ++count; }
  int count = 0;
};

TEST(SmallHelpers, TheTimedCallReEnablesItsObjectsEveryOneAndAHalfRealSeconds) {
  Harness h;
  h.engine.set_time_scale(0.0f);  // real time, whatever the game does
  GameObject* target = h.engine.create("Target");
  auto* c = target->add<CountsEnables>();
  GameObject* caller = h.engine.create("Caller");
  caller->add<recursive_call>()->Object = {target};
  h.frames(2);
  EXPECT_FALSE(target->active_self());
  // Enable steps from the set-up are counted too, so the test compares with this figure and not
  // with zero.
  const int at_start = c->count;
  // Calls fall due at 1.5 s and 3.0 s, and the next only at 4.5 s, so 3.1 s holds exactly two.
  h.seconds(3.1);
  EXPECT_EQ(c->count - at_start, 2);
  EXPECT_FALSE(target->active_self());  // hidden again in the same frame
}

TEST(SmallHelpers, PaintButtonsTextureNumbersAndRandomLabels) {
  Harness h;
  GameObject* a = h.engine.create("A");
  GameObject* b = h.engine.create("B");
  a->add<MeshRenderer>();
  b->add<MeshRenderer>();
  GameObject* btn = h.engine.create("Paint");
  auto* button = btn->add<ui::Button>();
  auto* paint = btn->add<Buttons>();
  // The handle is only copied and compared, never drawn with.
  paint->Mat = render::MaterialHandle{7, 1};
  paint->PaintObject = {a, b};
  // Lets the components start before the button is pressed.
  h.frames(1);
  ASSERT_TRUE(button->click());
  EXPECT_EQ(a->get<MeshRenderer>()->material, paint->Mat);
  EXPECT_EQ(b->get<MeshRenderer>()->material, paint->Mat);

  GameObject* target = h.engine.create("Target");
  auto* r = target->add<Receiver>();
  auto* tex = h.engine.create("Chooser")->add<texture_no>();
  tex->obj = target;
  tex->texture_is(2);
  EXPECT_EQ(r->got, 2);

  const std::vector<std::string> tips = {"TIP A", "TIP B", "TIP C"};
  std::set<std::string> seen;
  // With even draws, the chance that one of the three tips never comes up in 30 tries is about 3 *
  // (2/3)^30, roughly 1 in 64,000, so the last check hardly ever fails by luck.
  for (int i = 0; i < 30; ++i) {
    GameObject* o = h.engine.create("Tip");
    auto* label = o->add<ui::Text>();
    auto* t = o->add<show_random_texts>();
    t->texts = tips;
    h.frames(1);
    ASSERT_GE(t->random_number, 0);
    ASSERT_LT(t->random_number, 3);
    // The number kept by the component is the index of the tip on the label, so the two must agree
    // on each draw.
    EXPECT_EQ(label->text, tips[static_cast<std::size_t>(t->random_number)]);
    seen.insert(label->text);
    h.engine.destroy(o);
  }
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace rf::test
