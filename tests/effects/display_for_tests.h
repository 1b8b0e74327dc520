// Gives the effects' window tests an X display: the one in DISPLAY, or an
// Xvfb started for this test program (and stopped when it exits).
#pragma once

#include <string>

namespace rf::effects_test {

/// True when a display is usable; otherwise `why` says what is missing.
bool ensure_display(std::string& why);

}  // namespace rf::effects_test
