// The checkpoint manager: a marker component without behaviour of its own.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class CheckPointManager : public Component {};

}  // namespace rf
