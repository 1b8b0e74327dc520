// Gives window tests an X display: the one in DISPLAY, or an Xvfb started for
// this test program (and stopped when it exits).
#pragma once

#include <string>

namespace rf::render::testing {

/// True when a display is usable; otherwise `why` says what is missing.
bool ensure_display(std::string& why);

}  // namespace rf::render::testing
