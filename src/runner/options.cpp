/*
 * Turns the command line into an Options value in one pass from left to right, stopping at the
 * first bad argument with a message in `error`. parse_options matches the flags; its local `value`
 * step fetches the argument after a flag, parse_number converts figures and parse_pref takes a
 * KEY:TYPE=VALUE apart. Nothing is opened or run here: run_game prints the message and exits with
 * 2, or acts on the options. The help text is a literal kept by hand beside the parser, so a new
 * flag or limit has to be entered in both.
 */
#include "runner/options.h"

#include <cstdio>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "persistence/key_types.h"

namespace rf {
namespace {

// The longest run the loop is asked for: a day, in seconds and in frames at
// 60 a second. "nan", "inf" or 1e400 seconds would never stop, and the loop
// keeps a figure per frame.
constexpr double kMaxRunSeconds = 24.0 * 3600.0;
// Comes to 5184000, a figure that usage_text spells out as plain text; the --seconds message
// likewise writes 86400 itself. Changing a limit means changing those texts too.
constexpr long kMaxRunFrames = 24L * 3600L * 60L;

// Floating-point numbers must be finite and fit the target type (1e50 is
// infinity as a 32-bit float).
template <class T>
bool parse_number(const std::string& s, T& out) {
  // Needed for the strtod branch: on an empty string it stops at the terminating null at once,
  // which would pass the test below as a valid 0.
  if (s.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The end test refuses trailing text such as "5s". The range is compared as a double, before
    // the cast, because converting a value too large for T is undefined.
    if (!end || *end != '\0' || !std::isfinite(v) || std::abs(v) > double(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
  } else {
    // from_chars skips no spaces and takes no leading '+'. "12x" stops short of the end and is
    // refused, as is a number too big for T; `out` then keeps its old value in the second case.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

// Splits at the '=' first and then at the colon before it, so "a:b:int=5" gives key "a:b", type
// "int" and value "5". On failure `out` may already hold the key, so the caller must drop it.
bool parse_pref(const std::string& s, PrefArg& out, std::string& error) {
  // The first '=' ends the type, which leaves the value free to contain further '=' and ':'
  // characters.
  auto eq = s.find('=');
  if (eq == std::string::npos) {
    error = "--pref wants KEY:TYPE=VALUE, got '" + s + "'";
    return false;
  }
  auto colon = s.rfind(':', eq);
  if (colon == std::string::npos || colon == 0) {
    error = "--pref wants KEY:TYPE=VALUE, got '" + s + "'";
    return false;
  }
  out.key = s.substr(0, colon);
  std::string type = s.substr(colon + 1, eq - colon - 1);
  std::string value = s.substr(eq + 1);
  if (type == "int") {
    std::int32_t v;
    if (!parse_number(value, v)) {
      error = "--pref " + out.key + ": '" + value + "' is not a 32-bit whole number";
      return false;
    }
    out.value = v;
  } else if (type == "float") {
    float v;
    if (!parse_number(value, v)) {
      error = "--pref " + out.key + ": '" + value + "' is not a finite 32-bit number";
      return false;
    }
    out.value = v;
  } else if (type == "string") {
    // Taken as it stands, so "name:string=" stores an empty text, while an empty int or float is
    // refused by parse_number.
    out.value = value;
  } else {
    error = "--pref " + out.key + ": type must be int, float or string, not '" + type + "'";
    return false;
  }
  // The game reads its own keys with one type; another one reads back as 0.
  if (auto declared = keys::declared_type(out.key); declared && *declared != prefs::type_of(out.value)) {
    error = "--pref " + out.key + ": the game keeps this key as " + std::string(prefs::type_name(*declared)) +
            ", not " + type;
    return false;
  }
  // A key without a declared type gets here with whichever of the three types was given.
  return true;
}

}  // namespace

const char* usage_text() {
  return "usage: roadfire [flags]\n"
         "  --headless           no window and no audio device; every frame advances 1/60 s\n"
         "  --data-dir DIR       keep the player's data in DIR (default: $XDG_DATA_HOME/roadfire)\n"
         "  --dev                development build (testing mode, overlays)\n"
         "  --scene NAME         first scene (default: the start-up scene)\n"
         "  --level N            the level to play next (sets the race's level number first);\n"
         "                       a level whose file is missing or does not load stops the run (exit 2)\n"
         "  --seed N             seed of the game's random numbers\n"
         "  --pref KEY:TYPE=VAL  store a preference before the first frame (TYPE int, float, string)\n"
         "  --frames N           stop after N frames (at most a day's worth: 5184000)\n"
         "  --seconds S          stop after S seconds of loop time, 0 to 86400 (headless runs default\n"
         "                       to 30, 600 with --autoplay)\n"
         "  --report FILE        write the run report as JSON to FILE ('-' for standard output)\n"
         "  --summary            print the last race (level, outcome, time, coins, kills) before the report\n"
         "  --screenshot FILE    save the window as a PNG after the last frame\n"
         "  --record FILE        write the mixed sound of the run to a WAV file\n"
         "  --autoplay[=crash]   the player bot plays (crash: it first drives into a fail zone once)\n"
         "  --autoplay-levels N  the bot stops after N won levels\n"
         "  --keys FILE          play a keyboard timeline: lines 'SECONDS down|up KEY', race seconds\n"
         "                       from GO (START is pressed for you)\n"
         "  --bench MODE         measure and print figures instead of playing: race (frame times of a\n"
         "                       headless autopilot race), physics (the physics step of that race),\n"
         "                       startup (process start to the first menu frame); uses --level,\n"
         "                       --seconds, --seed\n"
         "  --cars K             computer cars in a --bench race (default 1: the level's own)\n"
         "  --check-levels       load, build and race (with the player bot) every level file, one\n"
         "                       line each; exit 1 on any load error or lost level (--level N: one)\n"
         "  --settings FILE      read the game's settings (hosts, links) from FILE\n"
         "  --analytics-dump     print the queued analytics events of the data folder and stop\n"
         "  --gallery DIR        play through every screen in a window and save each as a PNG in DIR,\n"
         "                       with DIR/gallery.json listing widgets inside the safe margin\n"
         "                       (fresh player data; --pref language_selected:int=5 for Arabic)\n"
         "  --size WxH           the window size for --gallery (default 1280x720)\n"
         "  --version            the game's version and the commit it was built from\n"
         "  --help               this text\n";
}

// A repeated flag overwrites its earlier value, except --pref, which adds to a list. Since the
// first error ends the pass, an unknown flag before --help yields the error and not the help.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` past the value so the loop doesn't read it as a flag. The value may start with a
    // dash: "--report -" depends on that. `a` still refers to the flag afterwards, so messages
    // name the right one.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      // An empty value counts as given here, but run_game tests data_dir with empty() and falls
      // back to the default folder.
      if (!value(o.data_dir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(o.report)) return std::nullopt;
    } else if (a == "--settings") {
      if (!value(o.settings)) return std::nullopt;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--analytics-dump") {
      o.analytics_dump = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--autoplay" || a.rfind("--autoplay=", 0) == 0) {
      o.autoplay = true;
      // "--autoplay=" is 11 characters long, so a mode exists only beyond that. Plain "--autoplay"
      // leaves the mode alone: after "--autoplay=crash" it stays "crash".
      if (a.size() > 11) o.autoplay_mode = a.substr(11);
      if (!o.autoplay_mode.empty() && o.autoplay_mode != "crash") {
        error = "--autoplay takes no mode or =crash, got '" + o.autoplay_mode + "'";
        return std::nullopt;
      }
    } else if (a == "--autoplay-levels") {
      int n;
      if (!value(v)) return std::nullopt;
      // The order matters: `n` has no value until parse_number succeeds, and || skips the
      // comparison when it fails.
      if (!parse_number(v, n) || n < 1) {
        error = "--autoplay-levels wants a whole number >= 1, got '" + v + "'";
        return std::nullopt;
      }
      o.autoplay_levels = n;
    } else if (a == "--keys") {
      if (!value(o.keys)) return std::nullopt;
    } else if (a == "--check-levels") {
      o.check_levels = true;
    } else if (a == "--bench") {
      if (!value(o.bench)) return std::nullopt;
    } else if (a == "--cars") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.cars) || o.cars < 1 || o.cars > 64) {
        error = "--cars wants a whole number from 1 to 64, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--level") {
      int n;
      if (!value(v)) return std::nullopt;
      // Zero has to be refused: run_game hands the level check 0 when no level was given, and
      // there it means every file.
      if (!parse_number(v, n) || n < 1) {
        error = "--level wants a whole number >= 1, got '" + v + "'";
        return std::nullopt;
      }
      o.level = n;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is unsigned 64-bit, so "-1" is refused and 0 is accepted.
      if (!parse_number(v, o.seed)) {
        error = "--seed wants a whole number, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return std::nullopt;
      // Zero is allowed and differs from leaving the flag out: the loop then ends before its first
      // frame, and the headless default time isn't applied.
      if (!parse_number(v, n) || n < 0 || n > kMaxRunFrames) {
        error = "--frames wants a whole number from 0 to " + std::to_string(kMaxRunFrames) + ", got '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, s) || s < 0 || s > kMaxRunSeconds) {
        error = "--seconds wants a number from 0 to 86400 (a day), got '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--pref") {
      PrefArg p;
      // Either step has set `error` by the time it fails, and parse_pref runs only once there is a
      // value.
      if (!value(v) || !parse_pref(v, p, error)) return std::nullopt;
      o.prefs.push_back(std::move(p));
    } else if (a == "--gallery") {
      if (!value(o.gallery)) return std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // The fourth conversion is there to catch trailing text: "1280x720" fills three fields,
      // "1280x720p" fills four and is refused, and "1280" fills one.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 320 || h < 240 || w > 8192 ||
          h > 8192) {
        error = "--size wants WIDTHxHEIGHT between 320x240 and 8192x8192, got '" + v + "'";
        return std::nullopt;
      }
      o.window_width = w;
      o.window_height = h;
    } else {
      // Bare words end up here too, as does "--level=3": --autoplay alone has a form with '='.
      error = "unknown flag '" + a + "'";
      return std::nullopt;
    }
  }
  // Combinations aren't checked. run_game settles them by its order of tests: help, version,
  // bench, gallery, level check, then the analytics dump.
  return o;
}

}  // namespace rf
