/*
 * Looks the translation up by the text the label held on its first enable, so a later language
 * change never uses a translation as the key.
 */
#include "menus/Langauge_Changer_UI_Text.h"

#include "persistence/Language_Changer_Manager.h"
#include "platform/ui/text.h"

namespace rf {

void Langauge_Changer_UI_Text::on_enabled() {
  ui::Text* label = object().get<ui::Text>();
  if (!label) return;
  if (!save_orignal_word) {
    temp = label->text;
    save_orignal_word = true;
  }
  if (Language_Changer_Manager* m = Language_Changer_Manager::get(engine())) label->set_text(m->GetText(temp));
}

}  // namespace rf
