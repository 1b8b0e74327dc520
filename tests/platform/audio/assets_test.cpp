// The generated sound files as the game will load them: every clip the game
// uses is there and decodes to real sound, and the loops come round without
// a seam.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "audio_test_util.h"

namespace rf::audio {
namespace {

// Built from the source folder fixed at compile time, so the tests find the sounds whatever folder
// they are started from.
const std::filesystem::path dir = std::filesystem::path(RF_SOURCE_DIR) / "assets/sounds";

TEST(SoundAssets, EveryClipTheGameNeedsDecodesToAudibleSound) {
  // Only these names are checked; a further file in the folder does no harm. A clip that the game
  // starts to use has to be added here to be covered.
  const std::set<std::string> needed = {
      // race voice lines and countdown
      "voice_three.ogg", "voice_two.ogg", "voice_one.ogg", "voice_go.ogg", "voice_checkpoint.ogg",
      "voice_mission_accomplished.ogg", "voice_objective_complete.ogg", "voice_you_lose.ogg", "voice_head_shot.ogg",
      "voice_golden_shot.ogg", "voice_perfect_hit.ogg", "voice_try_again.ogg", "voice_try_some_other_time.ogg",
      "voice_not_fit_for_job.ogg", "voice_not_good_enough.ogg",
      // opponent radio chatter
      "voice_watch_out.ogg", "voice_enemy_ahead.ogg", "voice_take_him_down.ogg", "voice_target_destroyed.ogg",
      "voice_nice_shot.ogg", "voice_he_is_getting_away.ogg", "voice_faster.ogg", "voice_come_on.ogg",
      "voice_stay_on_him.ogg", "voice_cover_me.ogg", "voice_on_our_tail.ogg", "voice_move_move_move.ogg",
      "voice_request_air_support.ogg", "voice_under_heavy_fire.ogg", "voice_boss_caught.ogg",
      "voice_another_wave.ogg", "voice_more_incoming.ogg", "voice_you_are_spotted.ogg", "voice_they_see_you.ogg",
      "voice_open_fire.ogg", "voice_shoot_for_head.ogg", "voice_enemy_down.ogg",
      // effects
      "gunfire_1.ogg", "gunfire_2.ogg", "gunfire_burst.ogg", "bullet_hit.ogg", "enemy_hit.ogg", "metal_hit.ogg",
      "ricochet.ogg", "wood_hit.ogg", "player_blast_hit.ogg", "explosion.ogg", "barrel_blast.ogg",
      "building_blast.ogg", "engine_loop.ogg", "skid_loop.ogg", "nitro_burst.ogg", "landing_thump.ogg",
      "crash.ogg", "checkpoint_chime.ogg", "airtime_tick.wav", "coin.ogg", "pickup_item.ogg",
      "countdown_beep.ogg", "countdown_go.ogg", "win_jingle.ogg", "fail_sting.ogg",
      // interface
      "button_click.wav", "back_click.wav", "start.ogg", "career.ogg", "whoosh.ogg", "keyboard_1.wav",
      "keyboard_2.wav", "keyboard_3.wav",
      // music
      "music_menu.ogg", "music_race.ogg", "music_race_alarm.ogg"};
  // Names are compared with the folder's own listing, so a difference in upper and lower case
  // fails even on a file system that would open the file anyway.
  std::set<std::string> present;
  for (const auto& e : std::filesystem::directory_iterator(dir)) present.insert(e.path().filename().string());
  for (const std::string& name : needed) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(present.count(name));
    ClipRef clip = load_clip_file((dir / name).string());
    ASSERT_TRUE(clip);
    // Peak and average level catch different faults: a silent file fails both, while one click in
    // a long silence can pass the peak and still fail the average.
    EXPECT_GT(peak(*clip), 0.2f);
    EXPECT_GT(rms(*clip), 0.01f);
    EXPECT_LE(peak(*clip), 1.0f);
    // True only when the name begins with voice_, as the search may match at position 0 alone.
    if (name.rfind("voice_", 0) == 0) {
      EXPECT_GT(clip->length_seconds(), 0.4) << "speech, not a blip";
    }
  }
}

// A looping file and the shortest and longest length, in seconds, that it may have.
struct Loop {
  const char* file;
  double min_s, max_s;
};

class LoopAsset : public ::testing::TestWithParam<Loop> {};

TEST_P(LoopAsset, ComesRoundWithoutASeam) {
  ClipRef clip = load_clip_file((dir / GetParam().file).string());
  ASSERT_TRUE(clip);
  EXPECT_GE(clip->length_seconds(), GetParam().min_s);
  EXPECT_LE(clip->length_seconds(), GetParam().max_s);
  // Samples are interleaved in pairs, so channel c of frame i is at 2 * i + c. The loop below
  // relies on clips having two channels once loaded.
  const auto& s = clip->samples;
  const std::size_t n = clip->frames();
  for (int c = 0; c < 2; ++c) {
    // Finds the largest jump between neighbouring frames inside the clip. It serves as the limit
    // for the wrap, so a rough engine sound is allowed a bigger step than smooth music.
    float inner = 0.0f;
    for (std::size_t i = 1; i < n; ++i) inner = std::max(inner, std::abs(s[2 * i + c] - s[2 * (i - 1) + c]));
    // The jump a listener meets when the last frame is followed by the first. With 4 frames and
    // channel 1 it compares sample 1 with sample 7.
    float wrap = std::abs(s[c] - s[2 * (n - 1) + c]);
    EXPECT_LE(wrap, inner) << "channel " << c << ": the step at the wrap is larger than any inside";
  }
  // The level carries on across the wrap: no fade-in or fade-out at the ends.
  float end = rms(*clip, clip->length_seconds() - 0.05, clip->length_seconds());
  float start = rms(*clip, 0.0, 0.05);
  // Dividing the smaller by the larger treats a fade at either end alike: levels of 0.1 and 0.2
  // give 0.5 and pass, 0.05 and 0.2 give 0.25 and fail.
  EXPECT_GT(std::min(start, end) / std::max(start, end), 0.4f) << "start " << start << " end " << end;
}

INSTANTIATE_TEST_SUITE_P(Files, LoopAsset,
                         ::testing::Values(Loop{"music_menu.ogg", 20, 40}, Loop{"music_race.ogg", 20, 40},
                                           Loop{"music_race_alarm.ogg", 20, 40}, Loop{"engine_loop.ogg", 0.5, 4},
                                           Loop{"skid_loop.ogg", 0.5, 4}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           // Test names may hold only letters, digits and underscores, so the name
                           // is cut at the dot: music_menu.ogg becomes music_menu.
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace rf::audio
