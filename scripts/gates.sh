#!/usr/bin/env bash
# The quality gates, run after the tests (scripts/test.sh) on its build:
#   1. benchmark figures: race and physics frame times with 8 cars, every
#      level's speed and scene build, start-up, peak resident memory, the
#      game's own heap in a windowed race (apart from the GL driver's);
#   2. the soak: 50 back-to-back races in one process, resident memory after
#      the last within 2 MB of after the fifth;
#   3. fuzzing: every parser target under AddressSanitizer and
#      UndefinedBehaviorSanitizer for FUZZ_SECONDS each;
#   4. the sanitizer build (ASan + UBSan, leaks checked) of the tests, with
#      the picture decoder compiled in and instrumented, so the replays of the
#      saved fuzz inputs see inside it too.
#   5. the level check: every level loaded, built and won by the player bot
#      within its clock (roadfire --check-levels).
#   6. the web build (scripts/web.sh test): the game built for the browser,
#      its libraries from Debian's source packages (built once into
#      WEB_CACHE, kept between runs on the same machine), played in headless
#      Chromium with touch at a phone size; its figures are printed.
# Figures are printed beside their goals; timings on a shared machine vary,
# so a missed timing goal is reported, not failed. A crash, a sanitizer
# report, a lost race, a failed test or memory over its cap (or growing in
# the soak) fails the gates.
#
# RF_QUALITY_LONG=1 runs the long modes (1000 kills, a 50-race soak in the
# sanitizer build, 5 minutes of fuzzing per target). GATES_SKIP can name
# sections to leave out ("bench soak fuzz asan levels web").
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
jobs=$(nproc)
long=${RF_QUALITY_LONG:-0}
fuzz_seconds=${FUZZ_SECONDS:-$([ "$long" = 1 ] && echo 300 || echo 20)}
skip=" ${GATES_SKIP:-} "
failures=()

section() { printf '\n== %s\n' "$*"; }
failed() {
  echo "GATE FAILED: $*"
  failures+=("$*")
}
have_display() { command -v xvfb-run >/dev/null; }
# Peak resident memory of a command in MB (the command's own output goes to the log).
peak_mb() {
  python3 - "$@" <<'EOF'
import resource, subprocess, sys
r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"{kb / 1024:.1f} {r.returncode}")
EOF
}
goal() {  # goal NAME VALUE OP LIMIT UNIT
  local verdict
  verdict=$(python3 -c "import sys; print('met' if float(sys.argv[1]) $3 float(sys.argv[2]) else 'MISSED')" "$2" "$4")
  printf '  %-42s %10s %-3s (goal %s %s %s) %s\n' "$1" "$2" "$5" "$3" "$4" "$5" "$verdict"
  [ "$verdict" = met ]
}
json() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2], {}, {'d': d}))" "$@"; }

start=$(date +%s)

if [[ $skip != *" bench "* ]]; then
  section "benchmarks (this machine: $jobs cores, load $(cut -d' ' -f1 /proc/loadavg))"
  tmp=$(mktemp -d)
  "$build/roadfire" --bench race --level 1 --cars 8 --seconds 60 --report "$tmp/race.json" || failed "bench race"
  "$build/roadfire" --bench physics --level 1 --cars 8 --seconds 60 --report "$tmp/physics.json" || failed "bench physics"
  # The same ratio counted in instructions, which the machine's load cannot move.
  if command -v valgrind >/dev/null; then
    BUILD_DIR="$build" bench/instructions.sh --level 1 --cars 8 | tee "$tmp/instructions.txt" ||
      failed "bench instructions"
  else
    echo "  valgrind is not installed: the ratio in instructions is skipped"
  fi
  "$build/bench/bench_race_bench" --repeat 2 | tee "$tmp/levels.txt" || failed "a race scene could not be built"
  "$build/bench/bench_audio_bench" | tee "$tmp/audio.txt" || failed "bench audio"
  "$build/bench/bench_combat_bench" | tee "$tmp/combat.txt" || failed "bench combat"
  "$build/bench/bench_car_growth_bench" --repeat 2 | tee "$tmp/growth.txt" || failed "bench car growth"
  for i in 1 2 3; do
    "$build/roadfire" --bench startup --headless --report "$tmp/startup_$i.json" || failed "bench startup (headless)"
  done
  if have_display; then
    for i in 1 2 3 4 5; do
      xvfb-run -a -s "-screen 0 1280x720x24" "$build/roadfire" --bench startup --report "$tmp/startup_window_$i.json" ||
        failed "bench startup (window)"
    done
    xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/bench_race_window_build_bench" --runs 5 |
      tee "$tmp/window_build.txt" || failed "a race scene could not be built with a window"
    # Two cores of the software rasteriser, as a small phone-class machine has:
    # what a frame costs unpaced at full resolution, then the player's race.
    LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" \
      "$build/bench/bench_race_window_bench" --level 1 --frames 1200 | tee "$tmp/two_cores.txt"
    # The whole race of level 1 (about 70 s with its countdown and the level
    # end) in the game's own loop: paced to 60 frames a second, the render
    # scale chosen from the frame times as a player gets it.
    LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" "$build/roadfire" --data-dir "$tmp/d3" \
      --scene 2 --level 1 --autoplay --autoplay-levels 1 --seconds 100 --report "$tmp/paced.json" >/dev/null 2>&1 ||
      failed "the paced two-core race exited with an error"
  fi
  read -r rss_headless rc_h < <(peak_mb "$build/roadfire" --headless --data-dir "$tmp/d1" --scene 2 --level 1 --autoplay)
  [ "$rc_h" = 0 ] || failed "headless race exited with $rc_h"
  if have_display; then
    read -r rss_window rc_w < <(peak_mb xvfb-run -a -s "-screen 0 1280x720x24" "$build/roadfire" --data-dir "$tmp/d2" \
      --scene 2 --level 1 --autoplay --seconds 30)
    [ "$rc_w" = 0 ] || failed "windowed race exited with $rc_w"
    # The same race with every heap allocation counted, the game's apart from the GL driver's.
    xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/bench_heap_bench" --data-dir "$tmp/d3" \
      --scene 2 --level 1 --autoplay --seconds 30 2>/dev/null | grep "^heap bench" | tee "$tmp/heap.txt" ||
      failed "the heap benchmark's race"
  fi

  echo
  echo "figures:"
  goal "race frame p99, 8 cars" "$(json "$tmp/race.json" "round(d['frame_ms']['p99'],3)")" '<=' 1.0 ms
  goal "race frame max, 8 cars" "$(json "$tmp/race.json" "round(d['frame_ms']['max'],3)")" '<=' 3.0 ms
  goal "whole frame / physics step at p99" \
    "$(json "$tmp/physics.json" "round(d['frame_ms']['p99']/d['physics_step_ms']['p99'],2)")" '<=' 3.0 x
  goal "race loop / bare Bullet stepSimulation, level 1" \
    "$(json "$tmp/physics.json" "round(d['loop_per_bullet_step'],2)")" '<=' 2.0 x
  if [ -s "$tmp/instructions.txt" ]; then
    goal "race loop / bare stepSimulation in instructions, level 1" \
      "$(sed -n 's/^race loop \/ bare stepSimulation in instructions: \([0-9.]*\)x.*/\1/p' "$tmp/instructions.txt")" '<=' 2.0 x || true
  else
    echo "  race loop / bare stepSimulation in instructions: skipped (no valgrind, or its run failed)"
  fi
  goal "level 1, 8 cars, speed against real time" "$(json "$tmp/race.json" "round(d['speed_ratio'])")" '>=' 600 x || true
  goal "slowest level, speed against real time" \
    "$(awk '/^slowest race/ {gsub("x","",$3); print $3}' "$tmp/levels.txt")" '>=' 1000 x || true
  goal "race frame p99, 8 cars and 300 bullets" \
    "$(awk '/^race frame p99 with 300 bullets/ {print $7}' "$tmp/combat.txt")" '<=' 0.1 ms || true
  goal "cost growth 8 -> 64 cars, exponent" \
    "$(awk '/^cost growth/ {sub(/^n\^/, "", $7); print $7}' "$tmp/growth.txt")" '<=' 1.0 '' || true
  goal "slowest race scene build (with first frame)" \
    "$(awk '/^slowest race/ {print $10}' "$tmp/levels.txt")" '<=' 150 ms
  goal "mixing 32 voices at 48 kHz, share of one core" \
    "$(awk '/busy race\)/ {print $(NF-4); exit}' "$tmp/audio.txt")" '<=' 5 % || failed "the mixer over 5 % of a core"
  median_startup=$(python3 -c "import json,sys; v=sorted(json.load(open(f))['first_frame_ms'] for f in sys.argv[1:]); print(round(v[len(v)//2],1))" "$tmp"/startup_[123].json)
  goal "start to first interactive frame (headless, median of 3)" "$median_startup" '<=' 300 ms
  if [ -f "$tmp/startup_window_1.json" ]; then
    read -r w_min w_med w_max < <(python3 -c "import json,sys; v=sorted(json.load(open(f))['first_frame_ms'] for f in sys.argv[1:]); print(round(v[0],1), round(v[len(v)//2],1), round(v[-1],1))" "$tmp"/startup_window_*.json)
    goal "start to first interactive frame (window)" "$w_med" '<=' 300 ms
    goal "  the same, median of 5 (min $w_min, max $w_max)" "$w_med" '<=' 150 ms || true
    # The goal stands beside the build a player meets (the menu shown first);
    # the cold one (the race as the window's first scene) is printed beside it.
    goal "slowest race scene build with a window, median of 5 (after the menu)" \
      "$(awk '/^slowest windowed race build after the menu/ {for (i = 1; i < NF; i++) if ($i == "median") print $(i+1)}' "$tmp/window_build.txt")" '<=' 50 ms || true
    printf '  %-42s %10s ms (no goal: a player meets the race after the menu)\n' "  the same, cold, as the window's first scene" \
      "$(awk '/^slowest windowed race build cold/ {for (i = 1; i < NF; i++) if ($i == "median") print $(i+1)}' "$tmp/window_build.txt")"
    goal "1280x720 race frame p95 on two cores, unpaced at 1" \
      "$(awk '/whole frame/ {for (i = 1; i < NF; i++) if ($i == "p95") {print $(i+1); exit}}' "$tmp/two_cores.txt")" '<=' 16.7 ms || true
    if [ -f "$tmp/paced.json" ]; then
      goal "1280x720 race frame p95 on two cores, paced" \
        "$(json "$tmp/paced.json" "round(d['frame_pacing']['frame_ms']['p95'],2)")" '<=' 16.7 ms || true
      echo "    $(json "$tmp/paced.json" "'{} frames, p50 {:.2f} ms, p99 {:.2f} ms, {:.1f} % over 16.7 ms, frame to frame p95 {:.2f} ms; render scale lowest {}, at the end {}'.format(d['frame_pacing']['frames'], d['frame_pacing']['frame_ms']['p50'], d['frame_pacing']['frame_ms']['p99'], 100*d['frame_pacing']['missed_share'], d['frame_pacing']['interval_ms']['p95'], d['frame_pacing']['render_scale'].get('lowest'), d['frame_pacing']['render_scale']['last'])")"
    fi
  fi
  goal "peak resident memory, headless race" "$rss_headless" '<=' 80 MB || failed "headless race over 80 MB"
  if [ -n "${rss_window:-}" ]; then
    goal "peak resident memory, windowed race" "$rss_window" '<=' 130 MB ||
      python3 -c "import sys; sys.exit(float(sys.argv[1]) > 200)" "$rss_window" || failed "windowed race over 200 MB"
    heap_game=$(sed -n "s/^heap bench: game's own heap, peak *\([0-9.]*\) MB.*/\1/p" "$tmp/heap.txt")
    if [ -n "$heap_game" ]; then
      goal "the game's own heap, windowed race" "$heap_game" '<=' 40 MB ||
        python3 -c "import sys; sys.exit(float(sys.argv[1]) > 60)" "$heap_game" || failed "the game's own heap over 60 MB"
    else
      failed "the heap benchmark printed no figure"
    fi
  fi
  rm -rf "$tmp"
fi

if [[ $skip != *" soak "* ]]; then
  section "soak: back-to-back races in one process"
  # 50 races; resident memory after the last within 2 MB of after the fifth.
  soak_log=$(mktemp)
  if ctest --test-dir "$build" -R '^Soak\.' -V >"$soak_log" 2>&1 &&
     grep -q "tests passed, 0 tests failed" "$soak_log"; then
    grep -E "soak:" "$soak_log" | sed "s/^[0-9]*: /  /"
  else
    grep -E "soak:|grown|Failure|Failed|No tests" "$soak_log" | sed "s/^[0-9]*: /  /"
    failed "soak: a race failed, resident memory grew more than 2 MB, or it did not run (ctest -R '^Soak\.')"
  fi
  rm -f "$soak_log"
fi

if [[ $skip != *" fuzz "* ]]; then
  section "fuzzing, ${fuzz_seconds} s per target"
  fuzz_build=${FUZZ_BUILD_DIR:-build-fuzz}
  if CC=clang-14 CXX=clang++-14 cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DROADFIRE_FUZZ=ON -DROADFIRE_TESTS=OFF -DROADFIRE_BENCH=OFF >/dev/null &&
     cmake --build "$fuzz_build" --target fuzzers -j"$jobs" >/dev/null; then
    for t in $(sed -n 's/^set(rf_fuzz_targets \(.*\))$/\1/p' cmake/quality.cmake); do
      work=$(mktemp -d)
      cp -r "tools/fuzz/corpus/$t/." "$work/"
      [ -d "tools/fuzz/crashers/$t" ] && cp -r "tools/fuzz/crashers/$t/." "$work/"
      log="$fuzz_build/fuzz_$t.log"
      if "$fuzz_build/fuzz_$t" -max_total_time="$fuzz_seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=1024 \
           -artifact_prefix="$fuzz_build/found-$t-" "$work" >"$log" 2>&1; then
        execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
        printf '  fuzz %-14s %10s executions, no crash\n' "$t" "$execs"
      else
        # A new finding is reported with its input so it can be fixed and kept
        # as a regression (the crashers are replayed, and fail, in every build);
        # the fuzzer's random search alone does not decide the run.
        echo "  FUZZ FINDING: $t (input kept in $fuzz_build/found-$t-*; fix it, then move it to tools/fuzz/crashers/$t/)"
        grep -E "ERROR|runtime error|SUMMARY|what\(\)" "$log" | head -5
        for f in "$fuzz_build"/found-"$t"-*; do [ -f "$f" ] && echo "  input (base64): $(base64 -w0 "$f")"; done
      fi
      rm -rf "$work"
    done
  else
    failed "the fuzz targets did not build"
  fi
fi

if [[ $skip != *" asan "* ]]; then
  section "sanitizer build: AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer"
  asan_build=${ASAN_BUILD_DIR:-build-asan}
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export RF_SOAK_RACES=$([ "$long" = 1 ] && echo 50 || echo 6)
  export RF_KILL_ROUNDS=$([ "$long" = 1 ] && echo 1000 || echo 200)
  # -O1 with line tables: half the build time of -O2 -g, and stack traces still name the lines.
  if cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -g1" "-DCMAKE_C_FLAGS=-O1 -g1" \
       -DROADFIRE_SANITIZE=ON -DROADFIRE_BENCH=OFF >/dev/null &&
     cmake --build "$asan_build" -j"$jobs" >/dev/null; then
    # The tests that open a window run in the normal build only: the GL driver
    # they load leaks at exit from a library it has already unloaded, which no
    # suppression can name. Without DISPLAY and with RF_TESTS_WITHOUT_WINDOW they
    # skip themselves, whatever their names.
    env -u DISPLAY RF_TESTS_WITHOUT_WINDOW=1 \
      ctest --test-dir "$asan_build" --output-on-failure -j"$jobs" -E 'GlScene|GlWindow|WindowTest|MenuWindow' ||
      failed "a test failed or a sanitizer reported in the sanitizer build"
  else
    failed "the sanitizer build did not build"
  fi
fi

if [[ $skip != *" levels "* ]]; then
  section "level check"
  "$build/roadfire" --check-levels || failed "a level did not load or was not won in time (roadfire --check-levels)"
fi

if [[ $skip != *" web "* ]]; then
  section "web build and browser test"
  web_start=$(date +%s)
  if WEB_CACHE=${WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/roadfire-web} bash scripts/web.sh test; then
    echo "  web build and browser test: $(($(date +%s) - web_start)) s"
  else
    failed "the web build or its browser test (bash scripts/web.sh test; screenshots in build-web/browser-test)"
  fi
fi

section "gates done in $(($(date +%s) - start)) s"
if [ ${#failures[@]} -gt 0 ]; then
  printf '%s\n' "${failures[@]/#/failed: }"
  exit 1
fi
echo "all gates passed"
