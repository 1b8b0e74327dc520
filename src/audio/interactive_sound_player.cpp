#include "audio/interactive_sound_player.h"

#include <algorithm>
#include <cmath>

#include "persistence/GameManager1.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace rf {
namespace {

// Length of a clip by path, seconds (0 without an audio system or a usable file).
float clip_seconds(const Engine& engine, const std::string& path) {
  audio::AudioSystem* sys = engine.audio();
  if (!sys || path.empty()) return 0.0f;
  audio::ClipRef c = sys->clips().load(path);
  return c ? static_cast<float>(c->length_seconds()) : 0.0f;
}

}  // namespace

bool interactive_sound_player::effects_on() { return GameManager1::sound_volume > 0.0f; }

void interactive_sound_player::on_created() {
  object().set_tag(tags::interactive_sound);
  audio_player = object().get<AudioSource>();
}

void interactive_sound_player::on_started() {
  main_menu_music = engine().find_with_tag(tags::ingame_music);
  if (!audio_player) audio_player = object().get<AudioSource>();
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {"mans_left", &mans_left}, {"wave_sounds", &wave_sounds}, {"you_are_spotted", &you_are_spotted},
      {"golden_bullet", &golden_bullet}};
  for (const auto& [name, list] : lists)
    if (list->empty()) log::problem(std::string("interactive_sound_player: '") + name + "' has no clip");
  if (keyboard_sound.size() < 2) log::problem("interactive_sound_player: 'keyboard_sound' needs at least two clips");
  follow_effects_volume();
}

void interactive_sound_player::update() { follow_effects_volume(); }

// The source keeps the effects level while it is above 0. At 0 the gate
// silences all but three sounds, and those keep the last level heard.
void interactive_sound_player::follow_effects_volume() {
  AudioSource* s = audio_player.get();
  // Levels above 1 are capped, so a stored 1.3 gives 1.0. The comparison below skips set_volume
  // when the source already has that level.
  const float v = std::fmin(GameManager1::sound_volume, 1.0f);
  if (s && v > 0.0f && s->volume != v) s->set_volume(v);
}

void interactive_sound_player::one_shot(const std::string& clip, float scale) {
  AudioSource* s = audio_player.get();
  if (!s || clip.empty()) return;
  // Repeated here so that a sound requested after a volume change but before the next update
  // already plays at the new level.
  follow_effects_volume();
  s->play_one_shot(clip, scale);
}

void interactive_sound_player::gated(const std::string& clip) {
  if (effects_on()) one_shot(clip, 1.0f);
}

const std::string& interactive_sound_player::pick(const std::vector<std::string>& list, std::size_t usable) {
  static const std::string none;
  if (usable == 0 || usable > list.size()) return none;
  return list[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(usable) - 1))];
}

void interactive_sound_player::play_CheckPoint() {
  if (!effects_on()) return;
  one_shot(checkPointSound, 1.0f);
  generic_player(checkPointVoice);
}

void interactive_sound_player::play_mission_accomplished() {
  if (!effects_on()) return;
  if (GameObject* music = main_menu_music.get())
    if (auto* s = music->get<AudioSource>()) s->set_volume(0.0f);
  sting_then_line(win_sting, mission_accomplished);
}

void interactive_sound_player::play_generic_mission_fail() {
  if (!effects_on()) return;
  sting_then_line(fail_sting, looser);
}

// The race's outcome comes before anything still waiting to be said; its
// sting holds the queue like a line for its opening phrase (at most
// `sting_lead`), so the line is heard over the sting's tail rather than
// under its first notes.
void interactive_sound_player::sting_then_line(const std::string& sting, const std::string& line) {
  if (sting.empty()) return generic_player(line);
  stop_routine("queued_line");
  AudioSource* s = audio_player.get();
  // A line being spoken finishes before the outcome's line starts.
  const float speaking = !current_clip.empty() && s && s->is_playing() ? clip_seconds(engine(), current_clip) : 0.0f;
  say_now(sting, 1.0f);
  is_queued = false;
  if (line.empty()) return;
  is_queued = true;
  queued_clip = line;
  queued_scale = generic_vol;
  start_routine("queued_line", queued_line(std::max(std::min(clip_seconds(engine(), sting), sting_lead), speaking)));
}

bool interactive_sound_player::is_queued_now() const { return is_queued && routine_running("queued_line"); }

void interactive_sound_player::enemy_death_sound() {
  if (!effects_on() || enemy_dead_sound.empty()) return;
  const double now = engine().time().game;
  if (enemy_down_said && now - enemy_down_at < enemy_down_cooldown) return;
  enemy_down_said = true;
  enemy_down_at = now;
  speak(enemy_dead_sound, 1.0f, true);
}

void interactive_sound_player::play_wave_sound() { generic_player(pick(wave_sounds, wave_sounds.size())); }

void interactive_sound_player::play_you_spotted() { generic_player(pick(you_are_spotted, you_are_spotted.size())); }

void interactive_sound_player::play_golden_shot() {
  if (!effects_on()) return;
  AudioSource* s = audio_player.get();
  if (s && !s->is_playing()) generic_player(pick(golden_bullet, golden_bullet.size()));
}

void interactive_sound_player::keyboard_sound_play() {
  if (!effects_on() || keyboard_sound.size() < 2) return;
  one_shot(pick(keyboard_sound, keyboard_sound.size() - 1), 1.0f);
}

void interactive_sound_player::play_fire_sound() {
  if (!effects_on()) return;
  const float scale = engine().random().range(0.01f, 0.5f);
  if (temp == 0) {
    temp = 1;
  } else {
    one_shot(fire_sound, scale);
    temp = 0;
  }
}

void interactive_sound_player::player_hit() {
  if (!effects_on()) return;
  // Call 1 plays and sets agin, calls 2 to 5 only count, and call 6 clears both fields, so call 7
  // plays again. Hits while the effects are off are not counted.
  ++counter;
  if (!agin) {
    one_shot(player_bullet_hit, 1.0f);
    agin = true;
  }
  if (counter >= 6) {
    agin = false;
    counter = 0;
  }
}

// Voice lines --------------------------------------------------------------

void interactive_sound_player::speak(const std::string& clip, float scale, bool gated) {
  if (clip.empty() || (gated && !effects_on())) return;
  AudioSource* s = audio_player.get();
  if (!current_clip.empty() && s && s->is_playing()) {
    // One line waits at a time. One that finds the place taken would be
    // spoken over the line in progress; it takes the place instead, as the
    // newer news (the win's line over a kill called a moment before). A wait
    // that was cancelled (the component disabled, the chatter's stop) holds
    // the place no longer.
    if (is_queued_now()) {
      queued_clip = clip;
      queued_scale = scale;
      return;
    }
    is_queued = true;
    queued_clip = clip;
    queued_scale = scale;
    // The wait is the whole length of the line in progress, counted from
    // this request: a line that is nearly over still holds the next one
    // back for its full length.
    start_routine("queued_line", queued_line(clip_seconds(engine(), current_clip)));
    return;
  }
  say_now(clip, scale);
}

void interactive_sound_player::say_now(const std::string& clip, float scale) {
  current_clip = clip;
  one_shot(clip, scale);
}

// The line in progress is heard in real time whatever the time scale, so
// the wait is real time too: the win's slow motion must not hold the next
// line back, nor a lost race's standstill keep it for ever.
Routine interactive_sound_player::queued_line(float wait_seconds) {
  co_await wait_real(wait_seconds);
  is_queued = false;
  say_now(queued_clip, queued_scale);
}

// Chatter ------------------------------------------------------------------

void interactive_sound_player::start_random_sounds() {
  // Keeps repeated start messages from beginning a second chatter loop beside the first.
  if (Iamstarted) return;
  Iamstarted = true;
  start_routine("chatter", chatter());
}

Routine interactive_sound_player::chatter() {
  // The wait comes first, so nothing is spoken until 3 s after the start.
  co_await wait_game(3.0f);
  play_mans_left();
}

void interactive_sound_player::play_mans_left() {
  if (!effects_on()) return;
  if (!engine().find_with_tag(tags::enemy_soldier)) {
    // Also drops a waiting voice line; is_queued stays set, but the place is free.
    stop_all_routines();
    return;
  }
  one_shot(pick(mans_left, mans_left.size()), 1.0f);
  start_routine("chatter", chatter());
}

// The game's set -------------------------------------------------------------

void add_interactive_sounds(GameObject& obj) {
  auto* src = obj.add<AudioSource>();
  src->loop = false;
  auto* p = obj.add<interactive_sound_player>();
  const auto s = [](const char* file) { return std::string("sounds/") + file; };
  p->checkPointSound = s("checkpoint_chime.ogg");
  p->updateSound = s("airtime_tick.wav");
  p->explodesound = s("explosion.ogg");
  p->hitSound = s("bullet_hit.ogg");
  p->fireSound = s("gunfire_1.ogg");
  p->barrel_blast = s("barrel_blast.ogg");
  p->looser = s("voice_you_lose.ogg");
  p->head_shot = s("voice_head_shot.ogg");
  p->random_military_sound = s("voice_move_move_move.ogg");
  p->request_air_support = s("voice_request_air_support.ogg");
  p->under_heavy_fire = s("voice_under_heavy_fire.ogg");
  p->building_blast = s("building_blast.ogg");
  p->wood_hit = s("wood_hit.ogg");
  p->enemy_dead_sound = s("voice_enemy_down.ogg");
  p->player_blast_hit = s("player_blast_hit.ogg");
  p->enemy_hit_sound = s("enemy_hit.ogg");
  p->pickupItem = s("pickup_item.ogg");
  p->Bossaught = s("voice_boss_caught.ogg");
  p->ObjectiveComplete = s("voice_objective_complete.ogg");
  p->fire_sound = s("gunfire_burst.ogg");
  p->player_bullet_hit = s("metal_hit.ogg");
  p->open_fire = s("voice_open_fire.ogg");
  p->you_not_forjob = s("voice_not_fit_for_job.ogg");
  p->you_are_notgood = s("voice_not_good_enough.ogg");
  p->shoot_for_head = s("voice_shoot_for_head.ogg");
  p->try_again = s("voice_try_again.ogg");
  p->try_some_time = s("voice_try_some_other_time.ogg");
  p->wave_sounds = {s("voice_another_wave.ogg"), s("voice_more_incoming.ogg")};
  p->you_are_spotted = {s("voice_you_are_spotted.ogg"), s("voice_they_see_you.ogg")};
  p->golden_bullet = {s("voice_golden_shot.ogg"), s("voice_perfect_hit.ogg"), s("voice_nice_shot.ogg")};
  // keyboard_sound_play never draws the last entry.
  p->keyboard_sound = {s("keyboard_1.wav"), s("keyboard_2.wav"), s("keyboard_3.wav")};
  p->checkPointVoice = s("voice_checkpoint.ogg");
  p->win_sting = s("win_jingle.ogg");
  p->mission_accomplished = s("voice_mission_accomplished.ogg");
  p->fail_sting = s("fail_sting.ogg");
  p->mans_left = {s("voice_watch_out.ogg"),      s("voice_enemy_ahead.ogg"), s("voice_take_him_down.ogg"),
                  s("voice_he_is_getting_away.ogg"), s("voice_faster.ogg"),      s("voice_come_on.ogg"),
                  s("voice_stay_on_him.ogg"),    s("voice_cover_me.ogg"),    s("voice_on_our_tail.ogg"),
                  s("voice_target_destroyed.ogg")};
}

}  // namespace rf
