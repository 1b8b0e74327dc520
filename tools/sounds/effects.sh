# Synthesised effects: weapons, impacts, interface sounds, the car loops and
# the short jingles. Sourced by generate.sh (needs lib.sh, $work, $dest_dir).

# --- Weapons ------------------------------------------------------------------

# gun_shot NAME CRACK_HP BODY_LP BODY_LEN THUMP_FROM THUMP_TO : one shot.
gun_shot() {
  local n=$1 hp=$2 lp=$3 len=$4 f1=$5 f2=$6
  synth_to "$n.crack" synth 0.035 whitenoise highpass "$hp" fade l 0 0.035 0.035
  synth_to "$n.body" synth "$len" pinknoise lowpass "$lp" fade l 0.001 "$len" "$len"
  synth_to "$n.thump" synth 0.14 sine "$f1/$f2" fade l 0 0.14 0.14
  mix_to "$n.raw" "$n.crack" 0.5 "$n.body" 0.9 "$n.thump" 0.8
  fx_to "$n" "$n.raw" overdrive 14 compand 0.001,0.06 -80,-80,-30,-12,0,-4 pad 0 0.25 reverb 25 60 25 100 0 -8
}

gun_shot gun1 1800 2600 0.30 170 45
publish gunfire_1.ogg gun1 -1

gun_shot gun2 2600 4200 0.20 230 70
publish gunfire_2.ogg gun2 -1

# A quick three-round burst for the crackling fire sound.
gun_shot gunb 2400 3600 0.12 210 60
place_to burst 24000 "0 gunb 0.9" "4300 gunb 0.75" "8600 gunb 0.85"
publish gunfire_burst.ogg burst -2

# --- Impacts -------------------------------------------------------------------

synth_to hit.n synth 0.09 whitenoise bandpass 1800 2o fade l 0 0.09 0.09
synth_to hit.t synth 0.07 sine 900/380 fade l 0 0.07 0.07
mix_to hit.raw hit.n 0.8 hit.t 0.6
fx_to hit hit.raw overdrive 6 pad 0 0.08 reverb 15 50 15
publish bullet_hit.ogg hit -2

synth_to ehit.n synth 0.16 brownnoise lowpass 900 fade l 0 0.16 0.16
synth_to ehit.t synth 0.11 sine 210/85 fade l 0 0.11 0.11
mix_to ehit.raw ehit.n 0.8 ehit.t 0.8
fx_to ehit ehit.raw overdrive 4
publish enemy_hit.ogg ehit -2

# Inharmonic partials, each with its own decay, ring like struck steel.
synth_to metal.p1 synth 1.0 sine 620 fade l 0 1.0 1.0
synth_to metal.p2 synth 0.7 sine 1527 fade l 0 0.7 0.7
synth_to metal.p3 synth 0.5 sine 2413 fade l 0 0.5 0.5
synth_to metal.p4 synth 0.35 sine 3541 fade l 0 0.35 0.35
synth_to metal.a synth 0.025 whitenoise highpass 2500 fade l 0 0.025 0.025
mix_to metal.raw metal.p1 0.5 metal.p2 0.35 metal.p3 0.25 metal.p4 0.2 metal.a 0.6
fx_to metal metal.raw pad 0 0.2 reverb 20 40 20
publish metal_hit.ogg metal -2

synth_to ric.a synth 0.03 whitenoise highpass 1500 fade l 0 0.03 0.03
synth_to ric.w synth 0.42 sine 3300/1100 fade l 0.005 0.42 0.4
mix_to ric.raw ric.a 0.7 ric.w 0.45
fx_to ric ric.raw highpass 700 pad 0 0.15 reverb 30 40 30
publish ricochet.ogg ric -3

synth_to wood.t synth 0.13 sine 240/170 fade l 0 0.13 0.13
synth_to wood.n synth 0.06 whitenoise bandpass 900 1o fade l 0 0.06 0.06
mix_to wood.raw wood.t 0.8 wood.n 0.7
fx_to wood wood.raw pad 0 0.1 reverb 15 60 10
publish wood_hit.ogg wood -2

synth_to pblast.t synth 0.35 sine 120/38 fade l 0 0.35 0.35
synth_to pblast.n synth 0.45 pinknoise lowpass 2200 fade l 0.002 0.45 0.45
mix_to pblast.raw pblast.t 0.8 pblast.n 0.8
fx_to pblast pblast.raw overdrive 10 pad 0 0.2 reverb 25 50 30
publish player_blast_hit.ogg pblast -1

# --- Explosions ------------------------------------------------------------------

# explosion NAME LENGTH RUMBLE_LP MID_LEN : burst, mid body, long rumble, sub drop.
explosion() {
  local n=$1 len=$2 lp=$3 mid=$4
  synth_to "$n.burst" synth 0.25 whitenoise lowpass 5000 fade l 0 0.25 0.25
  synth_to "$n.mid" synth "$mid" pinknoise lowpass 1800 fade q 0.005 "$mid" "$mid"
  synth_to "$n.rumble" synth "$len" brownnoise lowpass "$lp" fade q 0.02 "$len" "$(awk -v l="$len" 'BEGIN{print l*0.9}')"
  synth_to "$n.sub" synth 1.2 sine 62/26 fade l 0 1.2 1.2
  mix_to "$n.raw" "$n.burst" 0.6 "$n.mid" 0.7 "$n.rumble" 1.0 "$n.sub" 0.7
  fx_to "$n" "$n.raw" overdrive 9 compand 0.005,0.3 -80,-80,-40,-20,0,-6 pad 0 0.6 reverb 55 50 90 100 10 -6
}

explosion boom 2.6 320 1.0
publish explosion.ogg boom -1

explosion barrel 1.5 450 0.7
publish barrel_blast.ogg barrel -1

# The building comes down: a bigger blast, then debris falling away.
explosion bld 3.4 260 1.3
synth_to deb synth 0.05 whitenoise bandpass 2500 1o fade l 0 0.05 0.05
place_to bld.debris 48000 \
  "26000 deb 0.35" "33000 deb 0.25" "41000 deb 0.3" "50000 deb 0.2" "57000 deb 0.22" \
  "66000 deb 0.15" "74000 deb 0.16" "86000 deb 0.1" "97000 deb 0.09" "112000 deb 0.06"
mix_to bld.all bld 1 bld.debris 1
publish building_blast.ogg bld.all -1

# --- Car sounds -------------------------------------------------------------------

# Engine: every partial is a whole number of hertz, so the tone repeats
# exactly each second; the second second (filters settled) is the loop, and
# the crossfade only blends the little noise there is. Base 60 Hz makes the
# useful pitch range 0.5..2 sit at 30..120 Hz with its harmonics above.
synth_to eng.saw synth 3.2 sawtooth 60
synth_to eng.sub synth 3.2 square 30
synth_to eng.h2 synth 3.2 sine 120
synth_to eng.h3 synth 3.2 sawtooth 180
synth_to eng.noise synth 3.2 brownnoise lowpass 500
mix_to eng.mix eng.saw 0.45 eng.sub 0.12 eng.h2 0.3 eng.h3 0.12 eng.noise 0.25
# The amplitude pulse at the firing rate gives the tone its throb.
fx_to eng.puls eng.mix lowpass 900 overdrive 5 synth 0 sine amod 30 70 lowpass 1800
loop_crossfade eng.loop eng.puls 48000 48000 2400
publish engine_loop.ogg eng.loop -3

# Tyre skid: two narrow noise bands with a fast judder.
synth_to skid.n synth 2.6 whitenoise
fx_to skid.b1 skid.n bandpass 1350 0.5o
fx_to skid.b2 skid.n bandpass 2700 0.4o
mix_to skid.mix skid.b1 0.9 skid.b2 0.5
fx_to skid.raw skid.mix tremolo 11 35 overdrive 3
loop_crossfade skid.loop skid.raw 9600 96000 9600
publish skid_loop.ogg skid.loop -4

synth_to nitro.hiss synth 1.3 whitenoise highpass 1500 fade q 0.03 1.3 0.7
synth_to nitro.whine synth 1.3 sine 320/1500 fade q 0.05 1.3 0.5
synth_to nitro.rumble synth 1.3 brownnoise lowpass 220 fade q 0.02 1.3 0.8
mix_to nitro.raw nitro.hiss 0.6 nitro.whine 0.25 nitro.rumble 0.9
fx_to nitro nitro.raw overdrive 4 phaser 0.8 0.74 3 0.4 0.5 -t
publish nitro_burst.ogg nitro -2

synth_to land.t synth 0.32 sine 95/34 fade l 0 0.32 0.32
synth_to land.n synth 0.25 brownnoise lowpass 260 fade l 0 0.25 0.25
synth_to land.c synth 0.15 sine 410 fade l 0 0.15 0.15
mix_to land.raw land.t 0.9 land.n 0.8 land.c 0.15
fx_to land land.raw overdrive 5
publish landing_thump.ogg land -2

synth_to crash.n synth 0.6 whitenoise lowpass 6000 fade l 0 0.6 0.6
synth_to crash.t synth 0.4 sine 110/35 fade l 0 0.4 0.4
mix_to crash.hit crash.n 0.7 crash.t 0.8 metal 0.6
place_to crash.deb 24000 "9000 deb 0.5" "15000 deb 0.35" "22000 metal.a 0.4" "30000 deb 0.3" "41000 deb 0.2"
mix_to crash.raw crash.hit 1 crash.deb 1
fx_to crash crash.raw overdrive 10 pad 0 0.3 reverb 35 50 40
publish crash.ogg crash -1

# --- Race events -------------------------------------------------------------------

# bell NAME FREQ LENGTH : a soft struck tone with a few overtones.
bell() {
  local n=$1 f=$2 len=$3
  synth_to "$n.1" synth "$len" sine "$f" fade l 0 "$len" "$len"
  synth_to "$n.2" synth "$len" sine "$(awk -v f="$f" 'BEGIN{print f*2}')" fade l 0 "$len" "$(awk -v l="$len" 'BEGIN{print l*0.6}')"
  synth_to "$n.3" synth "$len" sine "$(awk -v f="$f" 'BEGIN{print f*3.01}')" fade l 0 "$len" "$(awk -v l="$len" 'BEGIN{print l*0.35}')"
  mix_to "$n" "$n.1" 0.6 "$n.2" 0.25 "$n.3" 0.12
}

bell chime.a 659.26 1.0
bell chime.b 987.77 1.2
place_to chime.raw 48000 "0 chime.a 0.8" "6000 chime.b 0.8"
fx_to chime chime.raw pad 0 0.3 reverb 40 50 50
publish checkpoint_chime.ogg chime -2

synth_to tick synth 0.035 sine 1760 fade l 0 0.035 0.035
publish airtime_tick.wav tick -6

synth_to coin.a synth 0.07 square 987.77 lowpass 6000
synth_to coin.b synth 0.38 square 1318.51 lowpass 6000 fade l 0 0.38 0.38
cat_to coin.raw coin.a coin.b
publish coin.ogg coin.raw -4

bell pick.a 783.99 0.5
bell pick.b 1174.66 0.6
synth_to pick.sw synth 0.12 sine 600/1800 fade t 0.01 0.12 0.05
place_to pick.raw 24000 "0 pick.sw 0.4" "4800 pick.a 0.8" "8600 pick.b 0.8"
fx_to pick pick.raw pad 0 0.2 reverb 30 50 40
publish pickup_item.ogg pick -3

synth_to beep.sq synth 0.2 square 880 lowpass 3500 fade t 0.004 0.2 0.06
publish countdown_beep.ogg beep.sq -4
synth_to beepgo.sq synth 0.65 square 1760 lowpass 4500 fade t 0.004 0.65 0.35
publish countdown_go.ogg beepgo.sq -4

# --- Interface ----------------------------------------------------------------------

synth_to click.t synth 0.012 sine 2500 fade l 0 0.012 0.012
synth_to click.n synth 0.006 whitenoise highpass 2000
mix_to click click.t 0.8 click.n 0.3
publish button_click.wav click -4

synth_to back synth 0.05 sine 900/480 fade l 0.001 0.05 0.05
publish back_click.wav back -4

# keyboard_click N TONE BAND : one key of the typing sound.
keyboard_click() {
  synth_to "key$1.t" synth 0.01 sine "$2" fade l 0 0.01 0.01
  synth_to "key$1.n" synth 0.018 whitenoise bandpass "$3" 1o fade l 0 0.018 0.018
  mix_to "key$1" "key$1.t" 0.5 "key$1.n" 0.8
  publish "keyboard_$1.wav" "key$1" -6
}
keyboard_click 1 1800 3200
keyboard_click 2 2200 4100
keyboard_click 3 1500 2600

synth_to start.sw synth 0.3 sine 300/1200 fade q 0.02 0.3 0.1
synth_to start.c synth 0.7 pluck 523.25 fade l 0 0.7 0.7
synth_to start.e synth 0.7 pluck 659.26 fade l 0 0.7 0.7
synth_to start.g synth 0.7 pluck 783.99 fade l 0 0.7 0.7
place_to start.raw 48000 "0 start.sw 0.4" "12000 start.c 0.5" "12000 start.e 0.45" "12000 start.g 0.45"
fx_to start start.raw pad 0 0.3 reverb 35 50 40
publish start.ogg start -3

place_to career.raw 48000 "0 start.c 0.6" "3360 start.e 0.6" "6720 start.g 0.6" "10080 pick.b 0.5"
fx_to career career.raw pad 0 0.3 reverb 40 50 50
publish career.ogg career -3

synth_to whoosh.n synth 0.55 pinknoise bandpass 1000 2o fade q 0.3 0.55 0.25
fx_to whoosh whoosh.n phaser 0.8 0.74 2 0.4 1.5 -t
publish whoosh.ogg whoosh -4

# --- Jingles ------------------------------------------------------------------------

# lead_note NAME FREQ LEN : a square-and-triangle lead tone with a soft tail.
lead_note() {
  synth_to "$1.sq" synth "$3" square "$2" lowpass 3200 fade t 0.005 "$3" "$(awk -v l="$3" 'BEGIN{print l*0.5}')"
  synth_to "$1.tr" synth "$3" triangle "$(awk -v f="$2" 'BEGIN{print f*2.003}')" fade t 0.005 "$3" "$(awk -v l="$3" 'BEGIN{print l*0.6}')"
  mix_to "$1" "$1.sq" 0.5 "$1.tr" 0.2
}
lead_note win.c 523.25 0.16
lead_note win.e 659.26 0.16
lead_note win.g 783.99 0.16
lead_note win.hi 1046.5 1.1
synth_to win.pad synth 1.3 sawtooth 261.63 synth 1.3 sawtooth mix 329.63 synth 1.3 sawtooth mix 392.0 lowpass 1500 fade h 0.05 1.3 0.8
place_to win.raw 96000 "0 win.c 0.7" "6000 win.e 0.7" "12000 win.g 0.7" "18000 win.hi 0.8" "18000 win.pad 0.35"
fx_to win win.raw pad 0 0.6 reverb 45 50 60
publish win_jingle.ogg win -1.5

# Descending "you failed": three short falls and a long wobbling last note.
synth_to fail.1 synth 0.36 sawtooth 392.0 lowpass 1400 fade t 0.01 0.36 0.1
synth_to fail.2 synth 0.36 sawtooth 369.99 lowpass 1400 fade t 0.01 0.36 0.1
synth_to fail.3 synth 0.36 sawtooth 349.23 lowpass 1400 fade t 0.01 0.36 0.1
# A linear sweep: sox renders a sawtooth given an exponential sweep
# ("a/b") as a flat line.
synth_to fail.4 synth 1.2 sawtooth 329.63-311.13 lowpass 1200 tremolo 6 40 fade t 0.01 1.2 0.6
cat_to fail.raw fail.1 fail.2 fail.3 fail.4
fx_to fail fail.raw pad 0 0.4 reverb 40 50 50
publish fail_sting.ogg fail -2
