/*
 * Swaps the marker's material once: on_started() remembers the original material, and the first
 * checked() call replaces it wherever it is found.
 */
#include "race/point_Checked.h"

#include "audio/sound_messages.h"
#include "platform/render/render_system.h"

namespace rf {

void point_Checked::on_started() {
  if (!renderer) renderer = object().get_in_children<MeshRenderer>();
  if (MeshRenderer* r = renderer.get()) _mat = r->material;
}

void point_Checked::checked() {
  if (is_checked) return;
  if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::play_CheckPoint);
  is_checked = true;
  // Searches again if the start found no renderer; this one then changes even though _mat was
  // never read from it.
  if (!renderer) renderer = object().get_in_children<MeshRenderer>();
  // Every part of the marker takes the passed look.
  for (MeshRenderer* r : object().get_all_in_children<MeshRenderer>())
    if (r->material == _mat || r == renderer.get()) r->material = checkedMaterial;
}

}  // namespace rf
