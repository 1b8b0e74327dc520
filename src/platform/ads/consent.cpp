// Consent storage: one line, "accepted" or "declined", written to a temporary
// file and renamed over the old one so a crash never leaves half an answer.
#include "platform/ads/consent.h"

#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "platform/ads/ad_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"

namespace rf::ads {
namespace {

struct ConsentState {
  std::optional<std::filesystem::path> dir;
  std::optional<bool> unsaved;  // an answer that could not be written
  bool initialized = false;
};

// Each function below fetches the state through here again, so what one call sets (folder, unsaved
// answer, started flag) is seen by the next call on the same engine.
ConsentState& state(Engine& engine) { return engine.own<ConsentState>(); }

constexpr const char* kAccepted = "accepted";
constexpr const char* kDeclined = "declined";

}  // namespace

std::filesystem::path consent_path(const std::filesystem::path& dir) { return dir / "ads_consent.txt"; }

std::optional<bool> read_consent(const std::filesystem::path& dir) {
  const std::filesystem::path path = consent_path(dir);
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  // A file saved with Windows line ends gives "accepted\r"; without this step neither comparison
  // below would match it.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line == kAccepted) return true;
  if (line == kDeclined) return false;
  log::warn("ads: consent file " + path.string() + " holds no answer; the question will be asked again");
  return std::nullopt;
}

bool write_consent(const std::filesystem::path& dir, bool accepted) {
  const std::filesystem::path path = consent_path(dir);
  const std::filesystem::path tmp = path.string() + ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  bool ok = false;
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (out) {
      out << (accepted ? kAccepted : kDeclined) << '\n';
      out.flush();
      // Read after the flush, since a full disk may only show when buffered bytes go out. The
      // block then closes the stream before the rename.
      ok = static_cast<bool>(out);
    }
  }
  if (ok) {
    std::filesystem::rename(tmp, path, ec);
    // The rename resets `ec`, so an earlier error from creating the folder does not count here.
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    log::error("ads: cannot write the consent answer to " + path.string() + "; it holds for this run only");
    return false;
  }
  log::info(std::string("ads: consent ") + (accepted ? kAccepted : kDeclined));
  return true;
}

void set_data_dir(Engine& engine, std::filesystem::path dir) {
  state(engine).dir = std::move(dir);
  // An unsaved answer belonged to the former folder and would otherwise hide what the new one
  // holds.
  state(engine).unsaved.reset();
}

std::filesystem::path data_dir(Engine& engine) {
  const ConsentState& s = state(engine);
  return s.dir ? *s.dir : prefs::default_data_dir();
}

std::filesystem::path consent_path(Engine& engine) { return consent_path(data_dir(engine)); }

std::optional<bool> consent_answer(Engine& engine) {
  // The unsaved answer comes first because the file may still hold an older one: with "accepted"
  // on disk and a failed write of a refusal, this returns false, not true.
  if (state(engine).unsaved) return state(engine).unsaved;
  return read_consent(data_dir(engine));
}

bool consent_recorded(Engine& engine) { return consent_answer(engine).has_value(); }

bool record_consent(Engine& engine, bool accepted) {
  if (!write_consent(data_dir(engine), accepted)) {
    state(engine).unsaved = accepted;
    return false;
  }
  // From here on the file is the source again; a leftover unsaved answer would override it.
  state(engine).unsaved.reset();
  return true;
}

void initialize(Engine& engine) {
  ConsentState& s = state(engine);
  if (s.initialized) return;
  // Set before the manager is started, so a nested call returns at once. The answer read next only
  // goes into the log line.
  s.initialized = true;
  const std::optional<bool> answer = consent_answer(engine);
  log::info(std::string("ads: starting the networks (consent ") +
            (answer ? (*answer ? kAccepted : kDeclined) : "not recorded") + ")");
  if (AdManager* m = engine.ads()) m->initialize();
}

bool initialized(Engine& engine) { return state(engine).initialized; }

}  // namespace rf::ads
