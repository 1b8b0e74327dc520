// Widget builders.
#include "platform/ui/ui_build.h"

namespace rf::ui {
namespace {

// The shared first step of the builders that take a parent. The RectTransform goes on before the
// caller adds a graphic or widget, and the object itself is returned so that components and
// children can still be attached to it.
GameObject* node(Engine& e, GameObject* parent, std::string name, const Layout& l) {
  GameObject* o = e.create(std::move(name), parent);
  o->add<RectTransform>(l);
  return o;
}

}  // namespace

// Created without a parent, so it is a root; its rect fills whatever area it is given.
Canvas* make_canvas(Engine& e, std::string name, int sort_order) {
  GameObject* o = e.create(std::move(name));
  o->add<RectTransform>(Layout::fill());
  auto* c = o->add<Canvas>();
  c->sort_order = sort_order;
  return c;
}

RectTransform* make_node(Engine& e, GameObject* parent, std::string name, const Layout& l) {
  return node(e, parent, std::move(name), l)->get<RectTransform>();
}

Image* make_panel(Engine& e, GameObject* parent, std::string name, const Layout& l, Color color, float radius) {
  auto* img = node(e, parent, std::move(name), l)->add<Image>();
  img->color = color;
  img->corner_radius = radius;
  return img;
}

// Unlike make_panel, this leaves corner_radius at the Image's own default.
Image* make_image(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string sprite, Color color) {
  auto* img = node(e, parent, std::move(name), l)->add<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  return img;
}

// `size` becomes font_size, which Text::resolved_size returns only while best_fit is off. A caller
// that turns best fit on works with min_size and max_size instead, as make_button does.
Text* make_text(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string text, float size,
                Color color, HAlign h, VAlign v, FontStyle font) {
  auto* t = node(e, parent, std::move(name), l)->add<Text>();
  t->text = std::move(text);
  t->font_size = size;
  t->color = color;
  t->halign = h;
  t->valign = v;
  t->font = font;
  return t;
}

// The image and the Button share one object, while the label is a child inset by 8 units on each
// side.
Button* make_button(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string label, Color color,
                    float text_size) {
  GameObject* o = node(e, parent, std::move(name), l);
  auto* img = o->add<Image>();
  img->color = color;
  img->corner_radius = 16;
  auto* b = o->add<Button>();
  b->target_graphic = img;
  Text* t = make_text(e, o, "Label", Layout::fill(8), std::move(label), text_size, look::text, HAlign::center,
                      VAlign::middle, FontStyle::bold);
  // The default text_size of 32 is searched over whole sizes from 12 to 32, so a long label
  // shrinks but a short one never grows past text_size. A text_size under 12 still gives 12,
  // because resolved_size takes the larger of the two limits as its top.
  t->best_fit = true;
  t->min_size = 12;
  t->max_size = text_size;
  return b;
}

// The radius changes only if the button's object has an Image; the pressed tint is set either way.
void theme_button(Button& b) {
  if (auto* img = b.object().get<Image>()) img->corner_radius = look::button_radius;
  b.colors.pressed = look::pressed;
}

Toggle* make_toggle(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string label, bool on) {
  GameObject* o = node(e, parent, std::move(name), l);
  auto* hit = o->add<Image>();  // the whole row takes the press
  // Fully transparent, so only the box, the mark and the label are seen.
  hit->color = {0, 0, 0, 0};
  auto* tg = o->add<Toggle>();
  Image* box = make_panel(e, o, "Box", Layout::anchored({0, 0.5f}, {0, 0}, {40, 40}), {0.9f, 0.9f, 0.9f, 1}, 8);
  tg->target_graphic = box;
  Image* mark = make_panel(e, &box->object(), "Checkmark", Layout::fill(8), look::fill, 4);
  tg->checkmark = &mark->object();
  // Stretched over the row but starting 52 units in and 52 narrower: a 300 unit row leaves 248 for
  // the label, 12 clear of the 40 unit box.
  make_text(e, o, "Label", Layout{{0, 0}, {1, 1}, {0, 0.5f}, {52, 0}, {-52, 0}}, std::move(label), 26, look::text,
            HAlign::left, VAlign::middle);
  // Set after checkmark is assigned, so the starting state has a mark to act on, and without
  // notifying, since building is not a user's change.
  tg->set_is_on_without_notify(on);
  return tg;
}

Slider* make_slider(Engine& e, GameObject* parent, std::string name, const Layout& l, float min_value,
                    float max_value, float value) {
  GameObject* o = node(e, parent, std::move(name), l);
  auto* track = o->add<Image>();
  track->color = look::track;
  track->corner_radius = 8;
  auto* s = o->add<Slider>();
  // Both anchors sit on the left edge with no width, so the fill starts empty at full track
  // height.
  Image* fill = make_panel(e, o, "Fill", Layout{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, look::fill, 8);
  Image* handle = make_panel(e, o, "Handle", Layout{{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {36, 36}},
                             {1, 1, 1, 1}, 18);
  s->fill = &fill->object();
  s->handle = &handle->object();
  s->target_graphic = handle;
  // The range goes in before the value, and both after the fill and handle are attached, so the
  // value is set against its final limits.
  s->set_range(min_value, max_value);
  s->set_value_without_notify(value);
  return s;
}

ScrollRect* make_scroll_view(Engine& e, GameObject* parent, std::string name, const Layout& l, glm::vec2 content_size,
                             bool horizontal, bool vertical) {
  GameObject* o = node(e, parent, std::move(name), l);
  auto* bg = o->add<Image>();  // drags on empty parts of the view must hit something
  bg->color = {0, 0, 0, 0.25f};
  // The mask sits on the view, not on the content, so it stays put while the content moves beneath
  // it.
  o->add<RectMask>();
  auto* sr = o->add<ScrollRect>();
  GameObject* content = node(e, o, "Content", Layout::rect(0, 0, content_size.x, content_size.y));
  sr->content = content;
  sr->horizontal = horizontal;
  sr->vertical = vertical;
  return sr;
}

// `name` goes to the track, but the returned image is its child. The bar's rect keeps the full
// track size and the fill amount crops it from the left, so change it through set_fill rather than
// its layout.
Image* make_bar(Engine& e, GameObject* parent, std::string name, const Layout& l, float value, Color fill,
                Color track) {
  Image* bg = make_panel(e, parent, std::move(name), l, track, 6);
  Image* bar = make_panel(e, &bg->object(), "Bar", Layout::fill(0), fill, 6);
  bar->type = ImageType::filled;
  bar->fill_method = FillMethod::horizontal;
  bar->fill_origin = FillOrigin::left;
  bar->set_fill(value);
  return bar;
}

}  // namespace rf::ui
