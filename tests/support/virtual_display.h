// Gives window tests an X display: the one in DISPLAY, or an Xvfb started for
// this test program (and stopped when it exits).
#pragma once

#include <string>

namespace rf::test_display {

/// True when a display is usable; otherwise `why` says what is missing.
/// RF_TESTS_WITHOUT_WINDOW=1 in the environment turns every window test off
/// (the sanitizer run: the GL driver leaks at exit in a library it unloaded).
bool ensure_display(std::string& why);

}  // namespace rf::test_display
