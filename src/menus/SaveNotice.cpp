/*
 * Polls the preference store's save state and switches the panel to match. Enabling applies the
 * state at once; after that update looks every kCheckEvery seconds and calls show only on a
 * change.
 */
#include "menus/SaveNotice.h"

#include "menus/localise.h"
#include "platform/ui/text.h"

namespace rf {

namespace {
// The store's state changes only when something is written; a look a few
// times a second is plenty.
constexpr double kCheckEvery = 0.25;  // s of real time
}  // namespace

const char* SaveNotice::text_key(prefs::SaveState state) {
  switch (state) {
    case prefs::SaveState::saved: return "";
    case prefs::SaveState::disk_full: return "Progress cannot be saved: the disk is full.";
    case prefs::SaveState::write_protected:
      return "Progress cannot be saved: the save file or its folder is write-protected.";
    case prefs::SaveState::failing: return "Progress cannot be saved: the save file cannot be written.";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

void SaveNotice::on_enabled() {
  // Applied without comparing to shown_, which starts as saved: a panel left active would
  // otherwise stay up while all is saved.
  show(player_prefs().save_status().state);
  next_check_ = engine().time().real + kCheckEvery;
}

void SaveNotice::update() {
  const double now = engine().time().real;
  if (now < next_check_) return;
  // Counted from now, so a long frame costs one check rather than a run of overdue ones.
  next_check_ = now + kCheckEvery;
  const prefs::SaveState state = player_prefs().save_status().state;
  if (state != shown_) show(state);
}

void SaveNotice::show(prefs::SaveState state) {
  shown_ = state;
  const bool on = state != prefs::SaveState::saved;
  if (on)
    if (ui::Text* t = label.get()) t->set_text(tr(engine(), text_key(state)));
  if (GameObject* p = panel.get()) p->set_active(on);
}

}  // namespace rf
