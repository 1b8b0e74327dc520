#include "menus/menu_icons.h"

#include <algorithm>
#include <string>

#include "menus/localise.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace rf::menu {
namespace {

using ui::Layout;

constexpr ui::Color kShadow{0.0f, 0.0f, 0.0f, 0.28f};
constexpr ui::Color kClear{0, 0, 0, 0};

// Shapes in the icon's own unit square (0..1 both ways), scaled to its size.
struct Pen {
  Engine& e;
  GameObject* root;
  float size;
  ui::Color colour;
  int n = 0;

  ui::Image* box(float x, float y, float w, float h, float radius, ui::Color c) {
    ui::Image* i = ui::make_panel(e, root, "Shape" + std::to_string(n++), Layout::rect(x * size, y * size, w * size, h * size),
                                  c, radius * size);
    i->raycast_target = false;
    return i;
  }
  ui::Image* box(float x, float y, float w, float h, float radius) { return box(x, y, w, h, radius, colour); }
  ui::Image* disc(float cx, float cy, float r) { return box(cx - r, cy - r, 2 * r, 2 * r, r); }
  ui::Image* ring(float cx, float cy, float r, float width) {
    ui::Image* i = box(cx - r, cy - r, 2 * r, 2 * r, r, kClear);
    i->outline_width = width * size;
    i->outline_color = colour;
    return i;
  }
  // A bar centred on (cx, cy), rounded at its ends.
  ui::Image* bar(float cx, float cy, float w, float h) { return box(cx - w * 0.5f, cy - h * 0.5f, w, h, std::min(w, h) * 0.5f); }
  // A rounded stroke of `length` centred on (cx, cy), turned `degrees` clockwise from lying flat.
  ui::Image* stroke(float cx, float cy, float length, float width, float degrees) {
    ui::Image* i = bar(cx, cy, length, width);
    i->object().get<ui::RectTransform>()->layout =
        Layout{{0, 0}, {0, 0}, {0.5f, 0.5f}, {cx * size, cy * size}, {length * size, width * size}};
    i->object().set_local_rotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    return i;
  }
};

void draw(Pen& p, Icon which) {
  switch (which) {
    case Icon::play:  // an arrow head pointing on, in steps
      for (int i = 0; i < 4; ++i) {
        const float h = 0.72f - i * 0.20f;
        p.box(0.22f + i * 0.15f, 0.5f - h * 0.5f, 0.17f, h, 0.03f);
      }
      break;
    case Icon::garage:  // a car from the side
      p.box(0.06f, 0.42f, 0.88f, 0.26f, 0.10f);
      p.box(0.24f, 0.22f, 0.50f, 0.26f, 0.12f);
      p.disc(0.28f, 0.72f, 0.12f);
      p.disc(0.72f, 0.72f, 0.12f);
      break;
    case Icon::parade:  // a chequered flag on its pole
      p.box(0.12f, 0.10f, 0.08f, 0.84f, 0.04f);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
          p.box(0.22f + i * 0.22f, 0.12f + j * 0.20f, 0.22f, 0.20f, 0.02f,
                (i + j) % 2 ? ui::Color{p.colour.r, p.colour.g, p.colour.b, 0.35f} : p.colour);
      break;
    case Icon::store:  // a shopping bag
      p.ring(0.5f, 0.34f, 0.18f, 0.07f);
      p.box(0.16f, 0.38f, 0.68f, 0.52f, 0.10f);
      break;
    case Icon::settings:  // a cog: eight teeth round a wheel with its hub
      p.bar(0.5f, 0.5f, 0.20f, 0.92f);
      p.bar(0.5f, 0.5f, 0.92f, 0.20f);
      for (int i = 0; i < 4; ++i) p.disc(0.5f + (i % 2 ? 0.29f : -0.29f), 0.5f + (i / 2 ? 0.29f : -0.29f), 0.11f);
      p.disc(0.5f, 0.5f, 0.32f);
      p.disc(0.5f, 0.5f, 0.13f)->color = {0.16f, 0.45f, 0.85f, 1.0f};  // the hub, in the blue of its button
      break;
    case Icon::language:  // a globe
      p.ring(0.5f, 0.5f, 0.40f, 0.08f);
      {
        ui::Image* meridian = p.box(0.34f, 0.10f, 0.32f, 0.80f, 0.16f, kClear);
        meridian->outline_width = 0.07f * p.size;
        meridian->outline_color = p.colour;
      }
      p.box(0.12f, 0.46f, 0.76f, 0.08f, 0.04f);
      break;
    case Icon::rate:  // a sparkle: a golden heart of a star with its four rays
      p.bar(0.5f, 0.5f, 0.16f, 0.92f);
      p.bar(0.5f, 0.5f, 0.92f, 0.16f);
      p.disc(0.5f, 0.5f, 0.26f);
      p.disc(0.5f, 0.5f, 0.14f)->color = {1.0f, 0.80f, 0.20f, 1.0f};
      break;
    case Icon::more_games:  // four tiles
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) p.box(0.12f + i * 0.42f, 0.12f + j * 0.42f, 0.34f, 0.34f, 0.08f);
      break;
    case Icon::quit:  // the power sign
      p.ring(0.5f, 0.55f, 0.34f, 0.09f);
      p.box(0.40f, 0.02f, 0.20f, 0.30f, 0.0f, {0.82f, 0.22f, 0.20f, 1.0f});  // the ring's gap, in the red of its button
      p.box(0.455f, 0.06f, 0.09f, 0.46f, 0.045f);
      break;
    case Icon::medic_kit:  // a first-aid case with its cross
      p.box(0.38f, 0.10f, 0.24f, 0.16f, 0.05f);
      p.box(0.08f, 0.22f, 0.84f, 0.64f, 0.12f);
      p.box(0.44f, 0.34f, 0.12f, 0.40f, 0.02f, {0.16f, 0.66f, 0.30f, 1.0f});
      p.box(0.30f, 0.48f, 0.40f, 0.12f, 0.02f, {0.16f, 0.66f, 0.30f, 1.0f});
      break;
    case Icon::air_strike:  // a falling bomb with its tail fins
      p.box(0.40f, 0.04f, 0.20f, 0.22f, 0.04f);
      p.box(0.28f, 0.04f, 0.44f, 0.08f, 0.04f);
      p.bar(0.5f, 0.55f, 0.44f, 0.66f);
      p.box(0.46f, 0.80f, 0.08f, 0.16f, 0.04f, {1.0f, 0.62f, 0.10f, 1.0f});
      break;
    case Icon::grenade:  // a round grenade with its lever and pin ring
      p.disc(0.46f, 0.60f, 0.34f);
      p.box(0.36f, 0.16f, 0.22f, 0.14f, 0.03f);
      p.box(0.54f, 0.14f, 0.28f, 0.08f, 0.04f);
      p.ring(0.76f, 0.28f, 0.10f, 0.05f);
      break;
    case Icon::back:  // the play arrow's steps, pointing back
      for (int i = 0; i < 4; ++i) {
        const float h = 0.72f - i * 0.20f;
        p.box(0.61f - i * 0.15f, 0.5f - h * 0.5f, 0.17f, h, 0.03f);
      }
      break;
    case Icon::buy:  // a coin with its stamp
      p.ring(0.5f, 0.5f, 0.40f, 0.10f);
      p.bar(0.5f, 0.5f, 0.16f, 0.46f);
      break;
    case Icon::upgrade:  // an arrow head pointing up, in steps, over its stem
      for (int i = 0; i < 3; ++i) {
        const float w = 0.80f - i * 0.26f;
        p.box(0.5f - w * 0.5f, 0.46f - i * 0.14f, w, 0.16f, 0.03f);
      }
      p.box(0.38f, 0.58f, 0.24f, 0.34f, 0.04f);
      break;
    case Icon::equip:  // a tick
      p.stroke(0.34f, 0.62f, 0.38f, 0.16f, 45.0f);
      p.stroke(0.60f, 0.48f, 0.66f, 0.16f, -50.0f);
      break;
    case Icon::controls: {  // a game pad: a cross on the left, two buttons on the right
      const ui::Color blue{0.16f, 0.45f, 0.85f, 1.0f};  // cut out in the blue of its button
      p.box(0.02f, 0.24f, 0.96f, 0.54f, 0.24f);
      p.box(0.16f, 0.46f, 0.28f, 0.10f, 0.02f, blue);
      p.box(0.25f, 0.37f, 0.10f, 0.28f, 0.02f, blue);
      p.box(0.60f, 0.36f, 0.14f, 0.14f, 0.07f, blue);
      p.box(0.74f, 0.50f, 0.14f, 0.14f, 0.07f, blue);
      break;
    }
    case Icon::privacy:  // a padlock
      p.ring(0.5f, 0.36f, 0.22f, 0.08f);
      p.box(0.18f, 0.40f, 0.64f, 0.50f, 0.10f);
      break;
  }
}

}  // namespace

GameObject* icon(Engine& e, GameObject* parent, const Layout& l, Icon which, ui::Color colour) {
  GameObject* root = &ui::make_node(e, parent, "Icon", l)->object();
  const float size = std::min(l.size_delta.x, l.size_delta.y);
  // A soft shadow, a little down and right, under the white shapes.
  GameObject* shade = &ui::make_node(e, root, "Shadow", Layout::rect(size * 0.05f, size * 0.06f, size, size))->object();
  Pen s{e, shade, size, kShadow};
  draw(s, which);
  GameObject* face = &ui::make_node(e, root, "Face", Layout::rect(0, 0, size, size))->object();
  Pen f{e, face, size, colour};
  draw(f, which);
  return root;
}

namespace {

/// Keeps a button's icon before its word in reading order: on the left, or
/// on the right in a right-to-left language (the picture itself is never turned).
class IconAtReadingStart : public Component {
 public:
  void on_enabled() override {
    const bool rtl = reads_right_to_left(engine());
    const float side = 44.0f;
    if (GameObject* i = picture.get())
      if (auto* rt = i->get<ui::RectTransform>())
        rt->layout = rtl ? Layout{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-18, 0}, {side, side}}
                         : Layout{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {side, side}};
    if (ui::Text* t = word.get())
      if (auto* rt = t->object().get<ui::RectTransform>())
        rt->layout = Layout{{0, 0}, {1, 1}, {0.5f, 0.5f}, {(rtl ? -1.0f : 1.0f) * (side * 0.5f + 6), 0}, {-side - 40, -16}};
  }
  Handle<GameObject> picture;
  Handle<ui::Text> word;
};

}  // namespace

void add_icon(Engine& e, ui::Button& b, Icon which) {
  auto* place = b.object().add<IconAtReadingStart>();
  place->word = b.object().get_in_children<ui::Text>(true);
  place->picture = icon(e, &b.object(), Layout{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {44, 44}}, which);
}

void add_icons(Engine& e, GameObject& root, std::initializer_list<std::pair<const char*, Icon>> icons) {
  for (ui::Button* b : root.get_all_in_children<ui::Button>(true))
    for (const auto& [name, which] : icons)
      if (b->object().name() == name && !b->object().find_child("Icon")) menu::add_icon(e, *b, which);
}

}  // namespace rf::menu
