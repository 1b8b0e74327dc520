#include "runner/key_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "persistence/run_fields.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace rf {
namespace {

// A person needs a moment to find the START button once the panel shows.
constexpr double kStartPressDelay = 0.5;  // s of real time

SDL_Scancode key_from_name(const std::string& name) {
  if (name == "LShift" || name == "Shift") return SDL_SCANCODE_LSHIFT;
  if (name == "RShift") return SDL_SCANCODE_RSHIFT;
  // The keyboard's own names ("Right", "Space", "Left Shift"); case does not matter.
  return SDL_GetScancodeFromName(name.c_str());
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

std::optional<KeyScript> KeyScript::parse(const std::string& text, std::string& error) {
  KeyScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = trim(line);
    if (line.empty()) continue;
    std::istringstream in(line);
    std::string time_text, action;
    in >> time_text >> action;
    std::string key_name;
    std::getline(in, key_name);
    key_name = trim(key_name);
    const auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why + " ('" + line + "')";
      return std::nullopt;
    };
    char* end = nullptr;
    const double at = std::strtod(time_text.c_str(), &end);
    if (time_text.empty() || !end || *end != '\0' || !std::isfinite(at) || at < 0.0 || at > 24.0 * 3600.0)
      return bad("the time must be race seconds from 0");
    if (action != "down" && action != "up") return bad("the action must be 'down' or 'up'");
    if (key_name.empty()) return bad("a key name is missing");
    const SDL_Scancode key = key_from_name(key_name);
    if (key == SDL_SCANCODE_UNKNOWN) return bad("no key is called '" + key_name + "'");
    script.events_.push_back({at, key, action == "down"});
  }
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.at < b.at; });
  return script;
}

std::optional<KeyScript> KeyScript::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream f(file, std::ios::binary);
  if (!f) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << f.rdbuf();
  // A timeline is a few lines; anything this big is not one.
  if (text.str().size() > (1u << 20)) {
    error = file.string() + ": larger than a key timeline can be (1 MB)";
    return std::nullopt;
  }
  std::string why;
  auto script = parse(text.str(), why);
  if (!script) error = file.string() + ": " + why;
  return script;
}

void KeyScript::before_frame(Engine& engine, Input&) {
  if (began_ || GameStarterRunFields::is_Race_Begin) return;
  // The start panel: press START the way a player clicks it.
  if (engine.scenes().active() != "2") return;
  ui::Button* start = ui::find_button(engine, "Start");
  if (!start || !start->is_interactable() || !start->object().active_in_hierarchy()) {
    last_press_real_ = engine.time().real;
    return;
  }
  if (engine.time().real - last_press_real_ < kStartPressDelay) return;
  ui::click_widget(engine, *start);
  last_press_real_ = engine.time().real;
}

void KeyScript::before_physics_step(Input& input) {
  // GO is the first step the car drives with the race on, whichever frame
  // it falls in.
  if (!began_) {
    if (!GameStarterRunFields::is_Race_Begin) return;
    began_ = true;
  }
  // Due: the event's time is nearer this step's start than the next one's.
  const double step = Time::physics_step;
  const double due_before = (double(steps_) + 0.5) * step;
  while (next_ < events_.size() && events_[next_].at < due_before) {
    input.set_key(events_[next_].key, events_[next_].down);
    ++next_;
  }
  ++steps_;
}

}  // namespace rf
