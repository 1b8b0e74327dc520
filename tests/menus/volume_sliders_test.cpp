// The settings sliders for the music and the effects, heard in the mix.
#include <gtest/gtest.h>

#include "audio/audiopausecsharp.h"
#include "audio/sound_test_support.h"
#include "menus/music_senstivity_value.h"
#include "menus/sound_senstivity_value.h"
#include "platform/ui/selectable.h"

namespace rf {
namespace {

using sound_test::SoundRig;

constexpr float tol = 2e-4f;

// A source that follows a stored volume, playing a long planted clip.
AudioSource* followed_source(SoundRig& rig, const std::string& name, bool music, const std::string& clip) {
  GameObject* o = rig.engine().create(name);
  auto* s = o->add<AudioSource>();
  s->clip = clip;
  s->loop = true;
  o->add<audiopausecsharp>()->isMusic = music;
  return s;
}

// The settings sliders change what is playing while they move: the music
// and the effects sources of the scene follow at once, each only its own
// slider, down to silence at 0.
TEST(VolumeSliders, WhatIsPlayingFollowsEachSliderAsItMoves) {
  for (bool music_slider : {true, false}) {
    SCOPED_TRACE(music_slider ? "music slider" : "effects slider");
    SoundRig rig;
    rig.store_volumes(0.5f, 0.5f);
    rig.plant("fx.wav", 10.0, 0.1f);
    rig.plant("music.wav", 10.0, 0.2f);
    AudioSource* fx = followed_source(rig, "Fx", false, "fx.wav");
    AudioSource* mu = followed_source(rig, "Music", true, "music.wav");
    GameObject* o = rig.engine().create("VolumeSlider");
    auto* slider = o->add<ui::Slider>();
    SliderSetting* setting = music_slider ? static_cast<SliderSetting*>(o->add<music_senstivity_value>())
                                           : static_cast<SliderSetting*>(o->add<sound_senstivity_value>());
    setting->bind_slider(slider);
    rig.frames(1);
    fx->play();
    mu->play();
    rig.frames(2);
    EXPECT_NEAR(rig.last_frames_mean(), 0.1f * 0.5f + 0.2f * 0.5f, tol);
    for (float v : {0.8f, 0.2f, 0.0f}) {
      SCOPED_TRACE(v);
      slider->set_value(v);
      rig.frames(2);  // the mixer glides to a new volume within a frame
      const float fx_level = music_slider ? 0.5f : v, music_level = music_slider ? v : 0.5f;
      EXPECT_NEAR(rig.last_frames_mean(), 0.1f * fx_level + 0.2f * music_level, tol);
    }
  }
}

}  // namespace
}  // namespace rf
