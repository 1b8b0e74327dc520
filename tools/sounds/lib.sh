# Helpers shared by the sound generator's parts. Sourced, not run.
# Work files are mono 32-bit float at 48 kHz; sox runs with -R so that noise
# and the Ogg stream serials are the same on every run (stable files in git).

RATE=48000
FMT=(-r "$RATE" -c 1 -b 32 -e floating-point)
FMT2=(-r "$RATE" -c 2 -b 32 -e floating-point)
OGG_Q=4

sx() { sox -R -V2 "$@"; }

# synth_to NAME synth... effects... : a new mono work file from sox's synth
# (cascades allowed). The synth writes at full scale, so 8 dB of headroom go
# in right after it, before filters that overshoot; levels are set again
# when a sound is published.
synth_to() {
  local name=$1; shift
  local args=() placed=0 after_synth=0 a
  for a in "$@"; do
    if ((!placed && after_synth)); then
      case "$a" in
        fade|lowpass|highpass|bandpass|overdrive|tremolo|pad|reverb|phaser|compand|echo)
          args+=(gain -8); placed=1 ;;
      esac
    fi
    [ "$a" = synth ] && after_synth=1
    args+=("$a")
  done
  ((placed)) || args+=(gain -8)
  sx -n "${FMT[@]}" "$work/$name.wav" "${args[@]}"
}

# mix_to OUT IN1 VOL1 IN2 VOL2 ... : sum of the inputs (shorter ones padded
# with silence), each scaled by its volume.
mix_to() {
  local out=$1; shift
  local args=()
  while (($#)); do args+=(-v "$2" "$(wpath "$1")"); shift 2; done
  if ((${#args[@]} == 3)); then
    sx "${args[@]}" "$(wpath "$out")"
  else
    sx -m "${args[@]}" "$(wpath "$out")"
  fi
}

# wpath NAME : a work file's path ("x" -> $work/x.wav; paths are kept).
wpath() {
  case "$1" in
    /*|*.wav) printf '%s' "$1" ;;
    *) printf '%s' "$work/$1.wav" ;;
  esac
}

# fx_to OUT IN effects... : IN run through sox effects into OUT.
fx_to() {
  local out=$1 in=$2; shift 2
  sx "$(wpath "$in")" "$(wpath "$out")" "$@"
}

# cat_to OUT IN... : the inputs one after the other.
cat_to() {
  local out=$1; shift
  local ins=()
  for i in "$@"; do ins+=("$(wpath "$i")"); done
  sx "${ins[@]}" "$(wpath "$out")"
}

# place_to OUT LEN_SAMPLES "OFFSET_SAMPLES FILE VOL" ... : every event placed
# at its offset on one timeline at least LEN samples long (tails are kept, so
# the result may be longer). Mixes in batches to keep sox's input count low.
place_to() {
  local out; out=$(wpath "$1"); local len=$2; shift 2
  local base="$work/.silence_$len.wav"
  local chans; chans=${PLACE_CHANNELS:-1}
  base="$work/.silence_${len}_$chans.wav"
  [ -f "$base" ] || sx -n -r "$RATE" -c "$chans" -b 32 -e floating-point "$base" trim 0 "${len}s"
  local acc=$base batch=() n=0 tmp="$out.part.wav"
  for ev in "$@"; do
    local off file vol
    read -r off file vol <<<"$ev"
    batch+=(-v "${vol:-1}" "|sox $(wpath "$file") -p pad ${off}s")
    n=$((n + 1))
    if ((n == 24)); then
      sx -m -v 1 "$acc" "${batch[@]}" "$tmp" && mv "$tmp" "$out"
      acc=$out batch=() n=0
    fi
  done
  if ((n > 0)); then
    sx -m -v 1 "$acc" "${batch[@]}" "$tmp" && mv "$tmp" "$out"
    acc=$out
  fi
  [ "$acc" = "$out" ] || cp "$base" "$out"
}

# loop_fold OUT IN LEN_SAMPLES : a seamless loop of LEN samples from a render
# whose notes and echoes run past LEN: whatever sounds after LEN is mixed back
# onto the start, as it would be heard when the loop comes round again.
loop_fold() {
  local out=$1 in=$2 len=$3
  fx_to "$out.head" "$in" trim 0 "${len}s"
  fx_to "$out.tail" "$in" trim "${len}s"
  mix_to "$out" "$out.head" 1 "$out.tail" 1
  rm -f "$(wpath "$out.head")" "$(wpath "$out.tail")"
}

# loop_rotate OUT IN LEN_SAMPLES BY_SAMPLES : the same loop of LEN samples
# starting BY samples earlier (its last BY samples moved to the front).
loop_rotate() {
  local out=$1 in=$2 len=$3 by=$4
  fx_to "$out.tail" "$in" trim "$((len - by))s" "${by}s"
  fx_to "$out.head" "$in" trim 0 "$((len - by))s"
  cat_to "$out" "$out.tail" "$out.head"
  rm -f "$(wpath "$out.tail")" "$(wpath "$out.head")"
}

# loop_crossfade OUT IN START_SAMPLES LEN_SAMPLES XFADE_SAMPLES : a seamless
# loop of LEN samples cut from IN at START; the first XFADE samples blend the
# audio that follows the cut into the loop's start (for noisy sounds that do
# not repeat by themselves). IN needs START + LEN + XFADE samples.
loop_crossfade() {
  local out=$1 in=$2 start=$3 len=$4 x=$5
  fx_to "$out.a" "$in" trim "${start}s" "${x}s" fade t "${x}s"
  fx_to "$out.b" "$in" trim "$((start + len))s" "${x}s" fade t 0 "${x}s" "${x}s"
  mix_to "$out.x" "$out.a" 1 "$out.b" 1
  fx_to "$out.body" "$in" trim "$((start + x))s" "$((len - x))s"
  cat_to "$out" "$out.x" "$out.body"
  rm -f "$(wpath "$out.a")" "$(wpath "$out.b")" "$(wpath "$out.x")" "$(wpath "$out.body")"
}

# hz MIDI : the equal-tempered frequency of a MIDI note, Hz.
hz() { awk -v m="$1" 'BEGIN { printf "%.4f", 440 * 2 ^ ((m - 69) / 12) }'; }
# hzx MIDI FACTOR : the frequency times a factor (detuning).
hzx() { awk -v m="$1" -v f="$2" 'BEGIN { printf "%.4f", f * 440 * 2 ^ ((m - 69) / 12) }'; }

# publish NAME IN PEAK_DB [effects...] : normalise to PEAK_DB and write
# assets/sounds/NAME.ogg (Vorbis) or NAME.wav (16-bit) by NAME's suffix.
publish() {
  local name=$1 in=$2 peak=$3; shift 3
  local dest="$dest_dir/$name"
  case "$name" in
    *.ogg) sx "$(wpath "$in")" -C "$OGG_Q" "$dest" "$@" norm "$peak" ;;
    *.wav) sx "$(wpath "$in")" -b 16 "$dest" "$@" norm "$peak" ;;
    *) echo "publish: $name needs .ogg or .wav" >&2; return 1 ;;
  esac
  echo "  $name"
}
