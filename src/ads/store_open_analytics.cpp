/*
 * Reports a soft-currency store opening each time the component is enabled.
 */
#include "ads/store_open_analytics.h"

#include "platform/analytics/analytics.h"

namespace rf {

void store_open_analytics::on_enabled() { engine().analytics().store_opened(analytics::StoreType::soft); }

}  // namespace rf
