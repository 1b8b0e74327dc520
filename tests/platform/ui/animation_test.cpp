/*
 * Samples keyframe curves at chosen times, then steps animators frame by frame and checks the
 * scale, rotation, alpha and messages they produce. A clip bundles curves, which drive properties
 * of the animator's object or a named child, with timed events that call methods on components by
 * name. Clips are added first, then transitions, and a trigger or play() starts one. Frames last
 * 1/60 s, so the frame counts place the clip just before or after an event, and in the fixture
 * tests the receiver records its calls in a shared list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/animator.h"
#include "ui_fixture.h"

namespace rf {
namespace {

TEST(AnimationCurve, HermiteSegmentsMatchKnownValues) {
  struct Case {
    const char* what;
    // Key fields are time, value, incoming tangent and outgoing tangent.
    std::vector<Keyframe> keys;
    float t, want;
  };
  // Halfway through a one-second segment a tangent weighs one eighth. The steep start gives 0.5 +
  // 2/8 = 0.75 and the steep end 0.5 - 4/8 = 0.
  const Case cases[] = {
      {"flat ends: smoothstep at the middle", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
      {"flat ends: smoothstep at a quarter", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
      {"steep start", {{0, 0, 0, 2}, {1, 1, 0, 0}}, 0.5f, 0.75f},
      {"tangents are per second: a 2 s segment with slope 1 is a line", {{0, 0, 0, 1}, {2, 2, 1, 0}}, 0.5f, 0.5f},
      {"overshoot from a steep end", {{0, 0, 0, 0}, {1, 1, 4, 0}}, 0.5f, 0.0f},
      {"three keys, second segment", {{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 0, 0, 0}}, 2.0f, 5.0f},
      {"an infinite tangent holds the left value", {{0, 3, 0, AnimationCurve::infinite_tangent}, {1, 7, 0, 0}},
       0.99f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(AnimationCurve(c.keys).evaluate(c.t), c.want, 1e-5f);
  }
}

TEST(AnimationCurve, HelpersAndWrapModes) {
  AnimationCurve line = AnimationCurve::linear(0, 0, 2, 10);
  for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(line.evaluate(t), 5 * t, 1e-4f);
  EXPECT_EQ(line.evaluate(-1), 0.0f);  // clamped by default
  EXPECT_EQ(line.evaluate(5), 10.0f);
  line.post_wrap = WrapMode::loop;
  // Looping wraps 2.5 to 0.5 on the two-second line, and its slope of 5 gives 2.5.
  EXPECT_NEAR(line.evaluate(2.5f), 2.5f, 1e-4f);
  line.post_wrap = WrapMode::ping_pong;
  // Ping-pong reflects 2.5 back to 1.5, giving 7.5. The full cycle is 4 s, so 4.5 lands on 0.5
  // going forward again.
  EXPECT_NEAR(line.evaluate(2.5f), 7.5f, 1e-4f);
  EXPECT_NEAR(line.evaluate(4.5f), 2.5f, 1e-4f);
  line.pre_wrap = WrapMode::loop;
  // Times before the first key follow pre_wrap alone: -0.5 wraps to 1.5.
  EXPECT_NEAR(line.evaluate(-0.5f), 7.5f, 1e-4f);

  EXPECT_EQ(AnimationCurve::constant(0, 1, 4).evaluate(0.5f), 4.0f);
  EXPECT_EQ(AnimationCurve().evaluate(1), 0.0f);
  AnimationCurve ease = AnimationCurve::ease_in_out(0, 0, 1, 1);
  EXPECT_LT(ease.evaluate(0.1f), 0.1f);  // slow in
  EXPECT_GT(ease.evaluate(0.9f), 0.9f);  // slow out

  AnimationCurve c;
  c.add_key(1, 1);
  c.add_key(0, 0);
  c.add_key(2, 0);
  // Keys are kept sorted by time whatever the order of adding, and the returned value is the
  // index: time 1 comes second, so 1.
  EXPECT_EQ(c.add_key(1, 2), 1);  // same time: replaced
  ASSERT_EQ(c.keys().size(), 3u);
  c.smooth_tangents();
  EXPECT_EQ(c.keys()[1].out_tangent, 0.0f);  // a peak between equal neighbours is flat
  EXPECT_NEAR(c.evaluate(1), 2.0f, 1e-6f);
}

// The countdown display's receiver.
class Countdown : public Component {
 public:
  std::vector<std::string>* calls = nullptr;  // outlives the component
  void PlaySFX(int num) { calls->push_back("PlaySFX " + std::to_string(num)); }
  void Start_Race() { calls->push_back("Start_Race"); }
  // The call is recorded before the component's own object is given up for destruction.
  void destroy() {
    calls->push_back("destroy");
    engine().destroy(&object());
  }
  // Clip events find methods by these strings, so they must match the event names, and
  // Message<int> lets PlaySFX take the event's number.
  RF_MESSAGES(on<&Countdown::PlaySFX>(Message<int>{"PlaySFX"}), on<&Countdown::Start_Race>(Message<>{"Start_Race"}),
              on<&Countdown::destroy>(Message<>{"destroy"}))
};

class AnimatorTest : public ui::test::UiTest {
 protected:
  AnimatorTest() {
    display = ui::make_text(h.engine, root, "Countdown", ui::Layout::rect(540, 260, 200, 200), "3")->object().get<ui::Text>();
    receiver = display->object().add<Countdown>();
    // The handlers use this pointer unchecked, so it must be set before any clip event can fire.
    receiver->calls = &calls;
    anim = display->object().add<Animator>();
    AnimationClip count{"count", 3.5f};
    // Scale runs from 2 to 1 in the first second, then stays at 1 because curves clamp past their
    // last key.
    count.track("", AnimProperty::scale_x, AnimationCurve::linear(0, 2, 1, 1));
    count.event(0.0f, "PlaySFX", 3).event(1.0f, "PlaySFX", 2).event(2.0f, "PlaySFX", 1).event(3.0f, "PlaySFX", 4);
    count.event(3.2f, "Start_Race").event(3.5f, "destroy");
    anim->add_clip(count);
    anim->add_clip(AnimationClip{"idle", 1.0f});
    anim->set_default("idle");
    anim->add_transition("Run", "count");
    anim->play("idle");
  }
  std::vector<std::string> calls;
  ui::Text* display = nullptr;
  Countdown* receiver = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ATriggerPlaysAClipWhoseEventsSendMessagesOnTime) {
  h.frames(10);
  EXPECT_TRUE(calls.empty());
  anim->set_trigger("Run");
  // The transition is taken inside set_trigger, without waiting for a frame, and uses the trigger
  // up.
  EXPECT_EQ(anim->current(), "count");
  EXPECT_FALSE(anim->trigger_pending("Run"));
  EXPECT_EQ(display->object().local_scale().x, 2.0f);  // the first frame of the clip shows at once
  h.frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"PlaySFX 3"}));  // the event at 0
  h.frames(28);  // 29/60 s in
  EXPECT_NEAR(display->object().local_scale().x, 2.0f - 29.0f / 60.0f, 1e-4f);
  h.frames(28);  // 0.95 s: before the second count
  EXPECT_EQ(calls.size(), 1u);
  h.frames(4);  // 1.0167 s
  EXPECT_EQ(calls.back(), "PlaySFX 2");
  h.frames(134);  // 3.25 s
  EXPECT_EQ(calls,
            (std::vector<std::string>{"PlaySFX 3", "PlaySFX 2", "PlaySFX 1", "PlaySFX 4", "Start_Race"}));
  // The handle is made while the object lives and turns false once it is destroyed; display itself
  // could not tell.
  Handle<GameObject> shown(&display->object());
  // 215 frames in all, 3.58 s, which passes the destroy event at 3.5.
  h.frames(20);
  EXPECT_EQ(calls.back(), "destroy");
  EXPECT_FALSE(shown);
}

TEST_F(AnimatorTest, GameTimeAnimatorsWaitInAPauseAndRealTimeOnesDoNot) {
  h.engine.set_time_scale(0);
  anim->set_trigger("Run");
  h.frames(90);
  EXPECT_EQ(anim->time(), 0.0f);
  EXPECT_EQ(calls.size(), 1u);  // the event at 0 still fires
  anim->time_mode = AnimatorTime::unscaled;
  h.frames(62);
  // The 90 paused frames added nothing, so the clock starts from 0: 62 frames make 1.03 s, just
  // past the second count.
  EXPECT_NEAR(anim->time(), 62.0f / 60.0f, 1e-4f);
  EXPECT_EQ(calls.back(), "PlaySFX 2");
  h.engine.set_time_scale(1);
}

TEST(Animator, ClipEndsGoOnOrHoldAndTriggersWaitForTheirState) {
  rf::test::Harness h;
  GameObject* flag = h.engine.create("racing_Flag");
  auto* a = flag->add<Animator>();
  a->add_clip(AnimationClip{"rest", 1.0f, true});
  AnimationClip wave{"wave", 0.5f};
  // The track names a child that is created further down, so Cloth need not exist when the clip is
  // built or added.
  wave.track("Cloth", AnimProperty::rotation_z, AnimationCurve::linear(0, 0, 0.5f, 30));
  // The second argument names the clip to go on to at the end; without one, as with pop, the last
  // frame is held.
  a->add_clip(wave, "rest");
  AnimationClip pop{"pop", 0.25f};
  pop.track("", AnimProperty::scale_y, AnimationCurve::linear(0, 0, 0.25f, 1));
  a->add_clip(pop);
  a->add_transition("wave", "wave");
  a->add_transition("addition", "pop", "rest");  // only from the resting state
  GameObject* cloth = h.engine.create("Cloth", flag);
  a->set_default("rest");
  flag->set_active(false);
  flag->set_active(true);  // enabling starts the default clip
  EXPECT_EQ(a->current(), "rest");

  a->set_trigger("wave");
  h.frames(15);
  EXPECT_EQ(a->current(), "wave");
  // 15 frames are 0.25 s, half of the wave, so half of its 30 degrees.
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(cloth->local_rotation())).z, 15.0f, 0.05f);
  a->set_trigger("addition");  // not taken while waving
  EXPECT_TRUE(a->trigger_pending("addition"));
  h.frames(20);  // the wave ends and goes on to rest, where the pending trigger is taken
  EXPECT_EQ(a->current(), "pop");
  EXPECT_FALSE(a->trigger_pending("addition"));
  h.frames(30);
  EXPECT_TRUE(a->finished());  // no next clip: it holds its last frame
  EXPECT_EQ(a->current(), "pop");
  EXPECT_FLOAT_EQ(flag->local_scale().y, 1.0f);

  test::LogCapture logs;
  EXPECT_FALSE(a->play("missing"));
  EXPECT_TRUE(logs.contains("missing"));
}

TEST_F(AnimatorTest, FadesReachGroupsOrGraphicsAndMissingReceiversAreReportedOnce) {
  auto* box = ui::make_panel(h.engine, root, "Box", ui::Layout::fill());
  auto* grouped = ui::make_panel(h.engine, root, "Grouped", ui::Layout::fill());
  auto* group = grouped->object().add<ui::CanvasGroup>();
  auto* fader = root->add<Animator>();
  AnimationClip fade{"fade", 1.0f};
  fade.track("Box", AnimProperty::alpha, AnimationCurve::linear(0, 1, 1, 0));
  fade.track("Grouped", AnimProperty::alpha, AnimationCurve::linear(0, 1, 1, 0));
  fade.event(0.5f, "no_such_method");
  fader->add_clip(fade, "fade");  // loops by going on to itself
  // Set up before the clip plays, so that the first report is counted too.
  test::LogCapture logs;
  fader->play("fade");
  h.frames(30);
  EXPECT_NEAR(box->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(grouped->color.a, ui::look::panel.a);  // the group fades it, its own colour stays
  // 150 frames are 2.5 s, so the looping clip has passed its event at 0.5 s more than once, yet
  // one report is expected.
  h.frames(120);
  int reports = 0;
  for (auto& l : logs.lines) reports += l.text.find("no_such_method") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace rf
