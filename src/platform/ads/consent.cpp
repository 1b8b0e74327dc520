// Consent storage: one line, "accepted" or "declined", written to a temporary
// file and renamed over the old one so a crash never leaves half an answer.
#include "platform/ads/consent.h"

#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "platform/ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"

namespace rf::ads {
namespace {

struct State {
  std::optional<std::filesystem::path> dir;
  std::optional<bool> unsaved;  // an answer that could not be written
  bool initialized = false;
};

State& state() {
  static State s;
  return s;
}

constexpr const char* kAccepted = "accepted";
constexpr const char* kDeclined = "declined";

}  // namespace

void set_data_dir(std::filesystem::path dir) {
  state().dir = std::move(dir);
  state().unsaved.reset();
}

std::filesystem::path data_dir() { return state().dir ? *state().dir : prefs::default_data_dir(); }

std::filesystem::path consent_path() { return data_dir() / "ads_consent.txt"; }

std::optional<bool> consent_answer() {
  if (state().unsaved) return state().unsaved;
  const std::filesystem::path path = consent_path();
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line == kAccepted) return true;
  if (line == kDeclined) return false;
  log::warn("ads: consent file " + path.string() + " holds no answer; the question will be asked again");
  return std::nullopt;
}

bool consent_recorded() { return consent_answer().has_value(); }

bool record_consent(bool accepted) {
  const std::filesystem::path path = consent_path();
  const std::filesystem::path tmp = path.string() + ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  bool ok = false;
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (out) {
      out << (accepted ? kAccepted : kDeclined) << '\n';
      out.flush();
      ok = static_cast<bool>(out);
    }
  }
  if (ok) {
    std::filesystem::rename(tmp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    log::error("ads: cannot write the consent answer to " + path.string() + "; it holds for this run only");
    state().unsaved = accepted;
    return false;
  }
  state().unsaved.reset();
  log::info(std::string("ads: consent ") + (accepted ? kAccepted : kDeclined));
  return true;
}

void initialize(Engine& engine) {
  State& s = state();
  if (s.initialized) return;
  s.initialized = true;
  const std::optional<bool> answer = consent_answer();
  log::info(std::string("ads: starting the networks (consent ") +
            (answer ? (*answer ? kAccepted : kDeclined) : "not recorded") + ")");
  if (AdManager* m = engine.ads()) m->initialize();
}

bool initialized() { return state().initialized; }

void reset_run_state() {
  State& s = state();
  s.unsaved.reset();
  s.initialized = false;
}

}  // namespace rf::ads
