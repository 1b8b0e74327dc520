// "main_menu": the menu controller and its panels, laid out top to bottom as
// they appear: the backdrop with the game's name and the coin counter, the
// main panel, the car and level panels, the settings with the car controls,
// the languages, the store, the rate and quit questions, then the loading
// panel, the camera with the interface sounds and the menu music.
#include <string>

#include "ads/Top_new_games.h"
#include "ads/custom_ad_static.h"
#include "ads/more_games.h"
#include "ads/native_icon_ad.h"
#include "ads/promo_builders.h"

#include "persistence/Language_Changer_Manager.h"
#include "menus/can_enable.h"
#include "menus/loading_text.h"
#include "menus/main_menu_1.h"
#include "race/menu_messages.h"
#include "menus/menu_icons.h"
#include "menus/menu_widgets.h"
#include "menus/music_senstivity_value.h"
#include "menus/ReadingSide.h"
#include "menus/RowSpread.h"
#include "menus/sensitivity_value.h"
#include "menus/sound_senstivity_value.h"
#include "menus/sprite_switch.h"
#include "persistence/prefs_keys.h"
#include "scenes/save_notice_canvas.h"
#include "scenes/menu_panels.h"
#include "scenes/scenes.h"
#include "scenes/showroom.h"

namespace rf::scenes {
namespace {

using ui::Layout;
using menu::Sound;

/// Brings the main panel's decorations back whenever the main panel shows
/// (leaving it for the cars or the settings hides them).
class RevealOnEnable : public Component {
 public:
  // Runs each time the main panel is switched on. The decorations are its siblings on the canvas,
  // not its children, so they do not follow its state by themselves.
  void on_enabled() override {
    for (auto& h : objects)
      if (GameObject* o = h.get()) o->set_active(true);
  }
  std::vector<Handle<GameObject>> objects;
};

/// Takes the main panel's decorations away whenever a panel with its own
/// title and coin counter shows, however it was opened: one counter at a time.
class ConcealOnEnable : public Component {
 public:
  void on_enabled() override {
    for (auto& h : objects)
      if (GameObject* o = h.get()) o->set_active(false);
  }
  std::vector<Handle<GameObject>> objects;
};

/// A row whose shown buttons share its width.
GameObject* row(Engine& e, GameObject* parent, std::string name, const Layout& l) {
  GameObject* r = &ui::make_node(e, parent, std::move(name), l)->object();
  r->add<RowSpread>();
  return r;
}

// Wraps a controller action as a click handler: the handle is resolved at the click, and nothing
// happens if the controller is gone. Taking a callable instead of a method pointer lets an action
// carry its own argument, such as a layout index.
template <class F>
std::function<void()> call(Handle<main_menu_1> m, F f) {
  return [m, f] {
    if (main_menu_1* menu = m.get()) f(*menu);
  };
}

/// A settings row: a toggle button with its on/off lamp and a slider.
template <class SliderComponent>
void volume_row(Engine& e, GameObject* panel, float y, const char* name, const char* key, bool is_music,
                Handle<main_menu_1> m) {
  ui::Button* b = menu::button(e, panel, name, Layout::rect(40, y, 300, menu::kButtonHeight), key, menu::blue, {},
                               Sound::own);
  GameObject* bo = &b->object();
  if (ui::Text* t = b->object().get_in_children<ui::Text>(true)) t->object().get<ui::RectTransform>()->layout = Layout{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-30, 0}, {-76, -16}};
  ui::Image* ring = ui::make_panel(e, bo, "LampRing", Layout::anchored({1, 0.5f}, {-20, 0}, {46, 46}),
                                   {1, 1, 1, 0.9f}, 23);
  ring->raycast_target = false;
  ui::Image* lamp = ui::make_panel(e, &ring->object(), "Lamp", Layout::fill(5), menu::green, 18);
  lamp->raycast_target = false;
  auto* icon = bo->add<sprite_switch>();
  icon->is_music = is_music;
  icon->image_1 = Sprite{"", menu::green};
  icon->image_2 = Sprite{"", {0.35f, 0.08f, 0.08f, 1}};
  icon->image_com = lamp;
  Handle<GameObject> self = bo;
  b->on_click.add(call(m, [self, is_music](main_menu_1& menu) {
    if (is_music)
      menu.music_clicked(self.get());
    else
      menu.sound_clicked(self.get());
  }));
  ui::Slider* s = ui::make_slider(e, panel, std::string(name) + "Slider", Layout::rect(380, y + 30, 520, 36), 0, 1, 0.5f);
  e.create(std::string(name) + "Setting", panel)->add<SliderComponent>()->bind_slider(s);
  // The word on the reading side, its control after it.
  mirror_for_reading(*bo);
  mirror_for_reading(s->object());
}

}  // namespace

void build_main_menu(Engine& e) {
  e.create("Language_Changer_Manager")->add<Language_Changer_Manager>();
  GameObject* camera = menu::main_camera(e);
  GameObject* music = menu::menu_music(e);

  GameObject* controller = e.create("main_menu");
  auto* mm = controller->add<main_menu_1>();
  Handle<main_menu_1> m = mm;
  mm->sound_objs = {music, camera};

  ui::Canvas* canvas = menu::canvas(e, "MenuCanvas");
  GameObject* c = &canvas->object();
  menu::backdrop(e, c);

  // Decorations of the main panel: the name and the coin counter with its store button.
  // The name in the middle of the top edge, the counter in the corner beside it, clear of each other.
  GameObject* logo = menu::title_logo(e, c, Layout::anchored({0.5f, 0}, {0, menu::kEdge}, {500, 104}), 80);
  GameObject* header = &ui::make_node(e, c, "Header", Layout::rect(menu::kEdge, menu::kEdge, 336, 84))->object();
  menu::coin_counter(e, header, Layout::rect(0, 0, 240, 84));
  ui::Button* more = ui::make_button(e, header, "StoreHeader", Layout::rect(252, 0, 84, 84), "+", menu::gold, 52);
  more->on_click.add([engine = &e] { menu::click(*engine); });
  more->on_click.add(call(m, [](main_menu_1& x) { x.store_open_header(); }));
  mm->anim = {logo, header};

  // Main panel: a band of buttons along the bottom, PLAY the big one at its
  // reading end, so the car on its stand stands clear above it.
  const glm::vec2 band{menu::kMaxPanel.x, 304};
  GameObject* main = menu::titled_panel(e, c, "main_menu_panel", "", band);
  main->get<ui::RectTransform>()->layout = Layout::anchored({0.5f, 1}, {0, -menu::kEdge}, band);
  main->add<RevealOnEnable>()->objects = {logo, header};
  // Behind the main panel the selected car turns on its stand in a lit room,
  // in place of the painted backdrop.
  auto* stage = main->add<ShowroomWhileShown>();
  stage->showroom = build_menu_stage(e).root;
  stage->backdrop = c->find_child("Backdrop");
  mm->main_menu_panel = main;
  main->set_active(false);  // the controller picks the first panel when it starts
  constexpr float kRowHeight = 80, kRowStep = 92, kRowsWidth = 740;
  GameObject* play_row = row(e, main, "PlayRow", Layout::rect(20 + kRowsWidth + 16, 20, band.x - kRowsWidth - 56, 264));
  mirror_for_reading(*play_row);
  menu::button(e, play_row, "Play", Layout::fill(), "PLAY", menu::green, call(m, [](main_menu_1& x) { x.play_btn_presssed(); }));
  GameObject* cars_row = row(e, main, "CarsRow", Layout::rect(20, 20, kRowsWidth, kRowHeight));
  menu::button(e, cars_row, "Garage", Layout::fill(), "GARAGE", menu::blue,
               call(m, [](main_menu_1& x) { x.open_character_panel(); }), Sound::own);
  // The car parade (the scene "1"): the cars drive past and a race starts from there too.
  menu::button(e, cars_row, "Parade", Layout::fill(), "PARADE", menu::blue, call(m, [](main_menu_1& x) {
                 if (GameObject* l = x.loading_panel.get()) {
                   l->set_active(true);
                   x.engine().send(l, msg::start_loading, std::string("1"));
                 }
               }));
  menu::button(e, cars_row, "Store", Layout::fill(), "STORE", menu::orange, call(m, [](main_menu_1& x) { x.store_open(); }));
  GameObject* setup_row = row(e, main, "SetupRow", Layout::rect(20, 20 + kRowStep, kRowsWidth, kRowHeight));
  menu::button(e, setup_row, "Settings", Layout::fill(), "SETTINGS", menu::blue,
               call(m, [](main_menu_1& x) { x.setting_btn_pressed(); }), Sound::own);
  menu::button(e, setup_row, "Language", Layout::fill(), "LANGUAGE", menu::blue,
               call(m, [](main_menu_1& x) { x.language_change(); }), Sound::own)
      ->object()
      .add<can_enable>()
      ->is_language_changer_button = true;
  GameObject* leave_row = row(e, main, "LeaveRow", Layout::rect(20, 20 + 2 * kRowStep, kRowsWidth, kRowHeight));
  menu::button(e, leave_row, "RateUs", Layout::fill(), "RATE US", menu::grey, call(m, [](main_menu_1& x) { x.exit(); }),
               Sound::own);
  menu::button(e, leave_row, "MoreGames", Layout::fill(), "MORE GAMES", menu::grey,
               call(m, [](main_menu_1& x) { x.more_game_pressed(); }), Sound::own)
      ->object()
      .add<can_enable>();
  menu::button(e, leave_row, "Quit", Layout::fill(), "QUIT", menu::red, call(m, [](main_menu_1& x) { x.exit_rate(); }));
  for (GameObject* r : {cars_row, setup_row, leave_row}) mirror_for_reading(*r);

  // An icon and a word on every button of the main panel.
  const std::pair<const char*, menu::Icon> icons[] = {
      {"Play", menu::Icon::play},         {"Garage", menu::Icon::garage},     {"Parade", menu::Icon::parade},
      {"Store", menu::Icon::store},       {"Settings", menu::Icon::settings}, {"Language", menu::Icon::language},
      {"RateUs", menu::Icon::rate},       {"MoreGames", menu::Icon::more_games}, {"Quit", menu::Icon::quit}};
  for (ui::Button* b : main->get_all_in_children<ui::Button>(true))
    for (const auto& [name, which] : icons)
      if (b->object().name() == name) menu::add_icon(e, *b, which);

  mm->adv_panel = &ui::make_node(e, c, "adv_panel", Layout::fill())->object();

  // Our other games above the main panel's corners, beside the car and
  // shown and hidden with the panel: a rotating icon of fetched games on the
  // left, one of the built-in games on the right under the newest-games
  // button in the top corner.
  menu::menu_style(e, promo::make_native_icon_ad(e, main, Layout::rect(0, -242, 200, 232))->object());
  menu::menu_style(e, promo::make_top_new_games_button(e, main, Layout::rect(band.x - 200, -336, 200, 70))->object());
  menu::menu_style(e, promo::make_static_icon_ad(e, main, Layout::rect(band.x - 200, -242, 200, 232))->object());

  // Settings.
  GameObject* settings = menu::titled_panel(e, c, "setting_menu_panel", "SETTINGS", {960, menu::kMaxPanel.y});
  const float row0 = menu::kTitleHeight + 24, step = menu::kButtonHeight + 12;
  volume_row<music_senstivity_value>(e, settings, row0, "Music", "MUSIC", true, m);
  volume_row<sound_senstivity_value>(e, settings, row0 + step, "Sound", "SOUND", false, m);
  ui::Text* sen_label = menu::label(e, settings, "SensitivityLabel", Layout::rect(40, row0 + 2 * step, 300, menu::kButtonHeight),
                                    "SENSITIVITY", 32, ui::HAlign::center, ui::FontStyle::bold);
  ui::Slider* sen = ui::make_slider(e, settings, "SensitivitySlider", Layout::rect(380, row0 + 2 * step + 30, 520, 36), 0, 1, 0.5f);
  mirror_for_reading(sen_label->object());
  mirror_for_reading(sen->object());
  e.create("SensitivitySetting", settings)->add<sensitivity_value>()->bind_slider(sen);
  const float row3 = row0 + 3 * step;
  GameObject* links = row(e, settings, "LinksRow", Layout::rect(40, row3, 880, menu::kButtonHeight));
  menu::button(e, links, "Controls", Layout::fill(), "CONTROLS", menu::blue,
               call(m, [](main_menu_1& x) { x.Open_Car_controls_Panel(); }), Sound::own);
  menu::button(e, links, "RateUs", Layout::fill(), "RATE US", menu::grey, call(m, [](main_menu_1& x) { x.show_pop_up(); }));
  menu::button(e, links, "MoreGames", Layout::fill(), "MORE GAMES", menu::grey,
               call(m, [](main_menu_1& x) { x.open_more_games1(); }))
      ->object()
      .add<can_enable>();
  menu::button(e, links, "Privacy", Layout::fill(), "PRIVACY", menu::grey, call(m, [](main_menu_1& x) { x.privacy(); }));
  menu::button(e, settings, "Back", Layout::rect(330, row3 + step, 300, menu::kButtonHeight), "BACK", menu::orange,
               call(m, [](main_menu_1& x) { x.back_of_setting_pressed(); }), Sound::own);
  settings->set_active(false);
  mm->setting_menu_panel = settings;

  // The car controls, one tick per layout (indexed by "control_type").
  GameObject* controls = menu::titled_panel(e, c, "car_Control_Panel", "CONTROLS", {900, 520});
  const char* layouts[] = {"BUTTONS", "TILT", "STEERING WHEEL", "JOYSTICK"};
  for (int i = 0; i < 4; ++i) {
    const float x = 40.0f + float(i % 2) * 420.0f, y = menu::kTitleHeight + 30.0f + float(i / 2) * 126.0f;
    ui::Button* b = menu::button(e, controls, std::string("Layout") + std::to_string(i), Layout::rect(x, y, 400, 110),
                                 layouts[i], menu::blue, call(m, [i](main_menu_1& x) { x.controlsInSettings(i); }));
    if (ui::Text* t = b->object().get_in_children<ui::Text>(true)) t->object().get<ui::RectTransform>()->layout = Layout{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-28, 0}, {-80, -16}};
    ui::Image* tick = ui::make_panel(e, &b->object(), "Tick", Layout::anchored({1, 0.5f}, {-18, 0}, {52, 52}), {1, 1, 1, 1}, 26);
    tick->raycast_target = false;
    ui::make_panel(e, &tick->object(), "Disc", Layout::fill(4), menu::green, 22)->raycast_target = false;
    ui::make_text(e, &tick->object(), "Mark", Layout::fill(), "✓", 34, ui::look::text, ui::HAlign::center,
                  ui::VAlign::middle, ui::FontStyle::bold);
    tick->object().set_active(false);
    mm->control_Ticks.push_back(&tick->object());
  }
  menu::button(e, controls, "Back", Layout::rect(300, 380, 300, menu::kButtonHeight), "BACK", menu::orange,
               call(m, [](main_menu_1& x) { x.Back_Of_Car_controls_Panel(); }), Sound::own);
  controls->set_active(false);
  mm->car_Control_Panel = controls;

  // Languages, each named in its own language.
  GameObject* langs = menu::titled_panel(e, c, "languages_panel", "LANGUAGE", {820, 470}, ui::look::title, {0, 60});
  const char* names[] = {"English", "Español", "Français", "Русский", "العربية"};
  for (int i = 0; i < 5; ++i) {
    const float x = i < 4 ? 40.0f + float(i % 2) * 380.0f : 230.0f;
    const float y = menu::kTitleHeight + 24.0f + float(i / 2) * 118.0f;
    const int id = i + 1;
    ui::make_button(e, langs, "Language" + std::to_string(id), Layout::rect(x, y, 360, menu::kButtonHeight), names[i],
                    menu::blue, 36)
        ->on_click.add(call(m, [id](main_menu_1& x) { x.language_selection_panel(id); }));
  }
  langs->set_active(false);
  mm->languages_panel = langs;

  // The questions over everything else.
  ui::Canvas* overlay = menu::canvas(e, "DialogCanvas", 10);
  GameObject* o = &overlay->object();
  GameObject* rate_panel = nullptr;
  // The leaving dialog: the rating question, and one of our other games in
  // turn each time it opens.
  GameObject* rate = menu::dialog(e, o, "rate_us_panel", "RATE US", {820, 580}, &rate_panel, menu::gold);
  menu::label(e, rate_panel, "Text", Layout::rect(40, menu::kTitleHeight + 14, 740, 90),
              "Enjoying Roadfire? A rating helps us make more levels.", 32)
      ->wrap = true;
  menu::menu_style(e, promo::make_more_games_panels(e, rate_panel, Layout::rect(175, menu::kTitleHeight + 118, 470, 152))->object());
  const float buttons_y = menu::kTitleHeight + 290;
  Handle<GameObject> rate_h = rate;
  menu::button(e, rate_panel, "Rate", Layout::rect(40, buttons_y, 236, menu::kButtonHeight), "RATE", menu::green,
               call(m, [](main_menu_1& x) { x.rate_us_btn_pressed(); }), Sound::own);
  menu::button(e, rate_panel, "Later", Layout::rect(292, buttons_y, 236, menu::kButtonHeight), "LATER", menu::grey, [rate_h] {
    if (GameObject* r = rate_h.get()) r->set_active(false);
  });
  menu::button(e, rate_panel, "Exit", Layout::rect(544, buttons_y, 236, menu::kButtonHeight), "QUIT", menu::red,
               call(m, [](main_menu_1& x) { x.quit(); }));
  rate->set_active(false);
  mm->rate_us_panel = rate;

  GameObject* ask_panel = nullptr;
  GameObject* ask = menu::dialog(e, o, "want_to_rate", "ROADFIRE", {760, 380}, &ask_panel);
  menu::label(e, ask_panel, "Text", Layout::rect(40, menu::kTitleHeight + 30, 680, 110), "DO YOU LIKE ROADFIRE?", 38,
              ui::HAlign::center, ui::FontStyle::bold);
  menu::button(e, ask_panel, "Yes", Layout::rect(40, 250, 330, menu::kButtonHeight), "YES", menu::green,
               call(m, [](main_menu_1& x) { x.yes_or_no(1); }));
  menu::button(e, ask_panel, "No", Layout::rect(390, 250, 330, menu::kButtonHeight), "NO", menu::grey,
               call(m, [](main_menu_1& x) { x.yes_or_no(0); }));
  ask->set_active(false);
  mm->want_to_rate = ask;

  // The way out to the race.
  loading_text* lt = nullptr;
  GameObject* loading = menu::loading_panel(e, &lt);
  lt->objs = {c, o};
  mm->loading_panel = loading;

  // The car selection, level and store panels.
  build_menu_panels(e, c, *mm);

  // The other panels' buttons carry the same kind of picture beside their word.
  menu::add_icons(e, *c,
                  {{"Play", menu::Icon::play}, {"NextLevel", menu::Icon::play}, {"Resume", menu::Icon::play},
                   {"Back", menu::Icon::back}, {"Buy", menu::Icon::buy}, {"FreeCoins", menu::Icon::buy},
                   {"Upgrade", menu::Icon::upgrade}, {"Equip", menu::Icon::equip}, {"Controls", menu::Icon::controls},
                   {"RateUs", menu::Icon::rate}, {"MoreGames", menu::Icon::more_games},
                   {"Privacy", menu::Icon::privacy}});

  for (GameObject* panel : {settings, controls, mm->character_Selection.get(), mm->level_selection_panel.get(),
                            mm->store_penel_play.get()})
    if (panel) panel->add<ConcealOnEnable>()->objects = {logo, header};

  // The bottom banner would sit over the lowest row of every menu panel, so
  // each of them takes it away while it is open.
  for (GameObject* panel : {main, settings, controls, langs, mm->character_Selection.get(), mm->level_selection_panel.get()})
    if (panel) promo::add_banner_switch(*panel, true);

  // Along the bottom edge, over the lowest row of buttons while it shows.
  build_save_notice(e, Layout::anchored({0.5f, 1.0f}, {0, -menu::kEdge}, {1100, 50}));
}

}  // namespace rf::scenes
