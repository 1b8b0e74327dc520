// The race outcome heard through the mix: the win and fail stings, the
// voice line after them, and what becomes of the level's music.
#include <gtest/gtest.h>

#include "audio/audiopausecsharp.h"
#include "audio/ingame_music.h"
#include "audio/interactive_sound_player.h"
#include "audio/sound_test_support.h"
#include "race/GameManager.h"

namespace rf {
namespace {

using sound_test::SoundRig;

constexpr float tol = 2e-4f;

// A win: the music goes to 0 for the rest of the scene, the win sting and
// then "Mission accomplished" are heard. A loss: the music plays on under
// the fail sting and then the losing line. With the effects off, neither.
TEST(LevelEnd, TheOutcomeSoundsOverTheMusicAndAWinLeavesTheMusicAtZero) {
  struct Case {
    const char* name;
    bool win;
    float effects;
    bool music_silenced;
  };
  const Case cases[] = {{"won", true, 1.0f, true}, {"lost", false, 1.0f, false}, {"won with effects off", true, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig rig;
    ingame_music::is_alarm = false;
    rig.store_volumes(c.effects, 0.6f);
    rig.plant("sounds/music_race.ogg", 30.0, 0.1f);
    GameObject* hud = rig.engine().create("InGameGUI");
    hud->set_tag("ingamegui");
    auto* gm = hud->add<GameManager>();
    GameObject* music = rig.engine().create("LevelMusic");
    music->set_tag("ingame_music");
    auto* src = music->add<AudioSource>();
    src->clip = "sounds/music_race.ogg";
    src->loop = true;
    music->add<audiopausecsharp>()->isMusic = true;
    music->add<ingame_music>()->clip1 = "sounds/music_race.ogg";
    GameObject* fx = rig.engine().create("InteractiveSound");
    add_interactive_sounds(*fx);
    auto* p = fx->get<interactive_sound_player>();
    const float sting = c.win ? 0.2f : 0.3f, line = c.win ? 0.01f : 0.02f;
    rig.plant(c.win ? p->win_sting : p->fail_sting, 0.5, sting);
    rig.plant(c.win ? p->mission_accomplished : p->looser, 0.3, line);
    GameManager1::sound_volume = c.effects;
    rig.seconds(0.5);
    EXPECT_NEAR(rig.mix.mean(0.2, 0.5), 0.06f, tol);  // the music at 0.6

    const double end = rig.now();
    if (c.win)
      rig.engine().send(hud, msg::player_won);
    else
      gm->player_dead();
    rig.seconds(5.0);
    EXPECT_TRUE(gm->is_game_ended());
    const float expected = c.music_silenced ? 0.0f : 0.06f;
    // The sting, then the line once the sting is over.
    const float heard = c.effects > 0.0f ? c.effects : 0.0f;
    EXPECT_NEAR(rig.mix.mean(end + 0.05, end + 0.45), expected + heard * sting, tol);
    EXPECT_NEAR(rig.mix.mean(end + 0.55, end + 0.75), expected + heard * line * p->generic_vol, tol);
    EXPECT_NEAR(src->volume, expected / 0.1f, 1e-4f);
    EXPECT_NEAR(rig.mix.mean(end + 1.0, rig.now()), expected, tol);
  }
}

}  // namespace
}  // namespace rf
