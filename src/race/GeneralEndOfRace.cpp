/*
 * Copies the lap counter's finish flag and finishing count every frame, and latches hasFadedGUIIn
 * at the first finish.
 */
#include "race/GeneralEndOfRace.h"

#include "race/lap_script.h"

namespace rf {

void GeneralEndOfRace::update() {
  lap_script* laps = lapScript.get();
  if (!laps) return;
  hasFinished = laps->hasfinished;
  positionFinished = laps->positionfinished;
  if (hasFinished && !hasFadedGUIIn) hasFadedGUIIn = true;
}

}  // namespace rf
