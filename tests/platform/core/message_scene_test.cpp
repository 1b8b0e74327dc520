/*
 * Checks how messages travel to components, how scenes are switched and when handles turn null.
 * Listener writes down each message it answers, so a test sends through the engine and compares
 * the resulting lists. For scenes, small builder functions are registered by name, and a static
 * counter in Marker shows how many of their objects were destroyed. Scene switches and destruction
 * finish at the end of a frame, so the tests look at the state both before and after running one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace rf {
namespace {

namespace msg {
// Each constant ties a message name to its payload types, so a typed send and its handler agree at
// compile time. The name string is what send_by_name looks up.
inline constexpr Message<> start_Engine{"start_Engine"};
inline constexpr Message<std::string> start_loading{"start_loading"};
inline constexpr Message<int> make_damage{"make_damage"};
}  // namespace msg

class Listener : public Component {
 public:
  std::vector<std::string> got;
  void start_Engine() { got.push_back("start"); }
  void start_loading(std::string s) { got.push_back("load " + s); }
  void make_damage(int d) { got.push_back("damage " + std::to_string(d)); }
  // Binds each message to its method. The engine finds handlers through this table, not through
  // the method names.
  RF_MESSAGES(on<&Listener::start_Engine>(msg::start_Engine), on<&Listener::start_loading>(msg::start_loading),
              on<&Listener::make_damage>(msg::make_damage))
};

class Deaf : public Component {};

TEST(Messages, ReachEveryAnsweringComponentEvenDisabledOnes) {
  test::Harness h;
  auto* o = h.engine.create("o");
  auto* a = o->add<Listener>();
  o->add<Deaf>();
  auto* b = o->add<Listener>();
  // Disabling stops per-frame callbacks but not messages: b must end up with the same list as a.
  b->set_enabled(false);
  h.engine.send(o, msg::start_Engine);
  h.engine.send(o, msg::make_damage, 10);
  h.engine.send(o, msg::start_loading, std::string("main_menu"));
  EXPECT_EQ(a->got, (std::vector<std::string>{"start", "damage 10", "load main_menu"}));
  EXPECT_EQ(b->got, a->got);
}

TEST(Messages, InactiveTargetsAndNobodyAnsweringAreSilent) {
  test::Harness h;
  test::LogCapture logs;
  auto* o = h.engine.create("o");
  auto* a = o->add<Listener>();
  o->set_active(false);
  h.engine.send(o, msg::start_Engine);
  // A null target is allowed and does nothing.
  h.engine.send(nullptr, msg::start_Engine);
  // The return value tells whether a component answered; finding none is not logged as an error.
  EXPECT_FALSE(h.engine.send_by_name(h.engine.create("plain"), "start_Engine"));
  EXPECT_TRUE(a->got.empty());
  EXPECT_EQ(logs.errors(), 0);
}

TEST(Messages, BroadcastReachesActiveChildren) {
  test::Harness h;
  auto* root = h.engine.create("root");
  auto* c1 = h.engine.create("c1", root);
  // A grandchild of the root, so the broadcast has to go down more than one level.
  auto* c2 = h.engine.create("c2", c1);
  auto* off = h.engine.create("off", root);
  auto* l1 = c1->add<Listener>();
  auto* l2 = c2->add<Listener>();
  auto* l3 = off->add<Listener>();
  off->set_active(false);
  h.engine.broadcast(root, msg::start_Engine);
  EXPECT_EQ(l1->got.size(), 1u);
  EXPECT_EQ(l2->got.size(), 1u);
  EXPECT_TRUE(l3->got.empty());
  h.engine.send(root, msg::start_Engine);  // not broadcast: the root alone
  // Still 1 from the broadcast: a plain send does not go down to the children.
  EXPECT_EQ(l1->got.size(), 1u);
}

TEST(Messages, ByNameFromData) {
  test::Harness h;
  auto* o = h.engine.create("o");
  auto* a = o->add<Listener>();
  EXPECT_TRUE(h.engine.send_by_name(o, "make_damage", MessageArg(5)));
  // A name that no component answers gives false, and the list below shows that nothing was
  // called.
  EXPECT_FALSE(h.engine.send_by_name(o, "make_damagee"));
  EXPECT_EQ(a->got, (std::vector<std::string>{"damage 5"}));
}

class Marker : public Component {
 public:
  // Shared by every test in the program that makes a Marker, so a test has to reset it before
  // counting.
  static inline int destroyed = 0;
  void on_destroyed() override { ++destroyed; }
};

// The builders do not run here; each one runs when its scene is loaded.
void register_scenes(Engine& e) {
  e.scenes().add("one", [](Engine& en) { en.create("one-object")->add<Marker>(); });
  e.scenes().add("two", [](Engine& en) { en.create("two-object")->add<Marker>(); });
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  test::Harness h;
  register_scenes(h.engine);
  ASSERT_TRUE(h.engine.load_scene_now("one"));
  auto* kept = h.engine.create("kept");
  h.engine.keep_across_loads(kept);
  // Set to zero once scene "one" is up, so that the count covers the switch to "two" alone.
  Marker::destroyed = 0;
  auto load = h.engine.scenes().load_async("two");
  ASSERT_TRUE(load);
  load->allow_activation = false;
  h.frames(30);
  // Thirty frames give the load time to get as far as it can. It stops at 0.9, and the old scene
  // stays active with its objects until activation is allowed.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->done);
  EXPECT_EQ(h.engine.scenes().active(), "one");
  EXPECT_NE(h.engine.find("one-object"), nullptr);
  load->allow_activation = true;
  h.frames(1);
  EXPECT_TRUE(load->done);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(h.engine.scenes().active(), "two");
  EXPECT_EQ(h.engine.find("one-object"), nullptr);
  EXPECT_NE(h.engine.find("two-object"), nullptr);
  EXPECT_NE(h.engine.find("kept"), nullptr);
  // Just the Marker of "one-object" went. The kept object has none and is checked by name above.
  EXPECT_EQ(Marker::destroyed, 1);
  EXPECT_EQ(h.engine.scenes().history(), (std::vector<std::string>{"one", "two"}));
}

TEST(Scenes, UnknownSceneIsRefusedAndLogged) {
  test::Harness h;
  test::LogCapture logs;
  register_scenes(h.engine);
  EXPECT_FALSE(h.engine.scenes().load("nowhere"));
  // The asynchronous form reports an unknown scene with a null pointer, the other with false.
  EXPECT_EQ(h.engine.scenes().load_async("nowhere"), nullptr);
  EXPECT_TRUE(logs.contains("nowhere"));
}

TEST(Scenes, SyncLoadSwitchesAtFrameEnd) {
  test::Harness h;
  register_scenes(h.engine);
  h.engine.load_scene_now("one");
  h.engine.scenes().load("two");
  // load() just notes the request, so code later in the same frame still sees the old scene.
  EXPECT_EQ(h.engine.scenes().active(), "one");
  h.frames(1);
  EXPECT_EQ(h.engine.scenes().active(), "two");
}

TEST(Handles, ReadNullOnceTheTargetIsDestroyed) {
  test::Harness h;
  auto* o = h.engine.create("o");
  auto* l = o->add<Listener>();
  Handle<Listener> hl(l);
  Handle<GameObject> ho(o);
  EXPECT_EQ(hl.get(), l);
  // Destroys the component alone: its handle reads null at once, while the object's handle stays
  // good.
  h.engine.destroy(l);
  EXPECT_FALSE(hl);
  EXPECT_TRUE(ho);
  h.frames(1);
  // After the frame end the component is also gone from its object's list.
  EXPECT_EQ(o->get<Listener>(), nullptr);
  // A new entity in a reused slot does not revive an old handle.
  h.engine.destroy(o);
  h.frames(1);
  auto* fresh = h.engine.create("fresh");
  (void)fresh;
  EXPECT_FALSE(ho);
}

}  // namespace
}  // namespace rf
