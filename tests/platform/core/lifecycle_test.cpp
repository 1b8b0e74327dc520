/*
 * Pins down when the engine calls a component's callbacks, how lookups react to activation and
 * destruction, and how world poses follow a chain of parents. In the tests of order, a Recorder
 * writes "name:event" lines through g_events, which the fixture points at its own list; take()
 * hands over the lines gathered since the last call and empties the list. Frames run only through
 * h.frames, so what must happen at once is checked before that call and what may wait for a frame
 * after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "support/harness.h"

namespace rf {
namespace {

// Where every Recorder writes. Null outside a running test, in which case log() drops the event.
std::vector<std::string>* g_events = nullptr;

// Records every callback it gets.
class Recorder : public Component {
 public:
  explicit Recorder(std::string n = "r") : name(std::move(n)) {}
  std::string name;
  // Has to be set before on_created runs. On an active object that happens inside add(), so a test
  // must deactivate the object first.
  bool disable_in_created = false;
  void log(const std::string& e) {
    if (g_events) g_events->push_back(name + ":" + e);
  }
  void on_created() override {
    log("created");
    // Runs between created and enabled, so the component is already off when on_enabled would be
    // due.
    if (disable_in_created) set_enabled(false);
  }
  void on_enabled() override { log("enabled"); }
  void on_started() override { log("started"); }
  void update() override { log("update"); }
  void late_update() override { log("late"); }
  void physics_step() override { log("step"); }
  void on_gui() override { log("gui"); }
  void on_disabled() override { log("disabled"); }
  void on_destroyed() override { log("destroyed"); }
};

// Overrides nothing per frame: must never be put on the per-frame lists.
class Idle : public Component {};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // Members are destroyed in reverse order, events before the harness. Clearing the pointer first
  // keeps callbacks that run while the harness is torn down from writing to a list that is gone.
  void TearDown() override { g_events = nullptr; }
  // Empties the list as well, so each comparison covers only what happened since the previous
  // call.
  std::vector<std::string> take() {
    auto e = events;
    events.clear();
    return e;
  }
  test::Harness h;
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, OneFrameRunsCallbacksInEngineOrder) {
  auto* o = h.engine.create("a");
  o->add<Recorder>();
  // created and enabled run inside add(), before any frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"r:created", "r:enabled"}));
  // 0.02 s of physics per step: a 1/60 s frame runs no step at first, then one.
  h.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:started", "r:update", "r:late", "r:gui"}));
  h.frames(1);
  // Two frames add up to 0.0333 s, enough for one step of 0.02 with 0.0133 left over. The step
  // comes before update, and started is not repeated.
  EXPECT_EQ(take(), (std::vector<std::string>{"r:step", "r:update", "r:late", "r:gui"}));
}

TEST_F(LifecycleTest, TemplateTreeExistsBeforeAnyCreatedCallback) {
  // Starts at -1 so that a callback that never ran differs from one that saw no children.
  int children_seen = -1;
  struct Counter : Component {
    int* out;
    explicit Counter(int* o) : out(o) {}
    void on_created() override { *out = static_cast<int>(object().children().size()); }
  };
  ObjectTemplate t{"car", [&](GameObject& root) {
                     // The component is added before the wheels exist. Seeing both of them shows
                     // that created is held back until the whole template has been built.
                     root.add<Counter>(&children_seen);
                     h.engine.create("wheel", &root);
                     h.engine.create("wheel", &root);
                   }};
  GameObject* car = h.engine.instantiate(t, {1, 2, 3});
  EXPECT_EQ(children_seen, 2);
  EXPECT_EQ(car->position(), glm::vec3(1, 2, 3));
}

TEST_F(LifecycleTest, CreatedWaitsForFirstActivation) {
  auto* o = h.engine.create("a");
  o->set_active(false);
  o->add<Recorder>();
  // Frames pass without any callback: an object that has never been active has not even had
  // created.
  h.frames(3);
  EXPECT_TRUE(take().empty());
  o->set_active(true);
  // Activation runs both callbacks at once, without waiting for a frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"r:created", "r:enabled"}));
}

TEST_F(LifecycleTest, DisabledInCreatedNeverStartsUntilEnabled) {
  auto* o = h.engine.create("a");
  o->set_active(false);  // the option must be set before created runs
  auto* rec = o->add<Recorder>();
  rec->disable_in_created = true;
  o->set_active(true);
  h.frames(3);
  // Neither enabled nor started came in three frames, because the component switched itself off in
  // created.
  EXPECT_EQ(take(), (std::vector<std::string>{"r:created"}));
  rec->set_enabled(true);
  h.frames(1);
  auto e = take();
  // Only the first events are compared, as the frame's updates follow them. The first is enabled,
  // so created did not run a second time.
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e[0], "r:enabled");
  EXPECT_EQ(e[1], "r:started");
}

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
  struct Spawner : Component {
    bool done = false;
    void update() override {
      // Spawns once; without the flag each frame would add another Recorder and the count of
      // started events would grow.
      if (done) return;
      done = true;
      engine().create("late")->add<Recorder>("late");
    }
  };
  h.engine.create("s")->add<Spawner>();
  h.frames(2);
  auto e = take();
  // Only the order is fixed: created, enabled and started must come first, whether the first
  // update falls in the frame of creation or the next.
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e[0], "late:created");
  EXPECT_EQ(e[1], "late:enabled");
  EXPECT_EQ(e[2], "late:started");
  EXPECT_EQ(std::count(e.begin(), e.end(), "late:started"), 1);
}

TEST_F(LifecycleTest, StartedRunsBeforeFirstPhysicsStepOfObjectsMadeInAStep) {
  struct StepSpawner : Component {
    bool done = false;
    void physics_step() override {
      if (done) return;
      done = true;
      engine().create("p")->add<Recorder>("p");
    }
  };
  h.engine.create("s")->add<StepSpawner>();
  // Four frames are about 0.067 s, room for three steps. The first step makes the object in the
  // second frame, which leaves later steps for it to take part in.
  h.frames(4);
  auto e = take();
  auto started = std::find(e.begin(), e.end(), "p:started");
  auto first_step = std::find(e.begin(), e.end(), "p:step");
  auto first_update = std::find(e.begin(), e.end(), "p:update");
  ASSERT_NE(started, e.end());
  EXPECT_LT(started, first_step);
  EXPECT_LT(started, first_update);
}

TEST_F(LifecycleTest, DestroyedObjectLeavesLookupsAtOnceAndGetsCallbacksAtFrameEnd) {
  auto* o = h.engine.create("target");
  o->set_tag("car");
  o->add<Recorder>();
  h.frames(1);
  // Drops the events of creation and the first frame, so that only those caused by destroying are
  // left to compare.
  take();
  Handle<GameObject> handle(o);
  // Counts the "ping" messages that reach it, to show whether a dying object is still sent any.
  struct Answer : Component {
    int hits = 0;
    void ping() { ++hits; }
    RF_MESSAGES(on<&Answer::ping>(Message<>{"ping"}))
  };
  auto* ans = o->add<Answer>();
  // Only marks the object. It stays in memory until the frame ends, so ans can still be read
  // below; after h.frames(1) neither pointer may be used.
  h.engine.destroy(o);
  EXPECT_EQ(h.engine.find_with_tag("car"), nullptr);
  EXPECT_EQ(h.engine.find("target"), nullptr);
  EXPECT_FALSE(handle);
  h.engine.send(o, Message<>{"ping"});
  EXPECT_EQ(ans->hits, 0);
  EXPECT_TRUE(take().empty());
  h.frames(1);
  auto e = take();
  // There is no update or late event between them: a dying object takes no part in its last frame.
  EXPECT_EQ(e, (std::vector<std::string>{"r:disabled", "r:destroyed"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildren) {
  auto* p = h.engine.create("p");
  auto* c = h.engine.create("c", p);
  c->add<Recorder>("c");
  take();
  p->set_active(false);
  // active_self is the object's own switch, while active_in_hierarchy also depends on its parents.
  // Switching off the parent changes only the second for the child.
  EXPECT_FALSE(c->active_in_hierarchy());
  EXPECT_TRUE(c->active_self());
  EXPECT_EQ(take(), (std::vector<std::string>{"c:disabled"}));
  h.frames(2);
  EXPECT_TRUE(take().empty());
  p->set_active(true);
  // Coming back gives enabled alone; created is not repeated.
  EXPECT_EQ(take(), (std::vector<std::string>{"c:enabled"}));
}

TEST_F(LifecycleTest, OnlyOverridingClassesAreDispatched) {
  auto* o = h.engine.create("a");
  auto* idle = o->add<Idle>();
  // The mask tells which callbacks a class overrides. Idle overrides none, so it has no bits set.
  EXPECT_EQ(idle->callback_mask(), 0u);
  auto* rec = o->add<Recorder>();
  EXPECT_TRUE(rec->callback_mask() & cb_update);
  EXPECT_TRUE(rec->callback_mask() & cb_physics_step);
  // Recorder has no trigger callback, so that bit stays clear although others are set.
  EXPECT_FALSE(rec->callback_mask() & cb_trigger);
}

TEST_F(LifecycleTest, TransformHierarchyComposesWorldPose) {
  auto* p = h.engine.create("p");
  p->set_position({10, 0, 0});
  p->set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto* c = h.engine.create("c", p);
  // A quarter turn about Y takes -Z to -X, so the child's offset becomes (-1, 0, 0) and its world
  // x is 10 - 1 = 9.
  c->set_local_position({0, 0, -1});  // one unit ahead of the parent
  glm::vec3 w = c->position();
  EXPECT_NEAR(w.x, 9.0f, 1e-5);
  EXPECT_NEAR(w.z, 0.0f, 1e-5);
  // Setting a world position under a moved and turned parent has to be converted to a local one;
  // reading it back checks both directions.
  c->set_position({0, 5, 0});
  EXPECT_NEAR(c->position().y, 5.0f, 1e-5);
  // Re-parenting keeps the world pose.
  c->set_parent(nullptr);
  EXPECT_NEAR(c->position().y, 5.0f, 1e-5);
  EXPECT_EQ(p->children().size(), 0u);
}

// World poses are kept between changes: after each kind of change somewhere
// up a chain (whose world poses were all read before it), every object still
// reports the pose its local chain composes to.
TEST_F(LifecycleTest, KeptWorldPosesFollowEveryChangeAboveThem) {
  auto* a = h.engine.create("a");
  auto* b = h.engine.create("b", a);
  auto* c = h.engine.create("c", b);
  auto* other = h.engine.create("other");
  other->set_position({-3, 1, 2});
  b->set_local_position({0, 0, -2});
  c->set_local_position({1, 0, 0});
  // Works the pose out from local values alone, walking up the parents and putting each one's
  // matrix on the left. It uses no kept world pose, so it can serve as the reference.
  auto fresh = [](const GameObject* o) {
    glm::mat4 m(1.0f);
    for (const GameObject* x = o; x; x = x->parent())
      m = glm::translate(glm::mat4(1.0f), x->local_position()) * glm::mat4_cast(x->local_rotation()) *
          glm::scale(glm::mat4(1.0f), x->local_scale()) * m;
    return m;
  };
  const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  // The changes build on each other: each starts from the state the one before left. Passing false
  // to set_parent lets the world pose change with the new parent, while the default keeps it.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"root moved", [&] { a->set_position({5, 0, 1}); }},
      {"root turned", [&] { a->set_rotation(turn); }},
      {"middle's local position", [&] { b->set_local_position({0, 2, -3}); }},
      {"middle's local rotation", [&] { b->set_local_rotation(turn * turn); }},
      {"root scaled", [&] { a->set_local_scale({2, 2, 2}); }},
      {"middle moved in world space", [&] { b->set_position({0, 0, 0}); }},
      {"middle re-parented", [&] { b->set_parent(other, false); }},
      {"new parent moved", [&] { other->set_position({7, 7, 7}); }},
      {"leaf freed keeping its pose", [&] { c->set_parent(nullptr); }},
  };
  for (const auto& [what, change] : changes) {
    // Reads every pose first, so that each object has one kept. A change that failed to mark an
    // object below it would then show up as an old value.
    for (GameObject* o : {a, b, c, other}) (void)o->position(), (void)o->rotation();  // all kept now
    change();
    for (GameObject* o : {a, b, c, other}) {
      const glm::mat4 want = fresh(o);
      const glm::mat4 got = o->world_matrix();
      for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) ASSERT_NEAR(got[col][row], want[col][row], 1e-4f) << what << ": " << o->name();
      ASSERT_NEAR(glm::distance(o->position(), glm::vec3(want[3])), 0.0f, 1e-4f) << what << ": " << o->name();
      // The rotation is composed separately because the matrix also contains scale.
      glm::quat r(1, 0, 0, 0);
      for (const GameObject* x = o; x; x = x->parent()) r = x->local_rotation() * r;
      // A quaternion and its negative are the same rotation, so the size of the dot product is
      // compared, not its sign.
      ASSERT_GT(std::abs(glm::dot(o->rotation(), r)), 1.0f - 1e-5f) << what << ": " << o->name();
    }
  }
  EXPECT_NEAR(glm::distance(c->position(), glm::vec3(fresh(c)[3])), 0.0f, 1e-4f);
}

TEST_F(LifecycleTest, AWatcherOfAWorldPoseHearsOfEveryChangeAboveIt) {
  auto* a = h.engine.create("a");
  auto* b = h.engine.create("b", a);
  auto* c = h.engine.create("c", b);
  auto* other = h.engine.create("other");
  // The watcher's own mark of what it last saw, updated by each call. Starting from zero makes the
  // first look count as a change.
  std::uint64_t seen = 0;
  EXPECT_TRUE(c->world_pose_changed(seen)) << "the first look";
  EXPECT_FALSE(c->world_pose_changed(seen)) << "nothing moved";
  const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  struct Case {
    const char* what;
    std::function<void()> change;
    bool read_between;  // someone else works the pose out before the watcher looks
  };
  // The cases with a read in between matter most: bringing the kept pose up to date for someone
  // else must not use up the news for this watcher.
  const Case cases[] = {
      {"root moved", [&] { a->set_position({5, 0, 1}); }, false},
      {"root moved, pose read by another", [&] { a->set_position({6, 0, 1}); }, true},
      {"middle turned, pose read by another", [&] { b->set_local_rotation(turn); }, true},
      {"moved twice", [&] { a->set_position({1, 0, 0}), a->set_position({2, 0, 0}); }, false},
      {"moved, read, moved", [&] { b->set_local_position({1, 1, 1}), (void)c->rotation(), a->set_local_scale({2, 2, 2}); }, false},
      {"middle re-parented", [&] { b->set_parent(other, false); }, true},
      {"new parent moved", [&] { other->set_position({7, 7, 7}); }, true},
      {"itself moved", [&] { c->set_local_position({0, 3, 0}); }, false},
  };
  for (const Case& k : cases) {
    k.change();
    if (k.read_between) (void)c->position(), (void)c->rotation();
    EXPECT_TRUE(c->world_pose_changed(seen)) << k.what;
    // Asking again without a change must answer no, also after two moves in a row, which count as
    // one piece of news.
    EXPECT_FALSE(c->world_pose_changed(seen)) << k.what << ": heard once";
  }
  h.engine.create("stranger")->set_position({8, 8, 8});
  a->set_position({9, 9, 9});  // no longer above c, since b went under other
  EXPECT_FALSE(c->world_pose_changed(seen)) << "a move beside it";
}

TEST_F(LifecycleTest, ComponentLookupsFollowEveryChangeOfTheList) {
  auto* o = h.engine.create("o");
  // Asks before anything is there, so a lookup that remembers its misses must forget them when a
  // component is added.
  EXPECT_EQ(o->get<Recorder>(), nullptr) << "asked before there is one";
  EXPECT_EQ(o->get<Idle>(), nullptr);
  auto* first = o->add<Recorder>("first");
  EXPECT_EQ(o->get<Recorder>(), first) << "added after a miss";
  EXPECT_EQ(o->get<Component>(), first) << "found as a base";
  EXPECT_EQ(o->get<Idle>(), nullptr);
  auto* idle = o->add<Idle>();
  EXPECT_EQ(o->get<Idle>(), idle);
  auto* second = o->add<Recorder>("second");
  EXPECT_EQ(o->get<Recorder>(), first) << "the first still comes first";
  h.engine.destroy(first);
  EXPECT_EQ(o->get<Recorder>(), second) << "a dying one is passed over at once";
  // The list was first, idle, second. With first dying, idle is the earliest one left that matches
  // the base class.
  EXPECT_EQ(o->get<Component>(), idle);
  h.frames(1);
  EXPECT_EQ(o->get<Recorder>(), second) << "after the dead one is removed";
  h.engine.destroy(second);
  h.frames(1);
  EXPECT_EQ(o->get<Recorder>(), nullptr) << "the last one gone";
  auto* third = o->add<Recorder>("third");
  // The list has shrunk by now, so a remembered place from an earlier answer must not be used for
  // the new component.
  EXPECT_EQ(o->get<Recorder>(), third) << "a new one at a freed place";
  auto* child = h.engine.create("child", o);
  auto* below = child->add<Recorder>("below");
  // The child has no Idle of its own, so the search has to climb to o.
  EXPECT_EQ(child->get_in_parent<Idle>(), idle);
  h.engine.destroy(o);
  // No frame has run since destroy, so o and child can still be asked. Destroying the parent
  // silences the child's lookups too.
  EXPECT_EQ(o->get<Recorder>(), nullptr) << "a dying object answers nothing";
  EXPECT_EQ(child->get<Recorder>(), nullptr);
  (void)below;
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsInCreationOrder) {
  auto* a = h.engine.create("x");
  auto* b = h.engine.create("x");
  a->set_tag("t");
  b->set_tag("t");
  EXPECT_EQ(h.engine.find_with_tag("t"), a);
  a->set_active(false);
  // An inactive object is passed over by tag and by name, so the next one in creation order
  // answers.
  EXPECT_EQ(h.engine.find_with_tag("t"), b);
  EXPECT_EQ(h.engine.find("x"), b);
  a->set_active(true);
  // A tag set later keeps the creation order.
  auto* c = h.engine.create("x");
  c->set_tag("u");
  // c gets the tag first and a second, yet a must come first in the list because it was created
  // earlier.
  a->set_tag("u");
  EXPECT_EQ(h.engine.find_all_with_tag("u"), (std::vector<GameObject*>{a, c}));
  auto* root = h.engine.create("root");
  h.engine.create("child", root);
  // A slash in the name walks down from a parent to its child.
  EXPECT_NE(h.engine.find("root/child"), nullptr);
}

}  // namespace
}  // namespace rf
