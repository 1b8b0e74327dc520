# Voice lines spoken by espeak-ng and shaped with sox. Two treatments: the
# race announcer (full voice, compressed, a little room) and the radio
# chatter of the opponents (telephone band, driven, with a squelch at the
# end). Sourced by generate.sh (needs lib.sh, $work, $dest_dir).

# Radio squelch parts, made once.
synth_to sq.open synth 0.02 whitenoise highpass 2500 lowpass 4500 fade t 0 0.02 0.02
synth_to sq.close synth 0.13 whitenoise bandpass 2400 1.5o lowpass 4500 fade t 0.01 0.13 0.1

# speak NAME VOICE SPEED PITCH TEXT : raw speech, silence trimmed, at 48 kHz.
speak() {
  local n=$1 voice=$2 speed=$3 pitch=$4 text=$5
  espeak-ng -v "$voice" -s "$speed" -p "$pitch" -a 120 -w "$work/$n.es.wav" "$text"
  # Trim the synthesiser's leading and trailing silence.
  sx "$work/$n.es.wav" "${FMT[@]}" "$(wpath "$n.sp")" gain -10 rate -v "$RATE" \
    silence 1 0.01 0.1% reverse silence 1 0.01 0.1% reverse
}

# announce FILE VOICE SPEED PITCH TEXT
announce() {
  local f=$1 n=${1%.ogg}
  speak "$n" "$2" "$3" "$4" "$5"
  fx_to "$n" "$n.sp" highpass 120 lowpass 7500 equalizer 2800 1o 4 \
    compand 0.005,0.15 -70,-70,-40,-16,-20,-9,0,-6 -6 pad 0.02 0.25 reverb 28 50 45 100 5 -7
  publish "$f" "$n" -1
}

# radio FILE VOICE SPEED PITCH TEXT
radio() {
  local f=$1 n=${1%.ogg}
  speak "$n" "$2" "$3" "$4" "$5"
  fx_to "$n.band" "$n.sp" highpass 380 lowpass 3100 overdrive 8 equalizer 1800 1o 5 gain -4 \
    compand 0.003,0.1 -70,-70,-40,-12,-20,-7,0,-5 -6 reverb 12 50 20 100 0 -10
  local len; len=$(soxi -s "$(wpath "$n.band")")
  place_to "$n" "$((len + 7000))" "0 sq.open 0.12" "900 $n.band 1" "$((len + 600)) sq.close 0.1"
  publish "$f" "$n" -1
}

# Countdown and the race announcer.
announce voice_three.ogg en-us+m3 150 38 "Three!"
announce voice_two.ogg en-us+m3 150 38 "Two!"
announce voice_one.ogg en-us+m3 150 38 "One!"
announce voice_go.ogg en-us+m3 160 45 "Go!"
announce voice_checkpoint.ogg en-us+m3 160 40 "Checkpoint"
announce voice_mission_accomplished.ogg en-us+m3 150 40 "Mission accomplished"
announce voice_objective_complete.ogg en-us+m3 155 40 "Objective complete"
announce voice_you_lose.ogg en-us+m3 140 30 "You lose"
announce voice_head_shot.ogg en-us+m3 160 45 "Head shot!"
announce voice_golden_shot.ogg en-us+m3 160 48 "Golden shot!"
announce voice_perfect_hit.ogg en-us+m3 160 48 "Perfect hit!"
announce voice_try_again.ogg en-us+m3 150 38 "Try again"
announce voice_try_some_other_time.ogg en-us+m3 150 35 "Try some other time"
announce voice_not_fit_for_job.ogg en-us+m3 150 35 "You are not fit for this job"
announce voice_not_good_enough.ogg en-us+m3 150 35 "You are not good enough"

# Opponent radio chatter, spread over a few voices.
radio voice_watch_out.ogg en-us+m7 175 55 "Watch out!"
radio voice_enemy_ahead.ogg en-us+Mike 170 45 "Enemy ahead"
radio voice_take_him_down.ogg en-gb-x-rp+m1 170 40 "Take him down"
radio voice_target_destroyed.ogg en-us+m3 165 42 "Target destroyed"
radio voice_nice_shot.ogg en-us+m7 175 55 "Nice shot!"
radio voice_he_is_getting_away.ogg en-us+Mike 175 48 "He is getting away!"
radio voice_faster.ogg en-gb-x-rp+m1 180 42 "Faster!"
radio voice_come_on.ogg en-us+m3 170 50 "Come on, come on!"
radio voice_stay_on_him.ogg en-us+m7 170 50 "Stay on him"
radio voice_cover_me.ogg en-us+Mike 170 45 "Cover me!"
radio voice_on_our_tail.ogg en-gb-x-rp+m1 170 40 "He is on our tail"
radio voice_move_move_move.ogg en-us+m3 190 50 "Move, move, move!"
radio voice_request_air_support.ogg en-us+Mike 165 42 "Requesting air support"
radio voice_under_heavy_fire.ogg en-us+m7 175 52 "We are under heavy fire!"
radio voice_boss_caught.ogg en-gb-x-rp+m1 160 40 "We got the boss"
radio voice_another_wave.ogg en-us+m3 165 42 "Here comes another wave"
radio voice_more_incoming.ogg en-us+Mike 170 45 "More of them incoming"
radio voice_you_are_spotted.ogg en-us+m7 170 50 "You have been spotted"
radio voice_they_see_you.ogg en-gb-x-rp+m1 170 42 "They see you"
radio voice_open_fire.ogg en-us+m3 175 48 "Open fire!"
radio voice_shoot_for_head.ogg en-us+Mike 165 45 "Shoot for the head"
radio voice_enemy_down.ogg en-us+m7 170 50 "Enemy down"
