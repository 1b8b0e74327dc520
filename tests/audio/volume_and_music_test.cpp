// The volume components, the pause silencing and restoring of the race's
// sound objects (car sounds included), the level music and the interface
// sounds, checked on the sources and in the mix.
#include <gtest/gtest.h>

#include "audio/AudioSourcesCollector.h"
#include "audio/audiopausecsharp.h"
#include "audio/CarSounds.h"
#include "audio/ingame_music.h"
#include "audio/interactive_sound_player.h"
#include "audio/play_btn_Sound.h"
#include "audio/sound_test_support.h"

namespace rf {
namespace {

using sound_test::DrivingRig;
using sound_test::SoundRig;

// Clips planted at constant levels are mixed while the rig steps frames, so the mean of the mix
// over a window equals the sum of clip level times volume for whatever sounds there. Giving clips
// different levels lets one number tell which of them was heard. The tests store volumes first,
// build the objects, run at least a frame so the components pick the volumes up, and only then
// measure. The pause tests share a larger rig whose collector holds the car's sound objects in one
// list and those silenced by a pause in another.
constexpr float tol = 2e-4f;

// A source that follows a stored volume, playing a long planted clip.
AudioSource* followed_source(SoundRig& rig, const std::string& name, bool music, const std::string& clip) {
  GameObject* o = rig.engine().create(name);
  auto* s = o->add<AudioSource>();
  s->clip = clip;
  s->loop = true;
  // The flag picks which stored volume the source follows: the music volume when true, the effects
  // volume when false.
  o->add<audiopausecsharp>()->isMusic = music;
  return s;
}

TEST(VolumeComponent, StoredVolumesReachTheirSourcesTheSharedValuesAndTheMix) {
  struct Case {
    float sound, music;
  };
  // The first case uses two different fractions, so swapped volumes would show; the other two put
  // each volume at 0 in turn, where the source must also be muted. With 0.3 and 0.8 the mix is 0.1
  // * 0.3 + 0.2 * 0.8 = 0.19, and 0.28 once the hit sound joins in.
  for (const Case c : {Case{0.3f, 0.8f}, Case{0.0f, 0.5f}, Case{1.0f, 0.0f}}) {
    SCOPED_TRACE("sound " + std::to_string(c.sound) + " music " + std::to_string(c.music));
    SoundRig rig;
    rig.store_volumes(c.sound, c.music);
    rig.plant("fx.wav", 10.0, 0.1f);
    rig.plant("music.wav", 10.0, 0.2f);
    AudioSource* fx = followed_source(rig, "Fx", false, "fx.wav");
    AudioSource* mu = followed_source(rig, "Music", true, "music.wav");
    GameObject* player = rig.engine().create("InteractiveSound");
    add_interactive_sounds(*player);
    // The clip is planted under the name the component itself holds, so the component has to be
    // added first.
    rig.plant(player->get<interactive_sound_player>()->hitSound, 0.05, 0.3f);
    rig.frames(1);
    EXPECT_FLOAT_EQ(fx->volume, c.sound);
    EXPECT_EQ(fx->mute, c.sound <= 0.0f);
    EXPECT_FLOAT_EQ(mu->volume, c.music);
    EXPECT_EQ(mu->mute, c.music <= 0.0f);
    EXPECT_FLOAT_EQ(GameManager1::sound_volume, c.sound);
    EXPECT_FLOAT_EQ(GameManager1::music_volume, c.music);

    fx->play();
    mu->play();
    rig.frames(2);
    EXPECT_NEAR(rig.last_frames_mean(), 0.1f * c.sound + 0.2f * c.music, tol);
    // The event sounds follow the effects volume, and are gated off at 0.
    const double t0 = rig.now();
    // The window opens just before the message and spans one frame, which the 0.05 s hit clip must
    // fill for the mean to reach its full level.
    rig.engine().send(player, msg::play_hit);
    rig.frames(1);
    EXPECT_NEAR(rig.mix.mean(t0, rig.now()), (0.1f + 0.3f) * c.sound + 0.2f * c.music, tol);
  }
}

// A source re-reads the stored volume when told to. The test takes both ways in, the message sent
// to the object and the direct call, and goes from nothing stored to 0.6 and back to 0.
TEST(VolumeComponent, ReappliesTheStoredVolumeOnUpdateValueAndReadsAMissingKeyAsZero) {
  SoundRig rig;
  rig.plant("fx.wav", 10.0, 0.1f);
  AudioSource* fx = followed_source(rig, "Fx", false, "fx.wav");
  rig.frames(1);
  EXPECT_TRUE(fx->mute);  // nothing stored yet
  EXPECT_FLOAT_EQ(fx->volume, 0.0f);
  fx->play();
  rig.frames(2);
  EXPECT_NEAR(rig.last_frames_mean(), 0.0f, tol);

  rig.store_volumes(0.6f, 0.0f);
  rig.engine().send(&fx->object(), msg::update_value);
  rig.frames(2);
  EXPECT_FALSE(fx->mute);
  // The clip's 0.1 at a volume of 0.6.
  EXPECT_NEAR(rig.last_frames_mean(), 0.06f, tol);
  rig.store_volumes(0.0f, 0.0f);
  fx->object().get<audiopausecsharp>()->update_value();
  rig.frames(2);
  EXPECT_TRUE(fx->mute);
  EXPECT_NEAR(rig.last_frames_mean(), 0.0f, tol);
}

// The race's sound set-up for the pause tests: the collector, a car with its
// sounds, and a few other tagged sound objects.
struct PauseRig : DrivingRig {
  AudioSourcesCollector* collector = nullptr;
  GameObject* car = nullptr;
  CarSounds* sounds = nullptr;
  GameObject* other = nullptr;     // an effects object active before the pause
  GameObject* sleeping = nullptr;  // tagged, but inactive before the pause

  // The collector is in place and tagged before the car gets its sounds, and the tests later find
  // those sounds in its objects list. The closing second lets the engine sound get going, so each
  // test starts with a race already audible.
  PauseRig() {
    store_volumes(1.0f, 1.0f);
    plant("sounds/engine_loop.ogg", 1.0, 0.1f);
    plant("ambience.wav", 10.0, 0.05f);
    GameObject* c = engine().create("AudioCollector");
    c->set_tag("Objects_Collector");
    collector = c->add<AudioSourcesCollector>();
    // The qualified call is needed because the member named car hides the base class's function of
    // the same name.
    car = this->DrivingRig::car();
    add_car_sounds(*car);
    sounds = car->get<CarSounds>();
    car->get<CarController>()->start_engine();
    AudioSource* amb = followed_source(*this, "Ambience", false, "ambience.wav");
    other = &amb->object();
    other->set_tag("All_Audio_Sources");
    amb->play_on_awake = true;
    amb->play();
    sleeping = engine().create("Sleeping");
    sleeping->set_tag("All_Audio_Sources");
    sleeping->set_active(false);
    seconds(1.0);
  }
  AudioSource* engine_source() const { return sounds->engine_sound->get<AudioSource>(); }
};

TEST(PauseSilencing, PauseSilencesEverySoundObjectAndResumeBringsBackWhatWasActiveCarSoundsIncluded) {
  PauseRig rig;
  std::vector<GameObject*> car_sounds;
  // The pointers are copied out before the pause, so that the same five objects can be checked
  // after it and again after the resume.
  for (auto& h : rig.collector->objects) car_sounds.push_back(h.get());
  ASSERT_EQ(car_sounds.size(), 5u);
  EXPECT_TRUE(rig.engine_source()->is_playing());
  // The ambience alone gives 0.05, so a higher mean means the engine is heard too.
  EXPECT_GT(rig.last_frames_mean(), 0.05f);  // engine and ambience

  rig.collector->mute_em_all();
  rig.frames(3);
  for (GameObject* o : car_sounds) EXPECT_FALSE(o->active_self()) << o->name();
  EXPECT_FALSE(rig.other->active_self());
  // The five car sounds and the ambience make six.
  EXPECT_EQ(rig.collector->all.size(), 6u);  // the inactive one was not found
  EXPECT_NEAR(rig.last_frames_mean(), 0.0f, tol);
  EXPECT_FALSE(rig.engine_source()->is_playing());

  // Made during the pause: the resume leaves it as it is.
  GameObject* late = rig.engine().create("Late");
  // It has the same tag and the same inactive state as the silenced objects, so a resume that
  // searched by tag, instead of using the list kept by the pause, would wrongly wake it.
  late->set_tag("All_Audio_Sources");
  late->set_active(false);

  rig.collector->UnMute_em_all();
  rig.frames(3);
  for (GameObject* o : car_sounds) EXPECT_TRUE(o->active_self()) << o->name();
  EXPECT_TRUE(rig.other->active_self());
  EXPECT_FALSE(rig.sleeping->active_self());
  EXPECT_FALSE(late->active_self());
  EXPECT_TRUE(rig.engine_source()->is_playing());
  EXPECT_GT(rig.last_frames_mean(), 0.05f);
}

// The resume works from the list filled by the pause. With that list empty, even a tagged object
// that was switched off by other means stays off.
TEST(PauseSilencing, ResumeBeforeAnyPauseRestoresNothing) {
  PauseRig rig;
  rig.other->set_active(false);
  rig.collector->UnMute_em_all();
  EXPECT_FALSE(rig.other->active_self());
  EXPECT_TRUE(rig.collector->all.empty());
}

TEST(PauseSilencing, UpdateAudioPauseRefreshesTheRegisteredCarSoundsAndSkipsDestroyedOnes) {
  PauseRig rig;
  GameObject* gone = rig.collector->objects.back().get();
  // The collector's handle to the destroyed object stays in play here: the refresh has to step
  // over it, as the null check in the loop below does.
  rig.engine().destroy(gone);
  rig.frames(1);
  // The new effects volume reaches a source only through a refresh, so the ambience keeps the 1.0
  // it took during set-up.
  rig.store_volumes(0.0f, 1.0f);
  rig.collector->Update_AudioPause();
  rig.frames(2);
  for (auto& h : rig.collector->objects) {
    if (GameObject* o = h.get()) {
      EXPECT_TRUE(o->get<AudioSource>()->mute) << o->name();
    }
  }
  EXPECT_TRUE(rig.engine_source()->is_playing());  // still running, muted
  EXPECT_NEAR(rig.last_frames_mean(), 0.05f, tol);  // only the ambience, which is not registered
}

// Level music ------------------------------------------------------------------

TEST(LevelMusic, StartsWithItsClipAndSwitchesToTheSecondClipOnlyOnce) {
  SoundRig rig;
  // The flag is static and would otherwise carry over a value left by another test.
  ingame_music::is_alarm = false;
  rig.store_volumes(1.0f, 1.0f);
  rig.plant("calm.wav", 30.0, 0.1f);
  rig.plant("alarm.wav", 1.0, 0.2f);  // short and not looping: a restart would show
  AudioSource* src = followed_source(rig, "LevelMusic", true, "");
  // The helper turns looping on; it must be off here so that the alarm clip ends by itself after
  // one second.
  src->loop = false;
  auto* m = src->object().add<ingame_music>();
  m->clip1 = "calm.wav";
  m->clip2 = "alarm.wav";
  rig.seconds(0.5);
  EXPECT_NEAR(rig.mix.mean(0.1, 0.5), 0.1f, tol);
  EXPECT_FALSE(ingame_music::is_alarm);

  const double t0 = rig.now();
  // The checks that follow run without a frame in between, so the flags and the clip have to
  // change while the message is being handled.
  rig.engine().send(&src->object(), msg::change_music);
  EXPECT_TRUE(m->flag_alarm);
  EXPECT_TRUE(ingame_music::is_alarm);
  EXPECT_EQ(src->clip, "alarm.wav");
  rig.seconds(0.6);
  m->change_music();  // later calls do nothing
  rig.seconds(1.0);
  EXPECT_NEAR(rig.mix.mean(t0 + 0.02, t0 + 0.95), 0.2f, tol);
  // The alarm starts at t0 and lasts 1 s. Had the second call at t0 + 0.6 restarted it, it would
  // sound until t0 + 1.6, which is when the test ends, so silence after t0 + 1.05 rules a restart
  // out.
  EXPECT_TRUE(rig.mix.silent(t0 + 1.05, rig.now()));
}

// Interface sounds ------------------------------------------------------------------

TEST(ButtonSounds, EachOperationPlaysItsOwnClip) {
  SoundRig rig;
  rig.store_volumes(1.0f, 0.0f);
  GameObject* cam = rig.engine().create("MainCamera");
  cam->set_tag("MainCamera");
  add_button_sounds(*cam);
  auto* b = cam->get<play_btn_Sound>();
  // Each row pairs an operation with the member holding its clip name, so the test needs no file
  // names of its own.
  struct Case {
    const char* name;
    void (play_btn_Sound::*op)();
    std::string play_btn_Sound::*clip;
  };
  const Case cases[] = {{"Click", &play_btn_Sound::Click, &play_btn_Sound::btn_click},
                        {"Back", &play_btn_Sound::Back, &play_btn_Sound::back_Sound},
                        {"Start_Game", &play_btn_Sound::Start_Game, &play_btn_Sound::start_Sound},
                        {"Career", &play_btn_Sound::Career, &play_btn_Sound::career_Sound},
                        {"Whoosh", &play_btn_Sound::Whoosh, &play_btn_Sound::whoosh_Sound}};
  float level = 0.0f;
  // The levels climb from 0.1 for Click to 0.5 for Whoosh, so a wrong clip gives a wrong mean. The
  // second loop counts up in the same order to know what to expect.
  for (const Case& c : cases) rig.plant(b->*c.clip, 0.05, level += 0.1f);
  rig.frames(1);
  level = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level += 0.1f;
    const double t0 = rig.now();
    (b->*c.op)();
    rig.frames(1);
    EXPECT_NEAR(rig.mix.mean(t0, rig.now()), level, tol);
    // These frames let the clip run out; otherwise the next mean could contain two clips.
    rig.frames(5);
  }
  // The named message the other screens send.
  const double t0 = rig.now();
  rig.engine().send(cam, msg::Click);
  rig.frames(1);
  EXPECT_NEAR(rig.mix.mean(t0, rig.now()), 0.1f, tol);
}

// Effects are at 0 and music at full, so silence shows that the button sounds obey the effects
// volume and not the music one.
TEST(ButtonSounds, FollowTheEffectsVolume) {
  SoundRig rig;
  rig.store_volumes(0.0f, 1.0f);
  GameObject* cam = rig.engine().create("MainCamera");
  add_button_sounds(*cam);
  add_button_sounds(*cam);  // a second call adds nothing
  EXPECT_EQ(cam->get_all<AudioSource>().size(), 1u);
  EXPECT_EQ(cam->get_all<play_btn_Sound>().size(), 1u);
  rig.plant(cam->get<play_btn_Sound>()->btn_click, 0.05, 0.5f);
  rig.frames(1);
  cam->get<play_btn_Sound>()->Click();
  rig.frames(2);
  EXPECT_TRUE(rig.mix.silent(0.0, rig.now()));
}

// Two incomplete set-ups are tried: a component with no audio source beside it, and a complete one
// whose career clip name has been cleared.
TEST(ButtonSounds, WithoutASourceOrAClipNothingPlaysAndNothingIsLogged) {
  SoundRig rig;
  rig.store_volumes(1.0f, 1.0f);
  // The capture begins before the objects are made, so anything logged while they are added or
  // started counts as well.
  test::LogCapture log;
  GameObject* bare = rig.engine().create("MainCamera");
  auto* b = bare->add<play_btn_Sound>();
  GameObject* cam = rig.engine().create("Camera2");
  add_button_sounds(*cam);
  auto* no_clip = cam->get<play_btn_Sound>();
  no_clip->career_Sound.clear();
  rig.frames(1);
  EXPECT_EQ(b->asource.get(), nullptr);
  b->Click();
  b->Back();
  b->Start_Game();
  b->Career();
  b->Whoosh();
  rig.engine().send(bare, msg::Click);
  no_clip->Career();
  rig.frames(3);
  EXPECT_TRUE(rig.mix.silent(0.0, rig.now()));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace rf
