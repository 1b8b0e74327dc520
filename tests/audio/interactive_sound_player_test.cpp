// The event-sound player, heard through the mix: every operation plays its
// own clip at its scale and obeys the effects-volume gate; the voice-line
// queue holds one line back for the full length of the line in progress;
// the chatter repeats while enemy soldiers remain; the fire sound alternates
// and the bullet-hit sound is rate-limited. Clips are planted level clips,
// so the mix tells which clip played, how loud, and for how long.
#include <gtest/gtest.h>

#include <map>

#include "audio/audiopausecsharp.h"
#include "audio/ingame_music.h"
#include "audio/interactive_sound_player.h"
#include "audio/sound_test_support.h"
#include "platform/core/random.h"

namespace rf {
namespace {

using sound_test::SoundRig;
using Isp = interactive_sound_player;

// Every clip the game's set uses gets a level of its own: 0.005, 0.010, ...
struct PlayerRig : SoundRig {
  GameObject* obj = nullptr;
  interactive_sound_player* p = nullptr;
  std::map<std::string, float> level;

  explicit PlayerRig(float effects = 1.0f, double clip_seconds = 0.05) {
    GameManager1::sound_volume = effects;
    obj = engine().create("InteractiveSound");
    add_interactive_sounds(*obj);
    p = obj->get<interactive_sound_player>();
    std::vector<std::string> clips = {p->checkPointSound, p->updateSound,  p->explodesound,     p->hitSound,
                                      p->fireSound,       p->barrel_blast, p->looser,           p->head_shot,
                                      p->random_military_sound, p->request_air_support, p->under_heavy_fire,
                                      p->building_blast,  p->wood_hit,     p->enemy_dead_sound, p->player_blast_hit,
                                      p->enemy_hit_sound, p->pickupItem,   p->Bossaught,        p->ObjectiveComplete,
                                      p->fire_sound,      p->player_bullet_hit, p->open_fire,   p->you_not_forjob,
                                      p->you_are_notgood, p->shoot_for_head, p->try_again,      p->try_some_time,
                                      p->checkPointVoice, p->win_sting,    p->mission_accomplished, p->fail_sting};
    for (auto* list : {&p->wave_sounds, &p->you_are_spotted, &p->golden_bullet, &p->keyboard_sound, &p->mans_left})
      clips.insert(clips.end(), list->begin(), list->end());
    for (const std::string& c : clips) {
      EXPECT_FALSE(c.empty());
      EXPECT_EQ(level.count(c), 0u) << c << " is used twice";
      level[c] = 0.005f * static_cast<float>(level.size() + 1);
      plant(c, clip_seconds, level[c]);
    }
    frames(1);
  }
  void replant(const std::string& clip, double seconds) { plant(clip, seconds, level[clip]); }
  /// Mean level of the sound one frame from now, after `act` ran.
  template <class F>
  float heard_next_frame(F&& act) {
    const double t0 = now();
    act();
    frame();
    return mix.mean(t0, t0 + 1.0 / 60.0);
  }
  bool send(std::string_view name) { return engine().send_by_name(obj, name); }
  /// Lets everything playing end.
  void settle() {
    if (auto* s = p->audio_player.get()) s->stop();
    frames(4);
  }
};

constexpr float tol = 2e-4f;

TEST(InteractiveSoundPlayer, TakesItsTagAndSourceWhenCreatedAndTheLevelMusicWhenItStarts) {
  SoundRig rig;
  GameObject* music = rig.engine().create("LevelMusic");
  music->set_tag("ingame_music");
  GameObject* o = rig.engine().create("Sounds");
  add_interactive_sounds(*o);
  auto* p = o->get<interactive_sound_player>();
  EXPECT_EQ(o->tag(), "interactive_sound");
  EXPECT_EQ(p->audio_player.get(), o->get<AudioSource>());
  // Still null although the music object already exists: the lookup belongs to the start step and
  // not to creation. Music made between the two would therefore be found as well.
  EXPECT_EQ(p->main_menu_music.get(), nullptr);  // looked up when it starts
  rig.frames(1);
  EXPECT_EQ(p->main_menu_music.get(), music);
  EXPECT_EQ(rig.engine().find_with_tag("interactive_sound"), o);
}

// Every single-clip operation, sent as the named message the race uses:
// its own clip, at its scale, silent while the effects volume is 0 unless it
// is one of the three that are always heard; at 0.3 the source plays at 0.3.
// The checkpoint's chime comes with its spoken call at the voice scale.
TEST(InteractiveSoundPlayer, EachOperationPlaysItsClipAndObeysTheEffectsGate) {
  struct Op {
    std::string_view message;
    std::string Isp::*clip;
    bool gated;
    std::string Isp::*line = nullptr;  // spoken with it, at generic_vol
  };
  const Op ops[] = {
      {"play_CheckPoint", &Isp::checkPointSound, true, &Isp::checkPointVoice},
      {"play_update", &Isp::updateSound, true},
      {"play_explode", &Isp::explodesound, true},
      {"play_hit", &Isp::hitSound, true},
      {"play_fire", &Isp::fireSound, true},
      {"barrel_shot_sound", &Isp::barrel_blast, true},
      {"play_looser", &Isp::looser, true},
      {"play_head_shot", &Isp::head_shot, true},
      {"play_random_military_sound", &Isp::random_military_sound, true},
      {"play_request_air_support", &Isp::request_air_support, true},
      {"play_under_heavyfire", &Isp::under_heavy_fire, true},
      {"building_blast_sound", &Isp::building_blast, true},
      {"wood_hit_sound", &Isp::wood_hit, true},
      {"enemy_death_sound", &Isp::enemy_dead_sound, true},
      {"play_blast_shot", &Isp::player_blast_hit, true},
      {"play_enemy_hit_sound", &Isp::enemy_hit_sound, true},
      {"play_PickUpItem_Sound", &Isp::pickupItem, false},
      {"OnBossCaught", &Isp::Bossaught, false},
      {"ObjectiveCompleteSound", &Isp::ObjectiveComplete, false},
  };
  for (float effects : {1.0f, 0.3f, 0.0f}) {
    PlayerRig rig(effects);
    for (const Op& op : ops) {
      SCOPED_TRACE(std::string(op.message) + " at effects " + std::to_string(effects));
      bool answered = false;
      const float heard = rig.heard_next_frame([&] { answered = rig.send(op.message); });
      EXPECT_TRUE(answered);
      const float clip_level =
          rig.level[rig.p->*op.clip] + (op.line ? rig.level[rig.p->*op.line] * rig.p->generic_vol : 0.0f);
      // At 0 the source keeps its last level (1 here) for the three ungated sounds.
      const float expected = op.gated && effects <= 0.0f ? 0.0f : clip_level * (effects > 0.0f ? effects : 1.0f);
      EXPECT_NEAR(heard, expected, tol);
      rig.settle();
    }
  }
}

// Checks only that a handler exists under each name. Whether it makes a sound is the business of
// the other tests.
TEST(InteractiveSoundPlayer, EveryOperationNameIsAnswered) {
  PlayerRig rig;
  for (std::string_view name :
       {"play_wave_sound", "play_you_spotted", "play_golden_shot", "keyboard_sound_play", "play_fire_sound", "player_hit",
        "play_open_fire", "play_youare_notforjob", "play_youare_notgood", "play_shoot_for_head", "play_try_again",
        "try_some_othertime", "start_random_sounds", "play_mans_left", "play_spotted_sound", "play_kill_em_all",
        "play_kill_them_all", "play_mission_accomplished", "play_generic_mission_fail"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(rig.send(name));
  }
}

TEST(InteractiveSoundPlayer, OperationsWithoutSoundStaySilent) {
  PlayerRig rig;
  for (std::string_view name : {"play_spotted_sound", "play_kill_em_all", "play_kill_them_all"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_NEAR(rig.heard_next_frame([&] { rig.send(name); }), 0.0f, tol);
  }
}

// Voice lines ------------------------------------------------------------------

struct VoiceRig : PlayerRig {
  float a, b, c;  // mix levels of the three lines at generic_vol
  // The base rig has already given each clip its level, so replanting alters only the lengths. The
  // first line, at 1.0 seconds, is the longest, which leaves room for others to arrive during it.
  VoiceRig() {
    replant(p->open_fire, 1.0);
    replant(p->try_again, 0.5);
    replant(p->shoot_for_head, 0.4);
    a = level[p->open_fire] * p->generic_vol;
    b = level[p->try_again] * p->generic_vol;
    c = level[p->shoot_for_head] * p->generic_vol;
  }
  void run_until(double t) {
    while (now() + 1e-9 < t) frame();
  }
};

// The wait is the first line's full length, counted from the moment of the second request and not
// from the first line's start: 0.5 + 1.0 = 1.5. That leaves half a second of silence after the
// first line ends at 1.0.
TEST(VoiceLines, SecondLineWaitsTheFirstLinesFullLengthCountedFromItsRequest) {
  VoiceRig rig;
  const double t0 = rig.now();
  rig.p->play_open_fire();  // 1.0 s long
  rig.run_until(t0 + 0.5);
  rig.p->play_try_again();
  EXPECT_TRUE(rig.p->is_queued);
  EXPECT_EQ(rig.p->queued_clip, rig.p->try_again);
  rig.run_until(t0 + 2.2);
  // The windows stay 0.05 seconds clear of the expected starts and ends, so frame rounding cannot
  // spoil a mean.
  EXPECT_NEAR(rig.mix.mean(t0 + 0.55, t0 + 0.95), rig.a, tol);  // the first alone
  // The first line ended at 1.0; the second waits until 0.5 + 1.0.
  EXPECT_NEAR(rig.mix.peak(t0 + 1.05, t0 + 1.45), 0.0f, tol);
  // The second line runs from 1.5 to 2.0, and the check after it shows that it is played only
  // once.
  EXPECT_NEAR(rig.mix.mean(t0 + 1.55, t0 + 1.95), rig.b, tol);
  EXPECT_NEAR(rig.mix.peak(t0 + 2.05, t0 + 2.2), 0.0f, tol);
  EXPECT_FALSE(rig.p->is_queued);
  EXPECT_EQ(rig.p->current_clip, rig.p->try_again);
}

// Spoken over the line in progress it would be lost in it: a third line
// that finds the place taken takes it, at the time the waiting one had, and
// the line it replaces is never spoken.
TEST(VoiceLines, ThirdLineDuringTheWaitTakesTheWaitingLinesPlace) {
  VoiceRig rig;
  const double t0 = rig.now();
  rig.p->play_open_fire();
  rig.run_until(t0 + 0.2);
  rig.p->play_try_again();  // waits until 1.2
  rig.run_until(t0 + 0.4);
  rig.p->play_shoot_for_head();
  EXPECT_EQ(rig.p->current_clip, rig.p->open_fire);
  EXPECT_EQ(rig.p->queued_clip, rig.p->shoot_for_head);
  rig.run_until(t0 + 2.2);
  EXPECT_NEAR(rig.mix.mean(t0 + 0.42, t0 + 0.98), rig.a, tol);  // nothing over the first line
  EXPECT_NEAR(rig.mix.peak(t0 + 1.02, t0 + 1.18), 0.0f, tol);
  EXPECT_NEAR(rig.mix.mean(t0 + 1.25, t0 + 1.55), rig.c, tol);
  EXPECT_NEAR(rig.mix.peak(t0 + 1.65, t0 + 2.2), 0.0f, tol);  // and the replaced line never comes
  EXPECT_EQ(rig.p->current_clip, rig.p->shoot_for_head);
}

// The lines the race speaks at its events share the one queue, whatever
// their operation: a radio call waits for the announcer and the reverse.
TEST(VoiceLines, EverySpokenOperationWaitsForTheLineBeingSpoken) {
  const std::pair<std::string_view, std::string Isp::*> spoken[] = {
      {"play_looser", &Isp::looser},
      {"play_head_shot", &Isp::head_shot},
      {"play_random_military_sound", &Isp::random_military_sound},
      {"play_request_air_support", &Isp::request_air_support},
      {"play_under_heavyfire", &Isp::under_heavy_fire},
      {"enemy_death_sound", &Isp::enemy_dead_sound},
      {"OnBossCaught", &Isp::Bossaught},
      {"ObjectiveCompleteSound", &Isp::ObjectiveComplete},
  };
  for (const auto& [message, clip] : spoken) {
    SCOPED_TRACE(std::string(message));
    VoiceRig rig;
    const double t0 = rig.now();
    rig.p->play_open_fire();  // 1.0 s long
    rig.run_until(t0 + 0.3);
    rig.send(message);
    EXPECT_TRUE(rig.p->is_queued);
    rig.run_until(t0 + 1.5);
    EXPECT_NEAR(rig.mix.mean(t0 + 0.32, t0 + 0.98), rig.a, tol);  // not over the first line
    EXPECT_NEAR(rig.mix.peak(t0 + 1.2, t0 + 1.5), rig.level[rig.p->*clip], tol);  // after it
  }
}

// The race's outcome is not kept waiting behind a kill called a moment
// before: the waiting line is dropped, the sting starts at once (over the
// line being spoken) and the outcome's line follows once both are over.
TEST(VoiceLines, TheOutcomeGoesBeforeALineWaitingAndItsLineFollowsItsSting) {
  VoiceRig rig;
  rig.replant(rig.p->win_sting, 0.5);
  rig.replant(rig.p->mission_accomplished, 0.3);
  const float sting = rig.level[rig.p->win_sting], line = rig.level[rig.p->mission_accomplished] * rig.p->generic_vol;
  const double t0 = rig.now();
  rig.p->play_open_fire();  // 1.0 s
  rig.run_until(t0 + 0.2);
  rig.p->play_try_again();  // would wait until 1.2
  rig.run_until(t0 + 0.4);
  rig.send("play_mission_accomplished");
  rig.run_until(t0 + 2.5);
  EXPECT_NEAR(rig.mix.mean(t0 + 0.45, t0 + 0.85), rig.a + sting, tol);
  EXPECT_NEAR(rig.mix.mean(t0 + 0.90, t0 + 0.98), rig.a, tol);  // the sting over, the first line not yet
  EXPECT_NEAR(rig.mix.peak(t0 + 1.02, t0 + 1.38), 0.0f, tol);
  EXPECT_NEAR(rig.mix.mean(t0 + 1.42, t0 + 1.68), line, tol);  // 1.0 s after the outcome
  EXPECT_NEAR(rig.mix.peak(t0 + 1.75, t0 + 2.5), 0.0f, tol);  // and the waiting line never comes
}

// A level with many opponents calls a kill every few seconds: "Enemy down"
// is said once and then rests for its cooldown, kills in between pass
// silently (not queued behind it), and the other lines keep their turns.
TEST(VoiceLines, EnemyDownRestsForItsCooldownWhileOtherLinesKeepTheirTurns) {
  VoiceRig rig;
  rig.replant(rig.p->enemy_dead_sound, 0.3);
  const float down = rig.level[rig.p->enemy_dead_sound];
  const double t0 = rig.now();
  const double rest = rig.p->enemy_down_cooldown;
  rig.send("enemy_death_sound");
  rig.run_until(t0 + 1.0);
  rig.send("enemy_death_sound");
  EXPECT_FALSE(rig.p->is_queued);
  rig.run_until(t0 + 2.0);
  rig.p->play_try_again();  // 0.5 s, not held back by the kill it did not say
  rig.run_until(t0 + rest - 1.0);
  rig.send("enemy_death_sound");
  rig.run_until(t0 + rest + 0.1);
  const double t1 = rig.now();
  rig.send("enemy_death_sound");
  rig.run_until(t1 + 0.5);
  EXPECT_NEAR(rig.mix.mean(t0 + 0.02, t0 + 0.28), down, tol);
  EXPECT_NEAR(rig.mix.peak(t0 + 0.35, t0 + 1.98), 0.0f, tol);
  EXPECT_NEAR(rig.mix.mean(t0 + 2.02, t0 + 2.48), rig.b, tol);
  EXPECT_NEAR(rig.mix.peak(t0 + 2.55, t1 - 0.02), 0.0f, tol);
  EXPECT_NEAR(rig.mix.mean(t1 + 0.02, t1 + 0.28), down, tol);
}

TEST(VoiceLines, LinePlaysAtOnceWhenNothingIsPlaying) {
  VoiceRig rig;
  const double t0 = rig.now();
  rig.p->play_open_fire();
  // 1.2 seconds is past the end of the first line, so the player finds nothing in progress.
  rig.run_until(t0 + 1.2);
  const double t1 = rig.now();
  rig.p->play_try_again();
  EXPECT_FALSE(rig.p->is_queued);
  rig.run_until(t1 + 0.4);
  EXPECT_NEAR(rig.mix.mean(t1 + 0.02, t1 + 0.4), rig.b, tol);
}

TEST(VoiceLines, DisablingDropsTheWaitingLineAndFreesItsPlace) {
  VoiceRig rig;
  const double t0 = rig.now();
  rig.p->play_open_fire();
  rig.run_until(t0 + 0.1);
  rig.p->play_try_again();
  rig.run_until(t0 + 0.2);
  rig.p->set_enabled(false);
  rig.run_until(t0 + 0.3);
  rig.p->set_enabled(true);
  rig.run_until(t0 + 1.5);
  EXPECT_NEAR(rig.mix.peak(t0 + 1.05, t0 + 1.5), 0.0f, tol);  // the waiting line never came
  EXPECT_TRUE(rig.p->is_queued);
  rig.p->play_open_fire();
  const double t1 = rig.now();
  rig.p->play_shoot_for_head();  // the dropped line holds no place: this one waits its turn
  rig.run_until(t1 + 1.4);
  EXPECT_NEAR(rig.mix.mean(t1 + 0.02, t1 + 0.98), rig.a, tol);
  EXPECT_NEAR(rig.mix.mean(t1 + 1.02, t1 + 1.38), rig.c, tol);
}

// The gate comes before all bookkeeping: a refused line neither becomes the current clip nor fills
// the queue, so nothing is spoken later.
TEST(VoiceLines, SilentAndNeverQueuedWhileEffectsAreOff) {
  VoiceRig rig;
  GameManager1::sound_volume = 0.0f;
  const double t0 = rig.now();
  rig.p->play_open_fire();
  rig.p->play_try_again();
  EXPECT_FALSE(rig.p->is_queued);
  EXPECT_TRUE(rig.p->current_clip.empty());
  rig.run_until(t0 + 2.0);
  EXPECT_TRUE(rig.mix.silent(t0, t0 + 2.0));
}

// Alternation, rate limit and picks ---------------------------------------------

// Which of `calls` calls, one per frame, were heard (clips shorter than a frame).
template <class F>
std::vector<int> heard_calls(PlayerRig& rig, int calls, F&& call, std::vector<float>* levels = nullptr) {
  // Calls are numbered from 1. Each takes two frames: one to listen in and one to keep it apart
  // from the next call. This works only with clips shorter than a frame, such as the 0.005 seconds
  // used below.
  std::vector<int> heard;
  for (int i = 1; i <= calls; ++i) {
    const double t0 = rig.now();
    call();
    rig.frame();
    if (rig.mix.peak(t0, rig.now()) > 1e-6f) {
      heard.push_back(i);
      if (levels) levels->push_back(rig.mix.mean(t0, rig.now()));
    }
    rig.frame();
  }
  return heard;
}

TEST(EventSounds, PlayerHitIsHeardOnCallsOneAndSevenOfTwelve) {
  PlayerRig rig(1.0f, 0.005);
  // One call in six is heard: the first, then five silent ones, then the seventh.
  EXPECT_EQ(heard_calls(rig, 12, [&] { rig.p->player_hit(); }), (std::vector<int>{1, 7}));
  // The count carries on between the two runs. Twelve calls are two full rounds, so the thirteenth
  // opens a new one.
  EXPECT_EQ(heard_calls(rig, 1, [&] { rig.p->player_hit(); }), (std::vector<int>{1}));  // call 13
}

TEST(EventSounds, FireSoundIsHeardOnEverySecondCallAtAScaleUpToAHalf) {
  PlayerRig rig(1.0f, 0.005);
  std::vector<float> levels;
  // Calls come in pairs and the second of each is the one heard.
  EXPECT_EQ(heard_calls(rig, 4, [&] { rig.p->play_fire_sound(); }, &levels), (std::vector<int>{2, 4}));
  // A 0.005 s clip covers 0.3 of a frame's sound.
  const float full = rig.level[rig.p->fire_sound] * 0.3f;
  for (float m : levels) {
    // The scale varies between 0.01 and 0.5, so the test checks a range and not one level.
    EXPECT_GE(m, full * 0.01f - tol);
    EXPECT_LE(m, full * 0.5f + tol);
  }
}

// The first call of each kind moves its count to 1. Ten more of each at volume 0 must leave both
// at 1, so a muted stretch does not shift the pattern.
TEST(EventSounds, GatedCallsLeaveTheAlternationAndTheRateLimitWhereTheyWere) {
  PlayerRig rig(1.0f, 0.005);
  rig.p->player_hit();  // heard; the next five are not
  rig.p->play_fire_sound();  // the first of a pair: silent
  GameManager1::sound_volume = 0.0f;
  for (int i = 0; i < 10; ++i) {
    rig.p->player_hit();
    rig.p->play_fire_sound();
  }
  EXPECT_EQ(rig.p->counter, 1);
  EXPECT_EQ(rig.p->temp, 1);
  GameManager1::sound_volume = 1.0f;
  // Lets the earlier bullet-hit sound die away, or it would be taken for the fire sound.
  rig.frames(2);
  // The pair begun before the mute is still open, so this call is its second half and is heard at
  // once.
  EXPECT_EQ(heard_calls(rig, 1, [&] { rig.p->play_fire_sound(); }), (std::vector<int>{1}));
}

TEST(EventSounds, KeyboardSoundNeverDrawsTheLastClip) {
  {
    PlayerRig rig(1.0f, 0.005);
    rig.engine().random().seed(7);
    rig.p->keyboard_sound.resize(2);
    std::vector<float> levels;
    EXPECT_EQ(heard_calls(rig, 30, [&] { rig.p->keyboard_sound_play(); }, &levels).size(), 30u);
    for (float m : levels) EXPECT_NEAR(m, rig.level[rig.p->keyboard_sound[0]] * 0.3f, tol);
  }
  {
    PlayerRig rig(1.0f, 0.005);
    rig.engine().random().seed(7);
    ASSERT_EQ(rig.p->keyboard_sound.size(), 3u);
    std::vector<float> levels;
    heard_calls(rig, 60, [&] { rig.p->keyboard_sound_play(); }, &levels);
    int first = 0, second = 0;
    for (float m : levels) {
      first += std::abs(m - rig.level[rig.p->keyboard_sound[0]] * 0.3f) < tol;
      second += std::abs(m - rig.level[rig.p->keyboard_sound[1]] * 0.3f) < tol;
    }
    EXPECT_EQ(first + second, 60);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
  }
  {
    PlayerRig rig(1.0f, 0.005);
    rig.p->keyboard_sound.resize(1);  // too short a list: nothing to draw from
    EXPECT_TRUE(heard_calls(rig, 5, [&] { rig.p->keyboard_sound_play(); }).empty());
  }
}

TEST(EventSounds, RandomListsPlayOneOfTheirClipsAtTheVoiceScale) {
  struct Case {
    void (Isp::*op)();
    std::vector<std::string> Isp::*list;
  };
  const Case cases[] = {{&Isp::play_wave_sound, &Isp::wave_sounds},
                        {&Isp::play_you_spotted, &Isp::you_are_spotted},
                        {&Isp::play_golden_shot, &Isp::golden_bullet}};
  for (const Case& c : cases) {
    PlayerRig rig;
    for (int i = 0; i < 6; ++i) {
      const float m = rig.heard_next_frame([&] { (rig.p->*c.op)(); });
      bool known = false;
      for (const std::string& clip : rig.p->*c.list) known |= std::abs(m - rig.level[clip] * rig.p->generic_vol) < tol;
      EXPECT_TRUE(known) << m;
      rig.settle();
    }
    GameManager1::sound_volume = 0.0f;
    EXPECT_NEAR(rig.heard_next_frame([&] { (rig.p->*c.op)(); }), 0.0f, tol);
  }
}

TEST(EventSounds, GoldenShotOnlyWhenTheSourceIsSilent) {
  PlayerRig rig;
  rig.replant(rig.p->hitSound, 0.5);
  rig.p->play_hit();
  rig.frames(3);
  const float hit = rig.level[rig.p->hitSound];
  // The hit clip lasts half a second and is still sounding. Had the golden shot played too, the
  // level would be higher than the hit alone.
  EXPECT_NEAR(rig.heard_next_frame([&] { rig.p->play_golden_shot(); }), hit, tol);
  // By now the hit has ended, so the same call is heard.
  rig.seconds(0.6);
  EXPECT_GT(rig.heard_next_frame([&] { rig.p->play_golden_shot(); }), tol);
}

TEST(EventSounds, PlayerWithoutASourceIsSilentAndLogsNoError) {
  SoundRig rig;
  GameManager1::sound_volume = 1.0f;
  test::LogCapture log;
  GameObject* o = rig.engine().create("Sounds");
  // Adds the component by itself instead of using the factory, which is what leaves it without a
  // source.
  auto* p = o->add<interactive_sound_player>();
  p->hitSound = "sounds/bullet_hit.ogg";
  p->open_fire = "sounds/voice_open_fire.ogg";
  p->mans_left = p->wave_sounds = p->you_are_spotted = p->golden_bullet = {"sounds/voice_go.ogg"};
  p->keyboard_sound = {"sounds/keyboard_1.wav", "sounds/keyboard_2.wav"};
  rig.frames(1);
  EXPECT_EQ(p->audio_player.get(), nullptr);
  for (std::string_view name : {"play_hit", "play_open_fire", "play_try_again", "player_hit", "play_fire_sound",
                                "play_fire_sound", "keyboard_sound_play", "play_golden_shot", "play_PickUpItem_Sound"})
    rig.engine().send_by_name(o, name);
  rig.seconds(0.5);
  EXPECT_TRUE(rig.mix.silent(0.0, rig.now()));
  EXPECT_EQ(log.errors(), 0);
}

TEST(EventSounds, ListsTooShortForTheirPicksAreReportedWhenThePlayerStarts) {
  SoundRig rig;
  test::LogCapture log;
  GameObject* o = rig.engine().create("Sounds");
  o->add<AudioSource>();
  auto* p = o->add<interactive_sound_player>();
  // One clip is enough for this list but not for the keyboard list, whose pick leaves out the last
  // entry and so needs two. The other three lists are left empty.
  p->wave_sounds = {"sounds/voice_another_wave.ogg"};
  p->keyboard_sound = {"sounds/keyboard_1.wav"};
  rig.frames(1);
  for (const char* list : {"mans_left", "you_are_spotted", "golden_bullet", "keyboard_sound"})
    EXPECT_TRUE(log.contains(list)) << list;
  EXPECT_FALSE(log.contains("wave_sounds"));
}

// Chatter ---------------------------------------------------------------------------

struct ChatterRig : PlayerRig {
  GameObject* soldier = nullptr;
  // Clips of 0.3 seconds are longer than the 0.2 second window of line_at and much shorter than
  // the gap between two lines. The tagged soldier is what keeps the chatter going.
  ChatterRig() : PlayerRig(1.0f, 0.3) {
    soldier = engine().create("Soldier");
    soldier->set_tag("enemy_soldier");
  }
  /// The mans_left line heard at [t, t + 0.2), or -1 for silence, -2 for anything else.
  int line_at(double t) const {
    // Compares with the full planted level, because chatter is played without the voice scale.
    const float m = mix.mean(t, t + 0.2);
    if (std::abs(m) < tol) return -1;
    for (std::size_t i = 0; i < p->mans_left.size(); ++i)
      if (std::abs(m - level.at(p->mans_left[i])) < tol) return static_cast<int>(i);
    return -2;
  }
};

TEST(Chatter, RepeatsARadioLineEveryThreeSecondsWhileSoldiersRemainThenEndsWithEveryRoutine) {
  ChatterRig rig;
  const double t0 = rig.now();
  rig.p->start_random_sounds();
  // A second chain would put two lines into the same moment, which line_at would not accept as a
  // single one.
  rig.p->start_random_sounds();  // once per component
  EXPECT_TRUE(rig.p->Iamstarted);
  rig.seconds(6.5);
  // The first line comes after the first three-second wait, not at the call.
  EXPECT_TRUE(rig.mix.silent(t0, t0 + 2.95));
  EXPECT_GE(rig.line_at(t0 + 3.05), 0);  // one line, not two on top of each other
  EXPECT_TRUE(rig.mix.silent(t0 + 3.4, t0 + 5.95));
  EXPECT_GE(rig.line_at(t0 + 6.05), 0);

  // The soldiers are gone: the next step ends the chain and every routine of
  // the player, a waiting voice line included.
  rig.engine().destroy(rig.soldier);
  // The chatter rig's clips are too short for this. The line must still be sounding when the next
  // one is asked for, so that one has to wait.
  rig.replant(rig.p->open_fire, 1.0);
  while (rig.now() < t0 + 8.6) rig.frame();
  rig.p->play_open_fire();
  rig.frame();
  rig.p->play_try_again();  // waits until about 9.6
  EXPECT_TRUE(rig.p->is_queued);
  rig.seconds(4.0);
  // The step at about 9 seconds stops every routine of the player, so the voice line due at about
  // 9.6 is lost with the chain.
  EXPECT_EQ(rig.engine().routine_count(), 0u);
  EXPECT_TRUE(rig.mix.silent(t0 + 9.7, rig.now()));
  // The routine that would have cleared the mark was stopped, so the queue stays marked, just as
  // after disabling.
  EXPECT_TRUE(rig.p->is_queued);
  // The started flag is never taken back, so the chatter cannot be revived on the same component.
  rig.p->start_random_sounds();  // already started once: nothing
  EXPECT_EQ(rig.engine().routine_count(), 0u);
}

TEST(Chatter, EndsWhenTheEffectsAreOffAtItsStep) {
  ChatterRig rig;
  const double t0 = rig.now();
  rig.p->start_random_sounds();
  rig.seconds(1.0);
  // The effects are off from 1.0 to 4.0 seconds, which covers the step at 3.0. That step ends the
  // chain instead of skipping one line.
  GameManager1::sound_volume = 0.0f;
  rig.seconds(3.0);
  GameManager1::sound_volume = 1.0f;
  // Runs on past 6.0, where the next line would have come if the chain were still alive.
  rig.seconds(4.0);
  EXPECT_TRUE(rig.mix.silent(t0, rig.now()));
  EXPECT_EQ(rig.engine().routine_count(), 0u);
}

}  // namespace
}  // namespace rf
