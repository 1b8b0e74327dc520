# The music loops, composed here note by note: a 16th-note grid, chords,
# bass, drums, an arpeggio and a melody, mixed to stereo with a little room.
# Tempos are chosen so a 16th note is a whole number of samples, so every
# bar lands exactly and the loop length is exact; notes and echoes that ring
# past the end are folded back onto the start, so the loop has no seam.
# Sourced by generate.sh after effects.sh (uses its bell and lead_note).

# note INST MIDI LEN : the work name of one note, synthesised on first use.
note() {
  local inst=$1 m=$2 len=$3
  local n="n.$inst.$m.$len"
  if [ ! -f "$(wpath "$n")" ]; then
    local f; f=$(hz "$m")
    case "$inst" in
      pluck) synth_to "$n" synth "$len" pluck "$f" fade t 0.001 "$len" 0.05 ;;
      bass)
        synth_to "$n.a" synth "$len" sawtooth "$f"
        synth_to "$n.b" synth "$len" sawtooth "$(hzx "$m" 1.004)"
        mix_to "$n.c" "$n.a" 0.5 "$n.b" 0.5
        fx_to "$n" "$n.c" lowpass 420 lowpass 900 overdrive 3 fade t 0.004 "$len" 0.06 ;;
      bell) bell "$n" "$f" "$len" ;;
      lead) lead_note "$n" "$f" "$len" ;;
      *) echo "note: unknown instrument $inst" >&2; return 1 ;;
    esac
  fi
  printf '%s' "$n"
}

# chord_pad NAME LEN MIDI... : detuned sawtooth chord, soft attack and release.
chord_pad() {
  local n=$1 len=$2; shift 2
  local parts=() i=0
  for m in "$@"; do
    synth_to "$n.$i.a" synth "$len" sawtooth "$(hzx "$m" 0.998)"
    synth_to "$n.$i.b" synth "$len" sawtooth "$(hzx "$m" 1.003)"
    parts+=("$n.$i.a" 0.2 "$n.$i.b" 0.2)
    i=$((i + 1))
  done
  mix_to "$n.raw" "${parts[@]}"
  fx_to "$n" "$n.raw" lowpass 1500 lowpass 2200 fade h 0.35 "$len" "$(awk -v l="$len" 'BEGIN{print l*0.45}')"
}

make_drums() {
  synth_to dr.kick.t synth 0.32 sine 140/42 fade l 0 0.32 0.32
  synth_to dr.kick.c synth 0.01 whitenoise lowpass 3000 fade t 0 0.01 0.01
  mix_to dr.kick dr.kick.t 0.9 dr.kick.c 0.25
  synth_to dr.snare.n synth 0.2 whitenoise bandpass 3000 2o fade l 0 0.2 0.2
  synth_to dr.snare.t synth 0.12 sine 190/160 fade l 0 0.12 0.12
  mix_to dr.snare dr.snare.n 0.6 dr.snare.t 0.5
  synth_to dr.hat synth 0.045 whitenoise highpass 7000 fade l 0 0.045 0.045
  synth_to dr.ohat synth 0.22 whitenoise highpass 6500 fade l 0 0.22 0.22
}

# pan_to OUT IN LEFT RIGHT : a mono layer placed in the stereo field.
pan_to() { sx "$(wpath "$2")" -c 2 "$(wpath "$1")" remix "1v$3" "1v$4"; }

# master NAME LEN_SAMPLES LAYER... : stereo layers mixed, the room added,
# the tail folded into a seamless loop, published as Ogg.
master() {
  local name=$1 len=$2; shift 2
  local args=()
  for l in "$@"; do args+=("$l" 1); done
  mix_to "$name.dry" "${args[@]}"
  fx_to "$name.wet" "$name.dry" pad 0 3 reverb 30 50 70 100 10 -9
  loop_fold "$name.loop" "$name.wet" "$len"
  # The compressor runs over the loop twice and keeps the second pass: its
  # gain then enters the loop where it leaves it, so the seam has no step.
  cat_to "$name.twice" "$name.loop" "$name.loop"
  fx_to "$name.mast" "$name.twice" compand 0.01,0.25 -60,-60,-24,-16,0,-9 -3 trim "${len}s" "${len}s"
  # The file starts 50 ms before the first downbeat: the encoder smooths the
  # very ends of a file, which is inaudible in the bar's tail but would blunt
  # the kick if the seam fell on it.
  loop_rotate "$name.turn" "$name.mast" "$len" 2400
  publish "$name.ogg" "$name.turn" -1
}

make_drums

# --- Menu: A minor, 96 BPM, 12 bars (30 s), calm ---------------------------------
menu_music() {
  local step=7500 bar=120000 bars=12 len=$((12 * 120000))
  local chords=("57 60 64" "53 57 60" "55 60 64" "55 59 62")
  local roots=(45 41 48 43)
  local pad=() arp=() bass=() drums=() mel=()
  local b
  for ((b = 0; b < bars; b++)); do
    local c=$((b % 4)) at=$((b * bar))
    read -r t0 t1 t2 <<<"${chords[$c]}"
    local r=${roots[$c]}
    [ -f "$(wpath "menu.pad$c")" ] || chord_pad "menu.pad$c" 3.2 $t0 $t1 $t2 $((r + 12))
    pad+=("$at menu.pad$c 0.6")
    # Arpeggio in eighths, an octave above the chord.
    local tones=($((t0 + 12)) $((t1 + 12)) $((t2 + 12)) $((t0 + 24)) $((t2 + 12)) $((t1 + 12)) $((t0 + 24)) $((t1 + 12)))
    local i
    for i in 0 1 2 3 4 5 6 7; do
      arp+=("$((at + i * 2 * step)) $(note pluck "${tones[$i]}" 0.6) $([ $((i % 2)) -eq 0 ] && echo 0.32 || echo 0.24)")
    done
    if ((b < 4)); then
      bass+=("$at $(note bass "$r" 1.2) 0.5" "$((at + 8 * step)) $(note bass "$r" 1.2) 0.45")
    else
      bass+=("$at $(note bass "$r" 0.7) 0.5" "$((at + 6 * step)) $(note bass "$r" 0.3) 0.4"
             "$((at + 8 * step)) $(note bass "$r" 0.7) 0.5" "$((at + 14 * step)) $(note bass $((r + 12)) 0.3) 0.35")
      drums+=("$at dr.kick 0.7" "$((at + 7 * step)) dr.kick 0.45" "$((at + 8 * step)) dr.kick 0.6"
              "$((at + 4 * step)) dr.snare 0.3" "$((at + 12 * step)) dr.snare 0.32")
      for i in 0 2 4 6 8 10 12 14; do
        drums+=("$((at + i * step)) dr.hat $([ $((i % 4)) -eq 2 ] && echo 0.22 || echo 0.13)")
      done
      if ((b == bars - 1)); then drums+=("$((at + 14 * step)) dr.snare 0.2" "$((at + 15 * step)) dr.snare 0.25"); fi
    fi
  done
  # The tune over the last four bars (step MIDI length).
  local tune=("0 76 1.0" "6 74 0.6" "8 72 1.0" "12 76 0.8"
              "16 77 1.0" "20 76 0.6" "24 72 1.0" "28 69 0.8"
              "32 79 1.0" "38 76 0.6" "40 72 0.6" "42 74 0.6" "44 76 0.8"
              "48 74 1.0" "52 71 0.6" "56 67 1.0" "60 71 0.8")
  local ev
  for ev in "${tune[@]}"; do
    read -r s m l <<<"$ev"
    mel+=("$((8 * bar + s * step)) $(note bell "$m" "$l") 0.5")
  done
  place_to menu.l.pad "$len" "${pad[@]}"
  place_to menu.l.arp "$len" "${arp[@]}"
  place_to menu.l.bass "$len" "${bass[@]}"
  place_to menu.l.drums "$len" "${drums[@]}"
  place_to menu.l.mel "$len" "${mel[@]}"
  # Dotted-eighth echo on the arpeggio and the tune.
  fx_to menu.l.arpe menu.l.arp pad 0 2 echo 0.9 0.8 468.75 0.35
  fx_to menu.l.mele menu.l.mel pad 0 2 echo 0.9 0.8 468.75 0.3
  pan_to menu.s.pad menu.l.pad 0.55 0.55
  pan_to menu.s.arp menu.l.arpe 1.1 0.6
  pan_to menu.s.bass menu.l.bass 0.5 0.5
  pan_to menu.s.drums menu.l.drums 1.2 1.25
  pan_to menu.s.mel menu.l.mele 0.9 1.5
  master music_menu "$len" menu.s.pad menu.s.arp menu.s.bass menu.s.drums menu.s.mel
}

# --- Race: E minor, 144 BPM, 16 bars (26.7 s), driving ------------------------------
# race_music NAME ALARM : ALARM=1 drops the intro and the tune and adds a siren.
race_music() {
  local name=$1 alarm=$2
  local step=5000 bar=80000 bars=16 len=$((16 * 80000))
  local chords=("52 55 59" "52 55 60" "54 57 62" "54 59 63")
  local roots=(40 36 38 35)
  local pad=() arp=() bass=() drums=() lead=() siren=()
  local b i
  for ((b = 0; b < bars; b++)); do
    local c=$((b % 4)) at=$((b * bar))
    read -r t0 t1 t2 <<<"${chords[$c]}"
    local r=${roots[$c]}
    local full=$((alarm == 1 || b >= 4))
    [ -f "$(wpath "race.pad$c")" ] || chord_pad "race.pad$c" 2.1 $t0 $t1 $t2
    pad+=("$at race.pad$c 0.45")
    # Bass: quarters in the intro, then driving eighths with octave jumps.
    if ((full)); then
      local oct=(0 0 12 0 0 12 0 12)
      for i in 0 1 2 3 4 5 6 7; do
        bass+=("$((at + i * 2 * step)) $(note bass $((r + ${oct[$i]})) 0.17) 0.5")
      done
    else
      for i in 0 4 8 12; do bass+=("$((at + i * step)) $(note bass "$r" 0.3) 0.5"); done
    fi
    # Drums: four on the floor throughout; snare and sixteenth hats once full.
    for i in 0 4 8 12; do drums+=("$((at + i * step)) dr.kick 0.75"); done
    if ((full)); then
      drums+=("$((at + 4 * step)) dr.snare 0.45" "$((at + 12 * step)) dr.snare 0.45")
      for ((i = 0; i < 16; i++)); do
        drums+=("$((at + i * step)) dr.hat $([ $((i % 4)) -eq 2 ] && echo 0.24 || echo 0.11)")
      done
      if ((b % 2 == 1)); then drums+=("$((at + 14 * step)) dr.ohat 0.14"); fi
      if ((b % 8 == 7)); then
        drums+=("$((at + 13 * step)) dr.snare 0.25" "$((at + 14 * step)) dr.snare 0.32" "$((at + 15 * step)) dr.snare 0.4")
      fi
      # Sixteenth arpeggio up and down the chord.
      local tones=($((t0 + 12)) $((t1 + 12)) $((t2 + 12)) $((t0 + 24)))
      local order=(0 1 2 3 2 1 0 1 2 3 2 1 0 2 1 3)
      for ((i = 0; i < 16; i++)); do
        arp+=("$((at + i * step)) $(note pluck "${tones[${order[$i]}]}" 0.25) $([ $((i % 4)) -eq 0 ] && echo 0.26 || echo 0.17)")
      done
    elif ((b >= 2)); then
      for i in 2 6 10 14; do drums+=("$((at + i * step)) dr.hat 0.16"); done
    fi
    if ((alarm == 1)); then
      # Two-tone siren, half a bar per tone.
      siren+=("$at $(note lead 83 0.8) 0.3" "$((at + 8 * step)) $(note lead 77 0.8) 0.3")
    fi
  done
  if ((alarm == 0)); then
    local tune=("0 71 0.3" "2 71 0.15" "4 74 0.3" "8 76 0.6" "12 74 0.3"
                "16 79 0.3" "20 76 0.3" "24 74 0.3" "28 72 0.3"
                "32 74 0.3" "34 74 0.15" "36 78 0.3" "40 81 0.6" "44 78 0.3"
                "48 78 0.6" "56 75 0.3" "60 71 0.3"
                "64 76 0.3" "68 79 0.3" "72 83 0.6" "76 79 0.3"
                "80 79 0.3" "84 76 0.3" "88 72 0.3" "92 76 0.3"
                "96 78 0.3" "100 74 0.3" "104 81 0.45" "108 78 0.3"
                "112 75 0.6" "120 78 0.3" "124 71 0.6")
    local ev
    for ev in "${tune[@]}"; do
      read -r s m l <<<"$ev"
      lead+=("$((8 * bar + s * step)) $(note lead "$m" "$l") 0.42")
    done
  fi
  place_to "$name.l.pad" "$len" "${pad[@]}"
  place_to "$name.l.arp" "$len" "${arp[@]}"
  place_to "$name.l.bass" "$len" "${bass[@]}"
  place_to "$name.l.drums" "$len" "${drums[@]}"
  pan_to "$name.s.pad" "$name.l.pad" 0.7 0.7
  fx_to "$name.l.arpe" "$name.l.arp" pad 0 1 echo 0.9 0.8 312.5 0.3
  pan_to "$name.s.arp" "$name.l.arpe" 0.6 1.1
  pan_to "$name.s.bass" "$name.l.bass" 0.5 0.5
  pan_to "$name.s.drums" "$name.l.drums" 1.2 1.2
  local top="$name.s.lead"
  if ((alarm == 1)); then
    place_to "$name.l.siren" "$len" "${siren[@]}"
    fx_to "$name.l.sirene" "$name.l.siren" tremolo 8 40 pad 0 1 echo 0.9 0.8 208.33 0.3
    pan_to "$top" "$name.l.sirene" 1.0 0.75
  else
    place_to "$name.l.lead" "$len" "${lead[@]}"
    fx_to "$name.l.leade" "$name.l.lead" pad 0 1 echo 0.9 0.8 312.5 0.25
    pan_to "$top" "$name.l.leade" 1.1 1.35
  fi
  master "$name" "$len" "$name.s.pad" "$name.s.arp" "$name.s.bass" "$name.s.drums" "$top"
}

menu_music
race_music music_race 0
race_music music_race_alarm 1
