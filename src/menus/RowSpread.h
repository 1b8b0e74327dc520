// Lays a row of buttons out side by side with equal widths, over the shown
// ones only, so a button hidden by its gate leaves no hole. In a language
// that reads right to left the row runs from the right.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

class RowSpread : public Component {
 public:
  void on_enabled() override { arrange(); }
  void late_update() override { arrange(); }

  float gap = 16.0f;  ///< canvas units between two buttons

 private:
  void arrange();
  std::vector<std::uint64_t> placed_;  // the shown children, in the order last laid out
};

/// Whether the language the texts are shown in reads right to left.
bool language_is_rtl(Engine& engine);

}  // namespace rf
