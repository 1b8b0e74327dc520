/*
 * Connects the click of the button on the same object to Onclick, which repaints the listed
 * meshes.
 */
#include "menus/Buttons.h"

#include "platform/render/render_system.h"
#include "platform/ui/selectable.h"

namespace rf {

void Buttons::on_started() {
  if (auto* b = object().get<ui::Button>()) {
    // The callback holds a handle, so a click after this component is gone does nothing.
    Handle<Buttons> self = this;
    b->on_click.add([self] {
      if (Buttons* me = self.get()) me->Onclick();
    });
  }
}

void Buttons::Onclick() {
  for (auto& h : PaintObject)
    if (GameObject* o = h.get())
      if (auto* m = o->get<MeshRenderer>()) m->material = Mat;
}

}  // namespace rf
