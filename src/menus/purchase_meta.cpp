/*
 * Writes the price as plain digits once, at start; later changes don't show.
 */
#include "menus/purchase_meta.h"

#include <string>

#include "platform/ui/text.h"

namespace rf {

void purchase_meta::on_started() {
  if (ui::Text* t = text_label.get()) t->set_text(std::to_string(price));
}

}  // namespace rf
