// An empty component (a marker the scenes use).
#pragma once

#include "platform/core/engine.h"

namespace rf {

class dummy : public Component {};

}  // namespace rf
