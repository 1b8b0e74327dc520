// The screen gallery: plays through every screen of the game in a window of a
// chosen size and saves each as a PNG, with a list of the widgets that reach
// into the safe margin along the window's edges. It is how the look of every
// phone shape and language is checked without a phone.
#pragma once

#include <string>

#include "runner/options.h"

namespace rf {

/// Renders every screen into `opt.gallery` (fresh player data, the --pref
/// values applied first, so `--pref language_selected:int=5` gives Arabic).
/// Returns 0 when every screen was reached, 1 when one was not, 2 without a display.
int run_gallery(const Options& opt);

}  // namespace rf
