/*
 * Builds a canvas holding one dark red strip with an empty bold label, and hands both to a
 * SaveNotice component on the canvas object.
 */
#include "scenes/save_notice_canvas.h"

#include "menus/SaveNotice.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace rf::scenes {

void build_save_notice(Engine& e, const ui::Layout& where) {
  ui::Canvas* canvas = ui::make_canvas(e, "SaveNoticeCanvas", 90);
  auto* notice = canvas->object().add<SaveNotice>();
  ui::Image* strip = ui::make_panel(e, &canvas->object(), "SaveNotice", where, {0.55f, 0.08f, 0.06f, 0.94f}, 12);
  strip->raycast_target = false;
  ui::Text* text = ui::make_text(e, &strip->object(), "SaveNoticeText", ui::Layout::fill(8), "", 22, {1, 1, 1, 1},
                                 ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  text->raycast_target = false;
  notice->panel = &strip->object();
  notice->label = text;
  // Hiding the strip alone leaves the canvas object, and the SaveNotice on it, active, so the
  // component can still switch its panel on.
  strip->object().set_active(false);
}

}  // namespace rf::scenes
