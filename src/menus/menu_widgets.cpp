/*
 * Builds the pieces the menus share: backdrop, logo, panels, dialogs, buttons, labels, coin
 * counter, camera, music and loading panel. Words pass through localise with their English text as
 * the key, while the logo, figures and moving dots are plain text. Button sounds end in click(),
 * which messages the object tagged as main camera, so a scene without one is silent. The builders
 * attach the components a piece needs and hand back an object for the caller to fill, show or
 * hide.
 */
#include "menus/menu_widgets.h"

#include "audio/audiopausecsharp.h"
#include "audio/play_btn_Sound.h"
#include "audio/sound_messages.h"
#include "menus/fade.h"
#include "menus/loading_text.h"
#include "menus/localise.h"
#include "menus/panel_tweens.h"
#include "menus/ReadingSide.h"
#include "menus/show_values.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_system.h"
#include "platform/ui/animator.h"

namespace rf::menu {
namespace {

using ui::Layout;

constexpr ui::Color kTitleText{0.08f, 0.09f, 0.13f, 1.0f};

}  // namespace

ui::Canvas* canvas(Engine& e, std::string name, int sort_order) {
  ui::Canvas* c = ui::make_canvas(e, std::move(name), sort_order);
  c->fit_reference = true;
  return c;
}

// The order of creation matters: each layer covers the ones made before it, so the ground has to
// follow the hills and the road has to follow the ground.
void backdrop(Engine& e, GameObject* canvas) {
  GameObject* root = &ui::make_node(e, canvas, "Backdrop", Layout::fill())->object();
  root->add<ui::FullBleed>();
  ui::make_panel(e, root, "Sky", Layout::fill(), {0.17f, 0.36f, 0.62f, 1.0f}, 0);
  ui::make_panel(e, root, "Haze", Layout{{0, 0.38f}, {1, 0.62f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                 {0.45f, 0.62f, 0.80f, 0.55f}, 0);
  ui::make_panel(e, root, "Sun", Layout::anchored({0.95f, 0.20f}, {0, 0}, {120, 120}), {1.0f, 0.86f, 0.45f, 0.9f}, 60);
  // Rolling hills: big discs whose lower parts sink under the ground.
  const struct {
    float x, size;
    ui::Color c;
  } hills[] = {{0.02f, 520, {0.22f, 0.34f, 0.42f, 1}}, {0.30f, 700, {0.18f, 0.30f, 0.38f, 1}},
               {0.62f, 560, {0.24f, 0.37f, 0.45f, 1}}, {0.92f, 760, {0.19f, 0.31f, 0.40f, 1}}};
  int i = 0;
  // The centre pivot puts each disc's middle 0.36 of its size below the ground line, so 0.14 of
  // the size shows above it: a disc of 520 has radius 260, sits 187.2 down and rises 72.8.
  for (const auto& h : hills)
    ui::make_panel(e, root, "Hill" + std::to_string(i++), Layout::anchored({h.x, 0.62f}, {0, h.size * 0.36f}, {h.size, h.size}),
                   h.c, h.size * 0.5f)
        ->object()
        .get<ui::RectTransform>()
        ->layout.pivot = {0.5f, 0.5f};
  ui::make_panel(e, root, "Ground", Layout{{0, 0.62f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.20f, 0.32f, 0.22f, 1}, 0);
  ui::make_panel(e, root, "Road", Layout{{0, 0.80f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.12f, 0.12f, 0.14f, 1}, 0);
  ui::make_panel(e, root, "EdgeTop", Layout{{0, 0.80f}, {1, 0.80f}, {0.5f, 0.5f}, {0, 4}, {0, 6}}, {0.92f, 0.92f, 0.92f, 1}, 0);
  // Dashes 90 long start every 160 units, leaving gaps of 70; the nine offsets run from 40 to
  // 1320.
  for (int d = 0; d < 9; ++d)
    ui::make_panel(e, root, "Dash" + std::to_string(d), Layout::anchored({0, 0.90f}, {40.0f + d * 160.0f, 0}, {90, 10}),
                   {0.95f, 0.85f, 0.30f, 1}, 3);
}

GameObject* title_logo(Engine& e, GameObject* parent, const Layout& l, float size) {
  GameObject* root = &ui::make_node(e, parent, "Logo", l)->object();
  // The shadow's shift grows with the letters: size 100 moves it 5 across and 6 down. It is made
  // before the coloured name so that the name lies on top.
  const float drop = size * 0.05f;
  ui::make_text(e, root, "Shadow", Layout{{0, 0}, {1, 1}, {0.5f, 0.5f}, {drop, drop * 1.2f}, {0, 0}}, "ROADFIRE", size,
                {0.05f, 0.05f, 0.08f, 0.65f}, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(e, root, "Name", Layout::fill(), "ROADFIRE", size, {1.0f, 0.72f, 0.16f, 1}, ui::HAlign::center,
                ui::VAlign::middle, ui::FontStyle::bold);
  return root;
}

GameObject* titled_panel(Engine& e, GameObject* parent, std::string name, std::string title, glm::vec2 size,
                         ui::Color title_color, glm::vec2 offset) {
  ui::Image* panel = ui::make_panel(e, parent, std::move(name), Layout::anchored({0.5f, 0.5f}, offset, size),
                                    ui::look::panel, 20);
  GameObject* p = &panel->object();
  // An empty title gives a panel without a bar. The returned object is the whole panel either way,
  // so under a title the caller has to keep its content below the top kTitleHeight units.
  if (!title.empty()) {
    ui::Image* bar = ui::make_panel(e, p, "TitleBar", Layout{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kTitleHeight}},
                                    title_color, 20);
    // The bar is decoration and must not take presses.
    bar->raycast_target = false;
    label(e, &bar->object(), "Title", Layout::fill(10), std::move(title), 40, ui::HAlign::center, ui::FontStyle::bold)
        ->color = kTitleText;
  }
  add_pop(*p);
  p->add<ReadingSide>();
  return p;
}

// Returns the dimming layer, not the box, so hiding the result hides both. The box, where content
// belongs, comes back through panel_out, which may be null. The caller's name goes to the layer;
// the box is named "Dialog".
GameObject* dialog(Engine& e, GameObject* parent, std::string name, std::string title, glm::vec2 size,
                   GameObject** panel_out, ui::Color title_color, glm::vec2 offset) {
  ui::Image* dim = ui::make_panel(e, parent, std::move(name), Layout::fill(), {0, 0, 0, 0.55f}, 0);
  GameObject* panel = titled_panel(e, &dim->object(), "Dialog", std::move(title), size, title_color, offset);
  if (panel_out) *panel_out = panel;
  return &dim->object();
}

ui::Button* button(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string text, ui::Color color,
                   std::function<void()> on_click, Sound sound) {
  ui::Button* b = ui::make_button(e, parent, std::move(name), l, std::move(text), color, 36);
  if (ui::Text* t = b->object().get_in_children<ui::Text>(true)) {
    t->wrap = false;  // shrink a long word rather than break it
    localise(t);
  }
  ui::theme_button(*b);
  // The sound is added ahead of the caller's action. The handler keeps a pointer to the engine, so
  // the engine must outlive the button.
  if (sound == Sound::click) b->on_click.add([engine = &e] { click(*engine); });
  // An empty function is left out, so a button can be made first and given its action later.
  if (on_click) b->on_click.add(std::move(on_click));
  return b;
}

ui::Text* label(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string key, float size,
                ui::HAlign h, ui::FontStyle font) {
  ui::Text* t = ui::make_text(e, parent, std::move(name), l, std::move(key), size, ui::look::text, h, ui::VAlign::middle, font);
  // The requested size is the upper limit: a longer translation shrinks towards 12 to stay in its
  // box.
  t->best_fit = true;
  t->min_size = 12;
  t->max_size = size;
  localise(t);
  return t;
}

GameObject* coin_counter(Engine& e, GameObject* parent, const Layout& l) {
  ui::Image* box = ui::make_panel(e, parent, "Coins", l, {0.05f, 0.06f, 0.09f, 0.78f}, 22);
  GameObject* o = &box->object();
  ui::Image* rim = ui::make_panel(e, o, "CoinIcon", Layout::anchored({0, 0.5f}, {14, 0}, {62, 62}),
                                  {0.80f, 0.52f, 0.06f, 1}, 31);
  ui::Image* coin = ui::make_panel(e, &rim->object(), "Face", Layout::fill(6), gold, 25);
  ui::make_text(e, &coin->object(), "Mark", Layout::fill(), "$", 34, {0.62f, 0.38f, 0.02f, 1}, ui::HAlign::center,
                ui::VAlign::middle, ui::FontStyle::bold);
  // The box stretches with its parent: it starts 88 in, past the coin, and is 100 narrower, so a
  // counter 300 wide leaves 200 for the figure and 12 free on the right.
  ui::Text* figure = ui::make_text(e, o, "Figure", Layout{{0, 0}, {1, 1}, {0, 0.5f}, {88, 0}, {-100, 0}}, "0", 40,
                                   ui::look::text, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  figure->best_fit = true;
  figure->min_size = 16;
  figure->max_size = 40;
  // The "0" is only a starting text; show_values is given this label and the coins type to fill it
  // in.
  auto* counter = figure->object().add<show_values>();
  counter->type = show_values::value_type::coins;
  counter->text = figure;
  return o;
}

// Call it once for a tree: every call adds another click handler to each button, hidden ones too,
// and a button made with Sound::click already has its own. The translation half skips labels that
// are already translatable.
void menu_style(Engine& e, GameObject& root) {
  // Words are translated; the games' own names are not.
  localise_tree(root);
  for (ui::Button* b : root.get_all_in_children<ui::Button>(true)) b->on_click.add([engine = &e] { click(*engine); });
}

void click(Engine& e) {
  // The camera is looked up at the moment of the press, so no handle has to be kept or renewed.
  if (GameObject* cam = e.find_with_tag(tags::MainCamera)) e.send(cam, msg::Click);
}

GameObject* main_camera(Engine& e) {
  GameObject* cam = e.create("MainCamera");
  // The tag is how click() and main_menu_1 find this camera, so sounds sent by message depend on
  // it.
  cam->set_tag(tags::MainCamera);
  auto* c = cam->add<Camera>();
  c->clear = render::ClearMode::colour;
  c->clear_colour = {0.10f, 0.16f, 0.26f, 1.0f};
  cam->add<AudioListener>();
  add_button_sounds(*cam);
  return cam;
}

GameObject* menu_music(Engine& e) {
  GameObject* o = e.create("MenuMusic");
  auto* src = o->add<AudioSource>();
  src->clip = "sounds/music_menu.ogg";
  src->loop = true;
  src->play_on_awake = true;
  // Marks the source as music for its volume component. The menu's toggles refresh only objects in
  // main_menu_1's sound_objs, and the caller has to put this one there.
  o->add<audiopausecsharp>()->isMusic = true;
  return o;
}

namespace {
/// Asks the panel's fade for its fade-in each time the panel shows.
class FadeInWhenShown : public Component {
 public:
  // The message goes to this same object, so the fade component has to sit beside this one.
  void on_enabled() override { engine().send(&object(), msg::fade_in); }
};
}  // namespace

GameObject* loading_panel(Engine& e, loading_text** component_out) {
  ui::Canvas* canvas = menu::canvas(e, "LoadingCanvas", 30);
  ui::Image* panel = ui::make_panel(e, &canvas->object(), "LoadingPanel", Layout::fill(), {0.04f, 0.05f, 0.08f, 0.97f}, 0);
  GameObject* p = &panel->object();
  auto* lt = p->add<loading_text>();
  p->add<ReadingSide>();
  title_logo(e, p, Layout::anchored({0.5f, 0.5f}, {0, -170}, {900, 130}));
  // The word ends where the dots begin: its box reaches -20 + 260 = 240 and theirs starts at 290 -
  // 50 = 240. Right and left alignment keep them together however long the translation is.
  label(e, p, "Title", Layout::anchored({0.5f, 0.5f}, {-20, -30}, {520, 70}), "LOADING", 48, ui::HAlign::right,
        ui::FontStyle::bold);
  // The dots are a text of their own, and not translatable, so their animation leaves the word
  // alone.
  lt->loading_string = ui::make_text(e, p, "Dots", Layout::anchored({0.5f, 0.5f}, {290, -30}, {100, 70}), ".", 48,
                                     ui::look::text, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  lt->loading_bar = ui::make_bar(e, p, "Bar", Layout::anchored({0.5f, 0.5f}, {0, 50}, {760, 36}), 0.0f, orange);
  lt->percentage_loaded = ui::make_text(e, p, "Percent", Layout::anchored({0.5f, 0.5f}, {0, 112}, {300, 56}), "0%", 36,
                                        ui::look::text, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  // It fades in over what it covers rather than cutting to black. The clock
  // is the real one: the carousel stops game time before it loads.
  auto* anim = p->add<Animator>();
  anim->time_mode = AnimatorTime::unscaled;
  AnimationClip in;
  // This name must stay equal to the anim_name given to fade below, which uses it to pick the
  // clip.
  in.name = "fade_in";
  in.track("", AnimProperty::alpha, AnimationCurve::ease_in_out(0.0f, 0.0f, 0.25f, 1.0f));
  anim->add_clip(in);
  p->add<ui::CanvasGroup>();
  p->add<fade>()->anim_name = "fade_in";
  p->add<FadeInWhenShown>();
  // Hidden last, once everything is attached, so that switching it on later enables
  // FadeInWhenShown and starts the fade.
  p->set_active(false);
  if (component_out) *component_out = lt;
  return p;
}

}  // namespace rf::menu
