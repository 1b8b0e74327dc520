#include "runner/options.h"

#include <charconv>
#include <cstdlib>

namespace rf {
namespace {

template <class T>
bool parse_number(const std::string& s, T& out) {
  if (s.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    out = static_cast<T>(std::strtod(s.c_str(), &end));
    return end && *end == '\0';
  } else {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

bool parse_pref(const std::string& s, PrefArg& out, std::string& error) {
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
      error = "--pref " + out.key + ": '" + value + "' is not a number";
      return false;
    }
    out.value = v;
  } else if (type == "string") {
    out.value = value;
  } else {
    error = "--pref " + out.key + ": type must be int, float or string, not '" + type + "'";
    return false;
  }
  return true;
}

}  // namespace

const char* usage_text() {
  return "usage: roadfire [flags]\n"
         "  --headless           no window and no audio device; every frame advances 1/60 s\n"
         "  --data-dir DIR       keep the player's data in DIR (default: $XDG_DATA_HOME/roadfire)\n"
         "  --dev                development build (testing mode, overlays)\n"
         "  --scene NAME         first scene (default: the start-up scene)\n"
         "  --level N            the level to play next (sets the race's level number first)\n"
         "  --seed N             seed of the game's random numbers\n"
         "  --pref KEY:TYPE=VAL  store a preference before the first frame (TYPE int, float, string)\n"
         "  --frames N           stop after N frames\n"
         "  --seconds S          stop after S seconds of loop time\n"
         "  --report FILE        write the run report as JSON to FILE ('-' for standard output)\n"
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
         "  --help               this text\n";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(o.report)) return std::nullopt;
    } else if (a == "--settings") {
      if (!value(o.settings)) return std::nullopt;
    } else if (a == "--analytics-dump") {
      o.analytics_dump = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--autoplay" || a.rfind("--autoplay=", 0) == 0) {
      o.autoplay = true;
      if (a.size() > 11) o.autoplay_mode = a.substr(11);
      if (!o.autoplay_mode.empty() && o.autoplay_mode != "crash") {
        error = "--autoplay takes no mode or =crash, got '" + o.autoplay_mode + "'";
        return std::nullopt;
      }
    } else if (a == "--autoplay-levels") {
      int n;
      if (!value(v)) return std::nullopt;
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
      if (!parse_number(v, n)) {
        error = "--level wants a whole number, got '" + v + "'";
        return std::nullopt;
      }
      o.level = n;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.seed)) {
        error = "--seed wants a whole number, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, n) || n < 0) {
        error = "--frames wants a whole number >= 0, got '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, s) || s < 0) {
        error = "--seconds wants a number >= 0, got '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--pref") {
      PrefArg p;
      if (!value(v) || !parse_pref(v, p, error)) return std::nullopt;
      o.prefs.push_back(std::move(p));
    } else {
      error = "unknown flag '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace rf
