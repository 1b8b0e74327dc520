// The race's event sounds and voice lines, played through one audio source
// on the object tagged "interactive_sound". Other components send it the
// operation names as named messages ("play_hit", "play_CheckPoint", ...).
// Everything but the pick-up, boss and objective sounds stays silent while
// the effects volume (GameManager1::sound_volume) is 0 or less; above 0 the
// source plays at that volume, so the effects slider sets its level. The
// source has no volume component: a muted source would silence the three
// sounds that are meant to be heard with the effects off. Every spoken line
// goes through a one-place queue, so the race's narration never talks over
// itself: a line waits for the one being spoken, and a line that finds the
// place taken takes it from the one waiting there; "Enemy down" rests for a
// cooldown after it is said. The checkpoint, the win and the loss each have a
// sound and a line. A chatter routine repeats a radio line every 3 s of game
// time while objects tagged "enemy_soldier" remain.
// Answers: every operation below (see the message table).
#pragma once

#include <string>
#include <vector>

#include "audio/sound_messages.h"
#include "platform/core/engine.h"

namespace rf {

class AudioSource;

class interactive_sound_player : public Component {
 public:
  void on_created() override;
  void on_started() override;
  void update() override;

  // Single clips at scale 1, gated.
  /// The chime, and the spoken "Checkpoint" through the queue.
  void play_CheckPoint();
  void play_update() { gated(updateSound); }
  void play_explode() { gated(explodesound); }
  void play_hit() { gated(hitSound); }
  void play_fire() { gated(fireSound); }
  void barrel_shot_sound() { gated(barrel_blast); }
  // Spoken: through the queue, at scale 1.
  void play_looser() { speak(looser, 1.0f, true); }
  void play_head_shot() { speak(head_shot, 1.0f, true); }
  void play_random_military_sound() { speak(random_military_sound, 1.0f, true); }
  void play_request_air_support() { speak(request_air_support, 1.0f, true); }
  void play_under_heavyfire() { speak(under_heavy_fire, 1.0f, true); }
  void building_blast_sound() { gated(building_blast); }
  void wood_hit_sound() { gated(wood_hit); }
  /// Spoken through the queue at most once per `enemy_down_cooldown`.
  void enemy_death_sound();
  void play_blast_shot() { gated(player_blast_hit); }
  void play_enemy_hit_sound() { gated(enemy_hit_sound); }
  // Heard whatever the effects volume.
  void play_PickUpItem_Sound() { one_shot(pickupItem, 1.0f); }
  void OnBossCaught() { speak(Bossaught, 1.0f, false); }
  void ObjectiveCompleteSound() { speak(ObjectiveComplete, 1.0f, false); }
  /// Gated: the level music's source goes to volume 0 and stays there, the
  /// win sting plays and "Mission accomplished" is spoken.
  void play_mission_accomplished();
  /// Gated: the fail sting, and the losing line spoken.
  void play_generic_mission_fail();
  // Random picks.
  void play_wave_sound();
  void play_you_spotted();
  /// Only when the source is silent.
  void play_golden_shot();
  /// Any entry of `keyboard_sound` but the last.
  void keyboard_sound_play();
  /// Every second call plays, at a random scale from 0.01 to 0.5.
  void play_fire_sound();
  /// Calls 1, 7, 13, ... play.
  void player_hit();
  // Voice lines.
  void play_open_fire() { generic_player(open_fire); }
  void play_youare_notforjob() { generic_player(you_not_forjob); }
  void play_youare_notgood() { generic_player(you_are_notgood); }
  void play_shoot_for_head() { generic_player(shoot_for_head); }
  void play_try_again() { generic_player(try_again); }
  void try_some_othertime() { generic_player(try_some_time); }
  // Chatter.
  /// Starts the chatter, once per component.
  void start_random_sounds();
  /// One chatter step: a random `mans_left` line, then the next wait.
  void play_mans_left();
  void play_spotted_sound() {}
  void play_kill_em_all() {}
  void play_kill_them_all() {}

  /// Plays a voice line at `generic_vol`, or queues it behind the one being
  /// spoken (gated).
  void generic_player(const std::string& clip) { speak(clip, generic_vol, true); }
  /// Plays a spoken line at `scale` (only while the effects are on when
  /// `gated`), or queues it behind the line being spoken, in the place of
  /// any line already waiting.
  void speak(const std::string& clip, float scale, bool gated);

  RF_MESSAGES(on<&interactive_sound_player::play_CheckPoint>(msg::play_CheckPoint),
              on<&interactive_sound_player::play_update>(msg::play_update),
              on<&interactive_sound_player::play_explode>(msg::play_explode),
              on<&interactive_sound_player::play_hit>(msg::play_hit),
              on<&interactive_sound_player::play_fire>(msg::play_fire),
              on<&interactive_sound_player::barrel_shot_sound>(msg::barrel_shot_sound),
              on<&interactive_sound_player::play_mission_accomplished>(msg::play_mission_accomplished),
              on<&interactive_sound_player::play_generic_mission_fail>(msg::play_generic_mission_fail),
              on<&interactive_sound_player::play_looser>(msg::play_looser),
              on<&interactive_sound_player::play_head_shot>(msg::play_head_shot),
              on<&interactive_sound_player::play_random_military_sound>(msg::play_random_military_sound),
              on<&interactive_sound_player::play_request_air_support>(msg::play_request_air_support),
              on<&interactive_sound_player::play_under_heavyfire>(msg::play_under_heavyfire),
              on<&interactive_sound_player::building_blast_sound>(msg::building_blast_sound),
              on<&interactive_sound_player::wood_hit_sound>(msg::wood_hit_sound),
              on<&interactive_sound_player::enemy_death_sound>(msg::enemy_death_sound),
              on<&interactive_sound_player::play_blast_shot>(msg::play_blast_shot),
              on<&interactive_sound_player::play_enemy_hit_sound>(msg::play_enemy_hit_sound),
              on<&interactive_sound_player::play_PickUpItem_Sound>(msg::play_PickUpItem_Sound),
              on<&interactive_sound_player::OnBossCaught>(msg::OnBossCaught),
              on<&interactive_sound_player::ObjectiveCompleteSound>(msg::ObjectiveCompleteSound),
              on<&interactive_sound_player::play_wave_sound>(msg::play_wave_sound),
              on<&interactive_sound_player::play_you_spotted>(msg::play_you_spotted),
              on<&interactive_sound_player::play_golden_shot>(msg::play_golden_shot),
              on<&interactive_sound_player::keyboard_sound_play>(msg::keyboard_sound_play),
              on<&interactive_sound_player::play_fire_sound>(msg::play_fire_sound),
              on<&interactive_sound_player::player_hit>(msg::player_hit),
              on<&interactive_sound_player::play_open_fire>(msg::play_open_fire),
              on<&interactive_sound_player::play_youare_notforjob>(msg::play_youare_notforjob),
              on<&interactive_sound_player::play_youare_notgood>(msg::play_youare_notgood),
              on<&interactive_sound_player::play_shoot_for_head>(msg::play_shoot_for_head),
              on<&interactive_sound_player::play_try_again>(msg::play_try_again),
              on<&interactive_sound_player::try_some_othertime>(msg::try_some_othertime),
              on<&interactive_sound_player::start_random_sounds>(msg::start_random_sounds),
              on<&interactive_sound_player::play_mans_left>(msg::play_mans_left),
              on<&interactive_sound_player::play_spotted_sound>(msg::play_spotted_sound),
              on<&interactive_sound_player::play_kill_em_all>(msg::play_kill_em_all),
              on<&interactive_sound_player::play_kill_them_all>(msg::play_kill_them_all))

  Handle<AudioSource> audio_player;
  Handle<GameObject> main_menu_music;  ///< the object tagged "ingame_music"
  float generic_vol = 0.8f;  ///< scale of voice lines and random lists
  float sting_lead = 1.0f;   ///< seconds of the win or fail sting before its line
  /// Game seconds after "Enemy down" before the next kill is called out: a
  /// level with many opponents would otherwise say little else.
  float enemy_down_cooldown = 15.0f;
  std::string current_clip;  ///< the voice line last started
  std::string queued_clip;   ///< the voice line waiting
  float queued_scale = 0.0f;  ///< its volume scale
  bool is_queued = false;
  bool Iamstarted = false;  ///< the chatter has been started
  int temp = 0;             ///< alternation of play_fire_sound
  bool agin = false;        ///< rate limiter of player_hit
  int counter = 0;
  double enemy_down_at = 0.0;  ///< game time "Enemy down" was last asked for and taken
  bool enemy_down_said = false;

  // Clips: paths under assets/ (see add_interactive_sounds for the game's set).
  std::string checkPointSound, updateSound, explodesound, hitSound, fireSound, barrel_blast;
  std::string looser, head_shot, random_military_sound, request_air_support, under_heavy_fire;
  std::string building_blast, wood_hit, enemy_dead_sound, player_blast_hit, enemy_hit_sound;
  std::string pickupItem, Bossaught, ObjectiveComplete;
  std::string fire_sound, player_bullet_hit;
  std::string open_fire, you_not_forjob, you_are_notgood, shoot_for_head, try_again, try_some_time;
  std::vector<std::string> wave_sounds, you_are_spotted, golden_bullet, keyboard_sound, mans_left;
  // The spoken checkpoint call, and what the win and the loss sound like.
  std::string checkPointVoice, win_sting, mission_accomplished, fail_sting;

  /// True while the effects volume lets the gated sounds play.
  static bool effects_on();

 private:
  void gated(const std::string& clip);
  void one_shot(const std::string& clip, float scale);
  /// A random entry of `list` among the first `usable` (empty when there is none).
  const std::string& pick(const std::vector<std::string>& list, std::size_t usable);
  Routine queued_line(float wait_seconds);
  void say_now(const std::string& clip, float scale);
  void sting_then_line(const std::string& sting, const std::string& line);
  /// A line waits for its turn (a wait that was cancelled holds no place).
  bool is_queued_now() const;
  Routine chatter();
  void follow_effects_volume();
};

/// Puts the game's event-sound player on `obj`: its audio source and the
/// component with every clip from assets/sounds/. The race scene's object
/// for it gets the tag "interactive_sound" when the component is created.
void add_interactive_sounds(GameObject& obj);

}  // namespace rf
