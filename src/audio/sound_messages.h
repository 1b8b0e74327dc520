// The named messages of the sound components: every operation of the
// event-sound player (the object tagged "interactive_sound"), the button
// sounds on the main camera, and the level music's switch. Senders use these
// declarations; nothing answering is fine.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/message.h"

namespace rf::msg {

// Event sounds, gated on the effects volume.
inline constexpr Message<> play_CheckPoint{"play_CheckPoint"};
inline constexpr Message<> play_update{"play_update"};
inline constexpr Message<> play_explode{"play_explode"};
inline constexpr Message<> play_hit{"play_hit"};
inline constexpr Message<> play_fire{"play_fire"};
inline constexpr Message<> barrel_shot_sound{"barrel_shot_sound"};
inline constexpr Message<> play_mission_accomplished{"play_mission_accomplished"};
inline constexpr Message<> play_generic_mission_fail{"play_generic_mission_fail"};
inline constexpr Message<> play_looser{"play_looser"};
inline constexpr Message<> play_head_shot{"play_head_shot"};
inline constexpr Message<> play_random_military_sound{"play_random_military_sound"};
inline constexpr Message<> play_request_air_support{"play_request_air_support"};
inline constexpr Message<> play_under_heavyfire{"play_under_heavyfire"};
inline constexpr Message<> building_blast_sound{"building_blast_sound"};
inline constexpr Message<> wood_hit_sound{"wood_hit_sound"};
inline constexpr Message<> enemy_death_sound{"enemy_death_sound"};
inline constexpr Message<> play_blast_shot{"play_blast_shot"};
inline constexpr Message<> play_enemy_hit_sound{"play_enemy_hit_sound"};
// Heard whatever the effects volume.
inline constexpr Message<> play_PickUpItem_Sound{"play_PickUpItem_Sound"};
inline constexpr Message<> OnBossCaught{"OnBossCaught"};
inline constexpr Message<> ObjectiveCompleteSound{"ObjectiveCompleteSound"};
// Drawn from lists, alternating or rate-limited.
inline constexpr Message<> play_wave_sound{"play_wave_sound"};
inline constexpr Message<> play_you_spotted{"play_you_spotted"};
inline constexpr Message<> play_golden_shot{"play_golden_shot"};
inline constexpr Message<> keyboard_sound_play{"keyboard_sound_play"};
inline constexpr Message<> play_fire_sound{"play_fire_sound"};
inline constexpr Message<> player_hit{"player_hit"};
// Voice lines, one waiting at a time.
inline constexpr Message<> play_open_fire{"play_open_fire"};
inline constexpr Message<> play_youare_notforjob{"play_youare_notforjob"};
inline constexpr Message<> play_youare_notgood{"play_youare_notgood"};
inline constexpr Message<> play_shoot_for_head{"play_shoot_for_head"};
inline constexpr Message<> play_try_again{"play_try_again"};
inline constexpr Message<> try_some_othertime{"try_some_othertime"};
// The chatter while enemy soldiers remain.
inline constexpr Message<> start_random_sounds{"start_random_sounds"};
inline constexpr Message<> play_mans_left{"play_mans_left"};
// Answered and ignored.
inline constexpr Message<> play_spotted_sound{"play_spotted_sound"};
inline constexpr Message<> play_kill_em_all{"play_kill_em_all"};
inline constexpr Message<> play_kill_them_all{"play_kill_them_all"};

// Interface sounds on the main camera's object.
inline constexpr Message<> Click{"Click"};
// The level music's one-time switch to its second clip.
inline constexpr Message<> change_music{"change_music"};
// Volume components re-reading the stored volume.
inline constexpr Message<> update_value{"update_value"};

}  // namespace rf::msg

namespace rf {

/// Sends an event-sound operation to the object tagged "interactive_sound";
/// nothing when the scene has none.
inline void send_event_sound(Engine& e, Message<> operation) {
  if (GameObject* s = e.find_with_tag(tags::interactive_sound)) e.send(s, operation);
}

/// Switches the level music (the object tagged "ingame_music") to its alarm;
/// only the first call switches.
inline void sound_the_alarm(Engine& e) {
  if (GameObject* m = e.find_with_tag(tags::ingame_music)) e.send(m, msg::change_music);
}

}  // namespace rf
