/*
 * Checks the engine's clocks and what hangs on them: time scale, physics steps, component
 * routines, delayed calls and the seeded random generator. A test::Harness holds an engine and
 * moves it forward by frames or seconds, so the engine tests set up components, start something,
 * advance, and then compare. The components defined here record their progress in plain fields
 * that the tests read back. One second of harness time is 60 frames, and about 50 physics steps at
 * normal scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace rf {
namespace {

// The marks list keeps the order in which routines and messages ran, so one comparison shows both
// what fired and what did not. Delayed calls reach ping() by its string name, through the message
// table at the end of the class.
class Waiter : public Component {
 public:
  std::vector<std::string> marks;
  // Real clock at the moment game_wait came back; negative until then.
  double resumed_real = -1.0;
  int ticks = 0;

  Routine game_wait(float s) {
    // Waits on scaled time but then records the unscaled clock, which lets a test compare the two.
    co_await wait_game(s);
    resumed_real = engine().time().real;
    marks.push_back("game");
  }
  Routine real_wait(float s) {
    co_await wait_real(s);
    marks.push_back("real");
  }
  Routine ticker() {
    for (;;) {
      // Counted before the wait, so starting the routine already gives 1 and each later frame adds
      // one.
      ++ticks;
      co_await next_frame();
    }
  }
  Routine immediate() {
    marks.push_back("ran-at-once");
    co_await next_frame();
    marks.push_back("next");
  }
  void ping() { marks.push_back("ping"); }
  RF_MESSAGES(on<&Waiter::ping>(Message<>{"ping"}))
};

class StepCounter : public Component {
 public:
  int steps = 0;
  void physics_step() override { ++steps; }
};

TEST(TimeScale, ZeroFreezesGameTimeAndPhysicsButNotRealTime) {
  test::Harness h;
  auto* o = h.engine.create("o");
  auto* w = o->add<Waiter>();
  auto* s = o->add<StepCounter>();
  h.engine.set_time_scale(0.0f);
  w->start_routine(w->game_wait(0.1f));
  w->start_routine(w->real_wait(0.1f));
  w->invoke("ping", 0.05f);
  // The ping and the game wait both count game time, which stands still at scale 0, so two real
  // seconds bring back just the real wait.
  h.seconds(2.0);
  EXPECT_EQ(s->steps, 0);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"real"}));
  EXPECT_DOUBLE_EQ(h.engine.time().game, 0.0);
  EXPECT_NEAR(h.engine.time().real, 2.0, 1e-9);
}

TEST(TimeScale, AGameWaitStretchesWithTheScale) {
  test::Harness h;
  auto* w = h.engine.create("o")->add<Waiter>();
  h.engine.set_time_scale(0.4f);
  double start = h.engine.time().real;
  w->start_routine(w->game_wait(0.1f));
  h.seconds(1.0);
  ASSERT_EQ(w->marks.size(), 1u);
  // 0.1 s of game time at scale 0.4 takes 0.1 / 0.4 = 0.25 s of real time. A wait ends on a frame,
  // hence the tolerance of one frame plus rounding.
  EXPECT_NEAR(w->resumed_real - start, 0.25, 1.0 / 60.0 + 1e-9);
}

TEST(TimeScale, PhysicsStepsFollowGameTime) {
  test::Harness h;
  auto* s = h.engine.create("o")->add<StepCounter>();
  h.seconds(1.0);
  EXPECT_NEAR(s->steps, 50, 1);
  h.engine.set_time_scale(0.5f);
  // Restarting the count makes the next check measure the slowed second alone: half the game time,
  // so half the steps.
  s->steps = 0;
  h.seconds(1.0);
  EXPECT_NEAR(s->steps, 25, 1);
}

TEST(TimeScale, ALateFrameRunsAtMostThreeSteps) {
  test::Harness h;
  auto* s = h.engine.create("o")->add<StepCounter>();
  h.engine.frame(1.0);  // clamped to 1/3 s, then capped at three steps
  EXPECT_EQ(s->steps, 3);
  h.engine.frame(1.0 / 60.0);
  // At most one step more: the time cut off by the cap must not come back as a backlog in later
  // frames.
  EXPECT_LE(s->steps, 4);
}

class HookWatcher : public Component {
 public:
  // Points at the counter in the test body and must be set before the first step, which reads
  // through it.
  const int* hooks = nullptr;
  std::vector<int> seen;  // hook calls so far, at each of this component's steps
  void physics_step() override { seen.push_back(*hooks); }
};

TEST(TimeScale, TheStepHookRunsOnceAheadOfEveryStepAndNeverWithoutOne) {
  test::Harness h;
  int hooks = 0;
  h.engine.before_physics_step = [&](Engine& e) {
    EXPECT_TRUE(e.time().in_physics_step);
    ++hooks;
  };
  auto* w = h.engine.create("o")->add<HookWatcher>();
  w->hooks = &hooks;
  // Frames shorter than a step (most run none), then a late one that runs three.
  for (int i = 0; i < 144; ++i) h.engine.frame(1.0 / 144.0);
  h.engine.frame(0.2);
  // 144 frames of 1/144 s make about 50 steps and the late frame adds three.
  ASSERT_GT(w->seen.size(), 50u);
  EXPECT_EQ(hooks, static_cast<int>(w->seen.size()));
  // Step i must see i + 1 hook calls: 1 at the first step, 2 at the second. Equal totals alone
  // would also pass if the hook ran after its step, or three times in a row before a late frame's
  // steps.
  for (std::size_t i = 0; i < w->seen.size(); ++i) EXPECT_EQ(w->seen[i], static_cast<int>(i) + 1) << "step " << i;
}

TEST(Routines, RunToFirstWaitAtOnceAndResumeNextFrame) {
  test::Harness h;
  auto* w = h.engine.create("o")->add<Waiter>();
  w->start_routine(w->immediate());
  EXPECT_EQ(w->marks, (std::vector<std::string>{"ran-at-once"}));
  h.frames(1);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"ran-at-once", "next"}));
}

TEST(Routines, ZeroWaitResumesNextFrame) {
  test::Harness h;
  auto* w = h.engine.create("o")->add<Waiter>();
  w->start_routine(w->game_wait(0.0f));
  // Even a wait of zero gives up the current frame.
  EXPECT_TRUE(w->marks.empty());
  h.frames(1);
  EXPECT_EQ(w->marks.size(), 1u);
}

TEST(Routines, DisablingEndsThemForGood) {
  test::Harness h;
  auto* w = h.engine.create("o")->add<Waiter>();
  w->start_routine(w->ticker());
  h.frames(3);
  int before = w->ticks;
  w->set_enabled(false);
  h.frames(3);
  // Enabling again must not revive the old ticker; it takes a new start_routine.
  w->set_enabled(true);
  h.frames(3);
  EXPECT_EQ(w->ticks, before);
}

TEST(Routines, OneStartedWhileDisabledRunsUntilItsObjectGoesInactive) {
  test::Harness h;
  auto* o = h.engine.create("o");
  auto* w = o->add<Waiter>();
  w->set_enabled(false);
  w->start_routine(w->ticker());
  h.frames(3);
  // One tick from the start itself and one from each of the three frames.
  EXPECT_EQ(w->ticks, 4);
  // Going inactive and back with no frame in between is enough to end the routine.
  o->set_active(false);
  o->set_active(true);
  h.frames(3);
  EXPECT_EQ(w->ticks, 4);
}

TEST(Routines, StopByNameStopsOnlyThatOne) {
  test::Harness h;
  auto* w = h.engine.create("o")->add<Waiter>();
  w->start_routine("tick", w->ticker());
  w->start_routine("wait", w->game_wait(0.1f));
  w->stop_routine("tick");
  EXPECT_FALSE(w->routine_running("tick"));
  EXPECT_TRUE(w->routine_running("wait"));
  h.seconds(0.5);
  EXPECT_EQ(w->ticks, 1);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"game"}));
}

TEST(Routines, DestroyingTheObjectEndsThem) {
  test::Harness h;
  auto* o = h.engine.create("o");
  auto* w = o->add<Waiter>();
  w->start_routine(w->ticker());
  h.engine.destroy(o);
  h.frames(3);
  // Asks the engine for its count, since w belongs to the object being destroyed.
  EXPECT_EQ(h.engine.routine_count(), 0u);
}

TEST(Routines, UntilWaitsForItsCondition) {
  test::Harness h;
  struct Gate : Component {
    bool open = false;
    bool passed = false;
    Routine run() {
      // The lambda captures this, so it reads the live field and not a copy taken at the start.
      co_await until([this] { return open; });
      passed = true;
    }
  };
  auto* g = h.engine.create("o")->add<Gate>();
  g->start_routine(g->run());
  h.frames(5);
  EXPECT_FALSE(g->passed);
  g->open = true;
  h.frames(1);
  EXPECT_TRUE(g->passed);
}

TEST(DelayedCalls, SurviveDisablingButNotDeactivation) {
  test::Harness h;
  auto* o = h.engine.create("o");
  auto* w = o->add<Waiter>();
  w->invoke("ping", 0.1f);
  w->set_enabled(false);
  h.seconds(0.2);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"ping"}));
  w->invoke("ping", 0.1f);
  o->set_active(false);
  o->set_active(true);
  h.seconds(0.2);
  // Still the one ping from before: the second was dropped when the object went inactive.
  EXPECT_EQ(w->marks.size(), 1u);
}

TEST(DelayedCalls, RepeatAndCancel) {
  test::Harness h;
  auto* w = h.engine.create("o")->add<Waiter>();
  w->invoke_repeating("ping", 0.0f, 0.1f);
  h.seconds(0.55);
  // Calls at 0, 0.1, 0.2, 0.3, 0.4 and 0.5 s make six; stopping at 0.55 s keeps rounding away from
  // the edges.
  EXPECT_EQ(w->marks.size(), 6u);
  w->cancel_invoke("ping");
  h.seconds(0.5);
  EXPECT_EQ(w->marks.size(), 6u);
}

TEST(Random, WholeNumberRangesIncludeBothEnds) {
  Random r(7);
  bool lo = false, hi = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(450, 452);
    ASSERT_GE(v, 450);
    ASSERT_LE(v, 452);
    lo |= v == 450;
    hi |= v == 452;
  }
  EXPECT_TRUE(lo && hi);
  Random a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

TEST(Routines, ANewEngineMeasuresWaitsOnItsOwnClock) {
  {
    test::Harness first;
    first.frames(100);
  }
  test::Harness h;
  auto* w = h.engine.create("o")->add<Waiter>();
  w->start_routine(w->immediate());
  h.frames(1);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"ran-at-once", "next"}));
}

TEST(Routines, TwoEnginesSideBySideEachTimeTheirOwnWaits) {
  test::Harness ahead, behind;
  ahead.frames(120);  // two seconds on one engine, none on the other
  auto* late = behind.engine.create("o")->add<Waiter>();
  late->start_routine(late->game_wait(1.0f));
  auto* early = ahead.engine.create("o")->add<Waiter>();
  early->start_routine(early->game_wait(0.5f));
  // 30 frames end the 0.5 s wait on one engine, while 59 leave the 1 s wait on the other a frame
  // short. Measured on the clock that is two seconds ahead, that second wait would end too early.
  for (int i = 0; i < 59; ++i) {
    ahead.frames(1);
    behind.frames(1);
  }
  EXPECT_EQ(early->marks, (std::vector<std::string>{"game"}));
  EXPECT_TRUE(late->marks.empty());
  behind.frames(2);
  EXPECT_EQ(late->marks, (std::vector<std::string>{"game"}));
  EXPECT_NEAR(late->resumed_real, 1.0, 1.0 / 30.0);
}

}  // namespace
}  // namespace rf
