// Named messages answered by the ads object and the cross-promotion surfaces.
#pragma once

#include "platform/core/message.h"

namespace rf::msg {

// Get_Data_From_Server (the object tagged "ads_obj")
inline constexpr Message<> check_more_inst_images{"check_more_inst_images"};
// custom_banner (the object tagged "custom_banner")
inline constexpr Message<> screen_change{"screen_change"};
// Share (on the ads object)
inline constexpr Message<> share_game{"share_game"};

}  // namespace rf::msg
