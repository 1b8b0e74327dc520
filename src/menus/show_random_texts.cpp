/*
 * Draws one entry of the list at start and hands it to localise with the label.
 */
#include "menus/show_random_texts.h"

#include "menus/localise.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace rf {

void show_random_texts::on_started() {
  if (auto* t = object().get<ui::Text>()) my_text = t;
  if (texts.empty()) {
    log::problem("show_random_texts: no texts to choose from on " + object().name());
    return;
  }
  // The empty list has already returned, so the upper bound cannot be -1.
  random_number = engine().random().range(0, static_cast<int>(texts.size()) - 1);
  if (ui::Text* t = my_text.get()) localise(t, texts[static_cast<std::size_t>(random_number)]);
}

}  // namespace rf
