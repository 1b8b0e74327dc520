// The car sounds on a real car driven on flat ground: the factory's objects,
// the engine loop following revs and gas, the skid, nitro, landing and crash
// sounds firing at their events, the effects volume and the listener's
// distance.
#include <gtest/gtest.h>

#include "audio/AudioSourcesCollector.h"
#include "audio/audiopausecsharp.h"
#include "audio/CarSounds.h"
#include "audio/sound_test_support.h"

namespace rf {
namespace {

using sound_test::DrivingRig;

// Drives a simulated car frame by frame and checks its sounds in two places: the state of each
// audio source and the samples that reached the mix. The factory tests look at the objects that
// add_car_sounds and make_effect_sound create, and at their entry in the collector. The later
// tests use CarRig, whose planted clips have constant levels, so a measured mean gives a source's
// volume directly. This tolerance is the allowed gap in most of those mix comparisons.
constexpr float tol = 2e-4f;

TEST(CarSoundFactory, MakesTaggedEffectsSourcesUnderTheCarAndRegistersThemWithTheCollector) {
  // The second pass has no collector in the scene: the sources must still be made in full, and
  // without an error in the log.
  for (bool with_collector : {true, false}) {
    SCOPED_TRACE(with_collector ? "with a collector" : "without a collector");
    DrivingRig rig;
    test::LogCapture log;
    AudioSourcesCollector* collector = nullptr;
    if (with_collector) {
      GameObject* c = rig.engine().create("AudioCollector");
      c->set_tag("Objects_Collector");
      collector = c->add<AudioSourcesCollector>();
    }
    GameObject* car = rig.car();
    add_car_sounds(*car);
    auto* cs = car->get<CarSounds>();
    ASSERT_NE(cs, nullptr);
    // Holds the handle by reference, so the table is good only while the CarSounds component
    // lives.
    struct Want {
      const Handle<GameObject>& obj;
      const char* clip;
      bool loop;
    };
    // The engine and skid sounds last as long as their cause and loop; nitro, landing and crash
    // mark a moment and play through once.
    const Want wants[] = {{cs->engine_sound, "sounds/engine_loop.ogg", true},
                          {cs->skid_sound, "sounds/skid_loop.ogg", true},
                          {cs->nitro_sound, "sounds/nitro_burst.ogg", false},
                          {cs->landing_sound, "sounds/landing_thump.ogg", false},
                          {cs->crash_sound, "sounds/crash.ogg", false}};
    for (const Want& w : wants) {
      GameObject* o = w.obj.get();
      ASSERT_NE(o, nullptr) << w.clip;
      SCOPED_TRACE(o->name());
      EXPECT_EQ(o->parent(), car);
      EXPECT_EQ(o->tag(), "All_Audio_Sources");
      auto* src = o->get<AudioSource>();
      ASSERT_NE(src, nullptr);
      EXPECT_EQ(src->clip, w.clip);
      EXPECT_EQ(src->loop, w.loop);
      auto* vol = o->get<audiopausecsharp>();
      ASSERT_NE(vol, nullptr);
      // Not being music is what ties the source to the effects volume instead of the music volume.
      EXPECT_FALSE(vol->isMusic);
      if (collector) {
        bool listed = false;
        for (auto& h : collector->objects) listed |= h.get() == o;
        EXPECT_TRUE(listed);
      }
    }
    if (collector) {
      // The exact count catches a source that registers twice, which the search above would let
      // pass.
      EXPECT_EQ(collector->objects.size(), 5u);
    }
    EXPECT_EQ(log.errors(), 0);
  }
}

TEST(CarSoundFactory, WorksInsideACarTemplate) {
  DrivingRig rig;
  // Effects at one half and music at zero, so anything heard in the mix is an effect.
  rig.store_volumes(0.5f, 0.0f);
  GameObject* c = rig.engine().create("AudioCollector");
  c->set_tag("Objects_Collector");
  auto* collector = c->add<AudioSourcesCollector>();
  const ObjectTemplate tmpl{"Car", [](GameObject& root) {
                              root.add<CarController>();
                              add_car_sounds(root);
                            }};
  GameObject* car = rig.engine().instantiate(tmpl, {0.0f, 0.8f, 0.0f});
  // No frame has run yet, so registration must be complete when instantiate returns.
  EXPECT_EQ(collector->objects.size(), 5u);
  car->get<CarController>()->start_engine();
  rig.seconds(0.5);
  AudioSource* eng = car->get<CarSounds>()->engine_sound->get<AudioSource>();
  EXPECT_TRUE(eng->is_playing());
  EXPECT_FALSE(eng->mute);
  // The engine loop's volume is a share of the effects volume and may not exceed 0.5; the small
  // extra is for rounding.
  EXPECT_LE(eng->volume, 0.5f + 1e-4f);
  EXPECT_GT(rig.mix.rms(0.3, 0.5), 0.01f);  // the game's engine loop, heard
}

// One-off effects are made both ways the game makes them: inside a template
// (an opponent's explosion) and by a plain object made during a frame (an
// item's bomb). Either way the clip starts at once at the effects volume, once, and
// the object is one the pause silences.
TEST(CarSoundFactory, OneOffEffectsPlayOnceAtTheEffectsVolumeInsideAndOutsideATemplate) {
  for (bool in_template : {true, false}) {
    for (float effects : {0.3f, 0.0f}) {
      SCOPED_TRACE(std::string(in_template ? "template" : "plain object") + ", effects " + std::to_string(effects));
      DrivingRig rig;
      rig.store_volumes(effects, 0.0f);
      // Half a second at a constant 0.2, so at effects 0.3 the mix must read 0.06.
      rig.plant("boom.wav", 0.5, 0.2f);
      GameObject* c = rig.engine().create("AudioCollector");
      c->set_tag("Objects_Collector");
      auto* collector = c->add<AudioSourcesCollector>();
      rig.frames(2);
      GameObject* root = nullptr;
      if (in_template) {
        root = rig.engine().instantiate(ObjectTemplate{"Explosion", [](GameObject& r) { make_effect_sound(r, "boom.wav"); }});
      } else {
        root = rig.engine().create("ItemBlast");
        make_effect_sound(*root, "boom.wav");
      }
      ASSERT_EQ(root->children().size(), 1u);
      GameObject* sound = root->children().front();
      EXPECT_EQ(sound->tag(), "All_Audio_Sources");
      ASSERT_EQ(collector->objects.size(), 1u);
      EXPECT_EQ(collector->objects.front().get(), sound);
      // Taken right after the sound is made, so the next frame is the first in which it can be
      // heard.
      const double t0 = rig.now();
      rig.frames(1);
      EXPECT_NEAR(rig.mix.mean(t0, rig.now()), 0.2f * effects, tol);
      // With a level clip, peak and mean agree. A volume applied one step late would leave the
      // first samples at 0.2 and raise the peak, though the mean might hide it.
      EXPECT_NEAR(rig.mix.peak(t0, rig.now()), 0.2f * effects, tol);  // no first moment at full level
      // Twice the clip's length: a looping source would still be sounding in the last ten frames.
      rig.seconds(1.0);
      EXPECT_NEAR(rig.last_frames_mean(10), 0.0f, tol);  // once, not looped
    }
  }
}

// A driving rig with the car sounds attached and their clips replaced. Every clip but the engine
// loop has level zero, so the mix carries the engine alone while the other sources still report
// whether they play.
struct CarRig : DrivingRig {
  GameObject* car_obj = nullptr;
  CarController* cc = nullptr;
  CarSounds* cs = nullptr;
  explicit CarRig(float effects = 1.0f, glm::vec3 at = {0.0f, 0.8f, 0.0f}) {
    // Stored before the car is built, so its sources find the wanted volume from the start.
    store_volumes(effects, 0.0f);
    // Level clips: the mix shows the engine loop's volume exactly.
    plant("sounds/engine_loop.ogg", 1.0, 0.1f);
    plant("sounds/skid_loop.ogg", 2.0, 0.0f);
    for (const char* c : {"sounds/nitro_burst.ogg", "sounds/landing_thump.ogg", "sounds/crash.ogg"}) plant(c, 0.5, 0.0f);
    car_obj = car(at);
    add_car_sounds(*car_obj);
    cc = car_obj->get<CarController>();
    cs = car_obj->get<CarSounds>();
  }
  AudioSource* src(const Handle<GameObject>& h) const { return h->get<AudioSource>(); }
  // The input is set once and stays in force for the frames that follow, until another set_input
  // call.
  void drive(const vehicle::CarInput& in, double seconds) {
    cc->set_input(in);
    // The parameter hides the rig's method of the same name, hence the explicit this.
    this->seconds(seconds);
  }
  /// Runs `seconds` of frames and tells whether `source` started a sound in that time.
  bool fires_during(const Handle<GameObject>& source, double seconds, const vehicle::CarInput& in) {
    bool fired = false;
    cc->set_input(in);
    // Counts at 60 frames a second, so 0.4 s is 24 frames. Looking after each one catches a sound
    // that ends before the time is up. A sound left over from before the call counts too, so the
    // source has to be quiet first.
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      frame();
      fired |= src(source)->is_playing();
    }
    return fired;
  }
};

TEST(CarSounds, EngineLoopRunsWithTheEngineItsPitchFollowsTheRevsAndItsLoudnessTheGas) {
  CarRig rig;
  rig.seconds(1.0);
  AudioSource* eng = rig.src(rig.cs->engine_sound);
  EXPECT_FALSE(eng->is_playing());  // the engine is off
  EXPECT_TRUE(rig.mix.silent(0.0, rig.now()));

  rig.cc->start_engine();
  rig.seconds(1.0);
  ASSERT_TRUE(eng->is_playing());
  const float idle_pitch = eng->pitch, idle_volume = eng->volume;
  EXPECT_NEAR(idle_volume, rig.cs->idle_level, 0.1f);
  EXPECT_LT(idle_pitch, 0.9f);
  // The planted loop has level 0.1, so a source volume of 0.35, for example, would give a mean of
  // 0.035.
  EXPECT_NEAR(rig.last_frames_mean(), 0.1f * idle_volume, tol);  // the mixer got the volume

  vehicle::CarInput gas;
  gas.gas = 1.0f;
  rig.drive(gas, 3.0);
  EXPECT_GT(eng->pitch, idle_pitch + 0.3f);
  EXPECT_GT(eng->volume, idle_volume + 0.3f);
  EXPECT_LE(eng->volume, 1.0f);
  // The mean covers several recent frames while the volume is the present one, so this check
  // allows a wider gap than tol.
  EXPECT_NEAR(rig.last_frames_mean(), 0.1f * eng->volume, 2e-3f);

  rig.cc->kill_engine();
  rig.seconds(0.5);
  EXPECT_FALSE(eng->is_playing());
  EXPECT_NEAR(rig.last_frames_mean(), 0.0f, tol);
}

TEST(CarSounds, LevelsAreSharesOfTheEffectsVolume) {
  for (float effects : {0.3f, 0.0f}) {
    SCOPED_TRACE(effects);
    CarRig rig(effects);
    rig.cc->start_engine();
    vehicle::CarInput gas;
    gas.gas = 1.0f;
    rig.drive(gas, 2.0);
    AudioSource* eng = rig.src(rig.cs->engine_sound);
    EXPECT_TRUE(eng->is_playing());
    EXPECT_LE(eng->volume, effects + 1e-4f);
    // At zero the loop keeps running but muted; it is not stopped, as the check two lines up
    // shows.
    EXPECT_EQ(eng->mute, effects <= 0.0f);
    if (effects > 0.0f)
      EXPECT_GT(eng->volume, effects * rig.cs->idle_level);
    else
      EXPECT_TRUE(rig.mix.silent(0.0, rig.now()));
  }
}

TEST(CarSounds, FarCarsFadeWithTheDistanceToTheListener) {
  CarRig rig;
  GameObject* cam = rig.engine().create("MainCamera");
  cam->add<AudioListener>();
  rig.frames(1);
  struct Case {
    float distance, share;
  };
  // Up to 8 units the sound is full, then the share follows 8 divided by the distance: 8/16 is 0.5
  // and 8/80 is 0.1. Near the far end it falls faster, since 8/159 would still be about 0.05 but 0
  // is expected.
  for (const Case c : {Case{0.0f, 1.0f}, Case{8.0f, 1.0f}, Case{16.0f, 0.5f}, Case{80.0f, 0.1f}, Case{159.0f, 0.0f},
                       Case{300.0f, 0.0f}}) {
    cam->set_position(rig.car_obj->position() + glm::vec3(c.distance, 0.0f, 0.0f));
    EXPECT_NEAR(rig.cs->distance_share(), c.share, 0.01f) << c.distance;
  }
  // A car's sounds are not faded when there is no listener at all.
  rig.engine().destroy(cam);
  // Gives the engine a frame to finish removing the listener before the share is read again.
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.cs->distance_share(), 1.0f);
}

TEST(CarSounds, TyresSkidInAHandbrakeTurnButNotDrivingStraight) {
  CarRig rig;
  rig.cc->start_engine();
  rig.seconds(0.5);
  vehicle::CarInput in;
  in.gas = 1.0f;
  EXPECT_FALSE(rig.fires_during(rig.cs->skid_sound, 3.0, in));
  while (rig.cc->speed() < 70.0f && rig.now() < 15.0) rig.frame();
  // The turn starts once the car reaches 70 km/h, or when the rig's clock passes 15 s; the gas
  // stays on from above.
  in.steer = 0.6f;
  in.handbrake = 1.0f;
  EXPECT_TRUE(rig.fires_during(rig.cs->skid_sound, 1.5, in));
  in = {};
  in.brake = 0.0f;
  rig.cc->set_input(in);
  rig.cc->kill_engine();
  rig.seconds(6.0);  // rolls to a stop and the tyres go quiet
  EXPECT_FALSE(rig.src(rig.cs->skid_sound)->is_playing());
}

TEST(CarSounds, NitroBurstsOnceWhenTheNitroLights) {
  CarRig rig;
  rig.cc->start_engine();
  vehicle::CarInput in;
  in.gas = 1.0f;
  EXPECT_FALSE(rig.fires_during(rig.cs->nitro_sound, 1.0, in));
  in.nitro = 1.0f;
  // The window is shorter than the 0.5 s burst, so the clip may still be playing when it ends; the
  // extra 0.3 s below lets it finish before the next check.
  EXPECT_TRUE(rig.fires_during(rig.cs->nitro_sound, 0.4, in));
  // Still burning: the burst (0.5 s here) ends and does not repeat.
  rig.seconds(0.3);
  // Without this the silence that follows could simply mean that the nitro had run out.
  EXPECT_TRUE(rig.cc->car()->nitro_burning());
  EXPECT_FALSE(rig.fires_during(rig.cs->nitro_sound, 1.0, in));
}

TEST(CarSounds, LandingThumpsAfterADropButNotWhenTheCarSettles) {
  {
    CarRig rig;  // placed just above the ground: settling is no landing
    EXPECT_FALSE(rig.fires_during(rig.cs->landing_sound, 1.5, {}));
  }
  {
    CarRig rig(1.0f, {0.0f, 4.0f, 0.0f});
    EXPECT_TRUE(rig.fires_during(rig.cs->landing_sound, 2.0, {}));
    // Ties the thump to its threshold: the recorded landing must be at least the speed below which
    // no sound is made.
    EXPECT_GE(rig.cc->car()->sound_state().landing, rig.cs->min_landing_speed);
  }
}

TEST(CarSounds, CrashSoundsWhenTheCarHitsAWall) {
  CarRig rig;
  // Stands 45 units ahead, since the car drives towards negative z.
  rig.wall({0.0f, 1.0f, -45.0f}, {30.0f, 2.0f, 1.0f});
  rig.cc->start_engine();
  vehicle::CarInput in;
  in.gas = 1.0f;
  bool crashed = false;
  float speed_at_wall = 0.0f;
  // At most 480 frames, or 8 s, and it stops at the first crash sound so the position checked
  // below is the one at impact.
  for (int i = 0; i < 60 * 8 && !crashed; ++i) {
    // Read before the frame runs, so the failure message gives the speed going into the wall and
    // not what was left after it.
    speed_at_wall = rig.cc->speed();
    rig.cc->set_input(in);
    rig.frame();
    crashed = rig.src(rig.cs->crash_sound)->is_playing();
  }
  EXPECT_TRUE(crashed) << "reached " << speed_at_wall << " km/h";
  // Rules out a crash sound set off early, for instance while the car was settling on the ground
  // at the start.
  EXPECT_LT(rig.car_obj->position().z, -40.0f);
}

}  // namespace
}  // namespace rf
