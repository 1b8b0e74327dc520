// A steering wheel turned by dragging sideways. The on-screen driving
// controls read its angle each frame.
#pragma once

#include "platform/core/engine.h"
#include "platform/ui/selectable.h"

namespace rf {

class TouchWheel : public ui::Selectable {
 public:
  float max_angle = 135.0f;  ///< degrees for full lock
  float angle = 0.0f;        ///< degrees, right positive
  bool takes_drag() const override { return true; }
  void on_pointer_down(const ui::PointerEventData& e) override;
  void on_drag(const ui::PointerEventData& e) override;
  void on_pointer_up(const ui::PointerEventData& e) override;
  void update() override;

 private:
  float grab_x_ = 0.0f;
  bool grabbed_ = false;
};

}  // namespace rf
