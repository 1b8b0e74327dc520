#include "menus/ReadingSide.h"

#include "menus/Langauge_Changer_UI_Text.h"
#include "menus/localise.h"

namespace rf {

// A label set to the left starts a line and so starts it on the right in a
// right-to-left language; one set to the right leans on what stands to its
// right (a figure, a bar) and stays there.
ui::HAlign aligned_for_reading(ui::HAlign designed, bool right_to_left) {
  if (right_to_left && designed == ui::HAlign::left) return ui::HAlign::right;
  return designed;
}

ui::Layout mirrored(const ui::Layout& designed) {
  ui::Layout m = designed;
  m.anchor_min.x = 1.0f - designed.anchor_max.x;
  m.anchor_max.x = 1.0f - designed.anchor_min.x;
  m.pivot.x = 1.0f - designed.pivot.x;
  m.position.x = -designed.position.x;
  return m;
}

namespace {

ui::FillOrigin origin_for_reading(ui::FillOrigin designed, bool right_to_left) {
  if (!right_to_left) return designed;
  if (designed == ui::FillOrigin::left) return ui::FillOrigin::right;
  if (designed == ui::FillOrigin::right) return ui::FillOrigin::left;
  return designed;
}

ui::SliderDirection slider_for_reading(ui::SliderDirection designed, bool right_to_left) {
  if (!right_to_left) return designed;
  if (designed == ui::SliderDirection::left_to_right) return ui::SliderDirection::right_to_left;
  if (designed == ui::SliderDirection::right_to_left) return ui::SliderDirection::left_to_right;
  return designed;
}

}  // namespace

// What the scene built is taken once, the first time the panel shows, so a
// second language change mirrors from the design again instead of back.
void ReadingSide::capture() {
  captured_ = true;
  for (ui::Text* t : object().get_all_in_children<ui::Text>(true))
    if (t->object().get<Langauge_Changer_UI_Text>()) labels_.emplace_back(t, t->halign);
  for (ui::Image* i : object().get_all_in_children<ui::Image>(true))
    if (i->type == ui::ImageType::filled && i->fill_method == ui::FillMethod::horizontal)
      bars_.emplace_back(i, i->fill_origin);
  for (ui::Slider* s : object().get_all_in_children<ui::Slider>(true)) sliders_.emplace_back(s, s->direction);
}

void ReadingSide::mirror(GameObject& o) {
  if (auto* rt = o.get<ui::RectTransform>()) mirrored_.emplace_back(rt, rt->layout);
}

void mirror_for_reading(GameObject& o) {
  if (GameObject* p = o.parent())
    if (auto* side = p->get_in_parent<ReadingSide>()) side->mirror(o);
}

void ReadingSide::on_enabled() {
  if (!captured_) capture();
  const bool rtl = reads_right_to_left(engine());
  for (auto& [h, designed] : labels_)
    if (ui::Text* t = h.get()) t->halign = aligned_for_reading(designed, rtl);
  for (auto& [h, designed] : bars_)
    if (ui::Image* i = h.get()) i->fill_origin = origin_for_reading(designed, rtl);
  for (auto& [h, designed] : sliders_)
    if (ui::Slider* s = h.get()) s->direction = slider_for_reading(designed, rtl);
  for (auto& [h, designed] : mirrored_)
    if (ui::RectTransform* rt = h.get()) rt->layout = rtl ? mirrored(designed) : designed;
}

}  // namespace rf
