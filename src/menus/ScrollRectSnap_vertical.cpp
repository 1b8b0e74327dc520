/*
 * unlocked_level_is is read at the moment of enabling, so it must be set before then.
 */
#include "menus/ScrollRectSnap_vertical.h"

namespace rf {

void ScrollRectSnap_vertical::on_enabled() { start_routine("open_on", open_on(unlocked_level_is)); }

}  // namespace rf
