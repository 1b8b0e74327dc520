// A scene marker with no fields and no behaviour.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class change_textures : public Component {};

}  // namespace rf
