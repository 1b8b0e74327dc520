// A joystick pushed by dragging from its centre. The on-screen driving
// controls read its value each frame.
#pragma once

#include "platform/core/engine.h"
#include "platform/ui/selectable.h"

namespace rf {

class TouchStick : public ui::Selectable {
 public:
  float radius = 90.0f;  ///< canvas units for a full push
  glm::vec2 value{0.0f};
  Handle<GameObject> knob;
  bool takes_drag() const override { return true; }
  void on_pointer_down(const ui::PointerEventData& e) override;
  void on_drag(const ui::PointerEventData& e) override;
  void on_pointer_up(const ui::PointerEventData& e) override;

 private:
  void move(glm::vec2 p);
  glm::vec2 centre_{0.0f};
};

}  // namespace rf
