// Named messages answered by the ads object and the cross-promotion surfaces.
#pragma once

#include <string>

#include "platform/core/message.h"

namespace rf::msg {

// Get_Data_From_Server (the object tagged "ads_obj")
inline constexpr Message<> check_more_inst_images{"check_more_inst_images"};
// custom_banner (the object tagged "custom_banner")
inline constexpr Message<> screen_change{"screen_change"};
// Share (on the ads object)
inline constexpr Message<> share_game{"share_game"};
// rate_us_check (the rate-or-more-games button)
inline constexpr Message<> enable_step{"enable_step"};
// The car selection sends these to the ads object; no component answers them.
inline constexpr Message<std::string> show_banner{"show_banner"};
inline constexpr Message<> hide_banner{"hide_banner"};

}  // namespace rf::msg
