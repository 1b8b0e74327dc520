/*
 * Forwards the number to obj as a message, or does nothing without obj.
 */
#include "menus/texture_no.h"

namespace rf {

void texture_no::texture_is(int no) {
  if (GameObject* o = obj.get()) engine().send(o, msg::change_tex, no);
}

}  // namespace rf
