// The "race" section of the run report.
#pragma once

#include "platform/core/engine.h"

namespace rf::scenes {

/// Starts a race's report section (and its counters) for this race scene.
void install_race_report(Engine& e);

}  // namespace rf::scenes
