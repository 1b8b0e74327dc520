/*
 * Assembles the promotion widgets from plain UI parts: a builder creates the objects, adds the
 * component that drives them, binds presses to its methods and hands it built-in content. Most
 * builders hold a BuildScope meanwhile, so the component's callbacks find its fields filled. Most
 * presses hold a Handle to the component and do nothing once it is gone. build_ads_object also
 * makes the interstitial and bottom banner that outlive scene changes; add_banner_switch finds
 * that banner by tag, so the ads object has to be built before the panels that should be bound to
 * it.
 */
#include "ads/promo_builders.h"

#include "ads/BannerHandlerScript.h"
#include "ads/Custom_Interstitial.h"
#include "ads/GeoData.h"
#include "ads/Get_Data_From_Server.h"
#include "ads/Share.h"
#include "ads/Top_new_games.h"
#include "ads/custom_ad_panel.h"
#include "ads/custom_ad_static.h"
#include "ads/custom_banner.h"
#include "ads/custom_banner_timer.h"
#include "ads/links.h"
#include "ads/more_games.h"
#include "ads/native_icon_ad.h"
#include "ads/open_adv_games.h"
#include "ads/promo_catalogue.h"
#include "ads/promo_common.h"
#include "ads/rate_us_check.h"
#include "ads/rate_us_panel.h"
#include "ads/read_date.h"
#include "ads/remote_more_games.h"
#include "ads/remote_more_games_global.h"
#include "ads/reward_video_interface.h"
#include "platform/ui/ui_build.h"

namespace rf::promo {
namespace {

using ui::Layout;
using Color = ui::Color;

constexpr Color kStrip{0.09f, 0.11f, 0.16f, 0.96f};
constexpr Color kAdBadge = ui::look::title;
constexpr Color kGet = ui::look::green;
constexpr Color kGrey = ui::look::grey;
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.55f};

// A word that stays on one line and shrinks to its box: its translation may be
// longer than the English.
ui::Text* one_line(ui::Text* t) {
  t->wrap = false;
  t->best_fit = true;
  t->max_size = t->font_size;
  // The floor follows a small font down: size 18 may shrink to 10, but size 8 gets 8 for both
  // limits, so the minimum stays no larger than the maximum.
  t->min_size = std::min(10.0f, t->font_size);
  return t;
}

// The small "AD" mark on the game's own ad surfaces.
void ad_mark(Engine& e, GameObject* parent, const Layout& l) {
  // Wide enough for the longer words of the other languages at a readable size.
  Layout wide = l;
  // The width is a floor: a mark laid out 44 by 24 comes out 88 by 24, while its height and
  // anchored position stay as passed.
  wide.size_delta.x = std::max(l.size_delta.x, 88.0f);
  auto* b = ui::make_panel(e, parent, "AdMark", wide, kAdBadge, 5);
  one_line(ui::make_text(e, &b->object(), "Label", Layout::fill(1), "AD", 18, {0.1f, 0.1f, 0.1f, 1}, ui::HAlign::center,
                         ui::VAlign::middle, ui::FontStyle::bold));
}

ui::RawImage* raw_image(Engine& e, GameObject* parent, const std::string& name, const Layout& l) {
  GameObject* o = e.create(name, parent);
  o->add<ui::RectTransform>(l);
  return o->add<ui::RawImage>();
}

ui::Button* button(Engine& e, GameObject* parent, const std::string& name, const Layout& l, const std::string& label,
                   Color c, std::function<void()> on_click, float text_size = 28) {
  ui::Button* b = ui::make_button(e, parent, name, l, label, c, text_size);
  ui::theme_button(*b);
  b->on_click.add(std::move(on_click));
  return b;
}

// Makes a whole picture or strip pressable.
ui::Button* pressable(GameObject& o, std::function<void()> on_click) {
  auto* b = o.add<ui::Button>();
  b->on_click.add(std::move(on_click));
  return b;
}

// The canvas outlives scene changes, so making the same one again would leave two.
// build_ads_object avoids this by returning before it reaches these builders when the run already
// has a fetcher.
GameObject* kept_canvas(Engine& e, const char* name, int sort_order) {
  ui::Canvas* c = ui::make_canvas(e, name, sort_order);
  e.keep_across_loads(&c->object());
  return &c->object();
}

// Deduces the component type, so a press handler can capture h = handle(x) and test it before use
// instead of keeping a raw pointer that may dangle.
template <class T>
Handle<T> handle(T* t) {
  return Handle<T>(t);
}

// Built-in content in the presenters' slots 1..5 (slot 0 stays empty).
void builtin_slots(Engine& e, std::vector<Picture>& images, std::vector<std::string>& names, std::vector<std::string>& links_out,
                   bool icons) {
  const auto& games = builtin_games();
  // Five games give lists of six entries: game 0 goes to slot 1 and game 4 to slot 5.
  // copy_native_content also starts at slot 1 and writes to equal positions, so dropping the empty
  // slot would put fetched content over the wrong entries.
  images.assign(games.size() + 1, nullptr);
  names.assign(games.size() + 1, {});
  links_out.assign(games.size() + 1, {});
  for (std::size_t i = 0; i < games.size(); ++i) {
    images[i + 1] = builtin_picture(e, icons ? games[i].icon : games[i].poster);
    names[i + 1] = games[i].name;
    // A whole address, since native_icon_ad::open_link passes the entry to open_url as it is.
    links_out[i + 1] = store_page(e, games[i].app_id);
  }
}

// The title bar takes the top 80 units at the panel's full width, so callers place their content
// below it; both dialogs made here start at 96.
GameObject* titled_panel(Engine& e, GameObject* parent, const std::string& name, const std::string& title,
                         glm::vec2 size) {
  auto* p = ui::make_panel(e, parent, name, Layout::anchored({0.5f, 0.5f}, {0, 0}, size));
  auto* bar = ui::make_panel(e, &p->object(), "TitleBar", Layout::rect(0, 0, size.x, 80), ui::look::title, 14);
  ui::make_text(e, &bar->object(), "Title", Layout::fill(8), title, 40, ui::look::text, ui::HAlign::center,
                ui::VAlign::middle, ui::FontStyle::bold);
  return &p->object();
}

}  // namespace

// When a live fetcher is found, setup is not applied: a second call cannot change the family,
// screen or account this way.
Get_Data_From_Server* build_ads_object(Engine& e, const AdsObjectSetup& setup) {
  // The ads object lives for the whole run: a second start-up build keeps the first.
  for (GameObject* o : e.all_objects())
    if (!o->destroyed())
      if (auto* f = o->get<Get_Data_From_Server>()) return f;
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  GameObject* ads = e.create("AdsObject");
  auto* f = ads->add<Get_Data_From_Server>();
  // Set while the scope still holds the callbacks back, so the fetcher does not start work before
  // it knows its family, screen and account.
  f->account_nature_is = setup.family;
  f->screen_type_is = setup.screen;
  f->account_is = setup.account;
  ads->add<GeoData>();
  ads->add<links>();
  ads->add<Share>();
  // The more-games page comes from the family the account belongs to.
  if (setup.family == account_type::global_account)
    ads->add<remote_more_games_global>()->account_name_is = setup.more_games_account;
  else
    ads->add<remote_more_games>()->account_name_is = setup.more_games_account;
  // Neither widget is a child of AdsObject: each gets a kept canvas of its own, so switching that
  // object off does not hide them.
  make_custom_interstitial(e);
  make_custom_banner(e);
  return f;
}

read_date* build_date_checker(Engine& e) { return e.create("date_checker")->add<read_date>(); }

Custom_Interstitial* make_custom_interstitial(Engine& e) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  GameObject* c = kept_canvas(e, "CustomInterstitial", 900);
  // The component sits on the canvas, while the picture below it is what gets switched off at the
  // end. It therefore stays active with the interstitial hidden.
  auto* ci = c->add<Custom_Interstitial>();
  ui::RawImage* pic = raw_image(e, c, "Picture", Layout::fill());
  pressable(pic->object(), [h = handle(ci)] {
    if (h) h->open_game();
  });
  GameObject* p = &pic->object();
  ad_mark(e, p, Layout::rect(16, 16, 54, 30));
  button(e, p, "Close", Layout::anchored({1, 0}, {-16, 16}, {84, 84}), "X", {0.1f, 0.1f, 0.12f, 0.85f},
         [h = handle(ci)] {
           if (h) h->close_btn();
         }, 40);
  // Beside the AD mark: the pictures keep their own captions along the bottom.
  button(e, p, "Privacy", Layout::rect(80, 12, 150, 40), "AD INFO", {0.1f, 0.1f, 0.12f, 0.7f},
         [h = handle(ci)] {
           if (h) h->open_privacy();
         }, 20);
  ci->inst_bg = pic;
  const PromoGame& g = builtin_interstitial_game();
  // The two lists run in parallel, five slots each. Slot 0 holds the built-in picture and its
  // store address; slots 1 to 4 start with a null picture and an empty link.
  ci->inst_images.assign(5, nullptr);
  ci->links.assign(5, {});
  ci->inst_images[0] = builtin_picture(e, g.poster);
  ci->links[0] = store_page(e, g.app_id);
  // The mark and both buttons are children of the picture, so this one switch hides them with it.
  p->set_active(false);
  return ci;
}

custom_banner_timer* make_custom_banner(Engine& e) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  GameObject* c = kept_canvas(e, "CustomBanner", 850);
  auto* b = c->add<custom_banner_timer>();
  auto* strip = ui::make_panel(e, c, "Banner", Layout::anchored({0.5f, 1}, {0, 0}, {1280, 100}), kStrip, 0);
  GameObject* s = &strip->object();
  pressable(*s, [h = handle(b)] {
    if (h) h->open_link();
  });
  ui::RawImage* icon = raw_image(e, s, "Icon", Layout::rect(24, 10, 80, 80));
  // Across the 1280 strip the icon ends at 104, both text lines run from 124 to 944 and the GET
  // badge from 1050 to 1200. Text widened by more than 106 would run into the badge.
  ui::Text* name = ui::make_text(e, s, "GameName", Layout::rect(124, 12, 820, 46), "", 34, ui::look::text,
                                 ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(e, s, "Tagline", Layout::rect(124, 56, 820, 32), "Another game from the makers of Roadfire", 22,
                {0.75f, 0.78f, 0.84f, 1}, ui::HAlign::left, ui::VAlign::middle);
  auto* get = ui::make_panel(e, s, "Get", Layout::rect(1050, 22, 150, 56), kGet, 28);
  one_line(ui::make_text(e, &get->object(), "Label", Layout::fill(4), "GET", 30, ui::look::text, ui::HAlign::center,
                         ui::VAlign::middle, ui::FontStyle::bold));
  // The badge has no press of its own; with its raycast off it does not catch a press meant for
  // the strip's button.
  get->raycast_target = false;
  ad_mark(e, s, Layout::rect(1220, 8, 50, 28));
  // The strip is handed over as a separate object, so switching it off leaves the component on the
  // canvas active. Unlike the interstitial's picture, it is not hidden here.
  b->banner_obj = s;
  b->icon = icon;
  b->game_name = name;
  builtin_slots(e, b->game_images, b->game_names, b->games_links, true);
  return b;
}

native_icon_ad* make_native_icon_ad(Engine& e, GameObject* parent, const Layout& l) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  auto* bg = ui::make_panel(e, parent, "NativeIconAd", l, kStrip, 16);
  GameObject* o = &bg->object();
  auto* n = o->add<native_icon_ad>();
  pressable(*o, [h = handle(n)] {
    if (h) h->open_link();
  });
  // The layout must carry its real size in size_delta. A stretched one holds only the difference
  // from its parent there, and the icon's side would come out wrong or negative.
  const glm::vec2 size = l.size_delta;
  // The 56 covers 8 above the icon, the 40 high name, the 6 below it and 2 between. A 200 by 220
  // widget gives min(184, 164) = 164: the icon spans 8 to 172 and the name 174 to 214.
  const float side = std::min(size.x - 16, size.y - 56);
  ui::RawImage* icon = raw_image(e, o, "Icon", Layout::anchored({0.5f, 0}, {0, 8}, {side, side}));
  ui::Text* name = ui::make_text(e, o, "GameName", Layout::anchored({0.5f, 1}, {0, -6}, {size.x - 12, 40}), "", 22,
                                 ui::look::text, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  name->best_fit = true;
  name->min_size = 12;
  name->max_size = 22;
  ad_mark(e, o, Layout::rect(6, 6, 44, 24));
  button(e, o, "Sponsored", Layout::anchored({1, 0}, {-6, 6}, {30, 30}), "i", {0.1f, 0.1f, 0.12f, 0.8f},
         [h = handle(n)] {
           if (h) h->open_sponsored_link();
         }, 20);
  // Both handles are needed: with either one empty, rotate changes nothing and only reports the
  // missing widget.
  n->icon = icon;
  n->game_name = name;
  // The lists must have their size before on_enabled runs, because copy_native_content writes only
  // to slots that exist; with empty lists the fetched content would be dropped.
  builtin_slots(e, n->game_images, n->game_names, n->games_links, true);
  return n;
}

custom_ad_static* make_static_icon_ad(Engine& e, GameObject* parent, const Layout& l) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  auto* bg = ui::make_panel(e, parent, "StaticIconAd", l, kStrip, 16);
  GameObject* o = &bg->object();
  auto* s = o->add<custom_ad_static>();
  pressable(*o, [h = handle(s)] {
    if (h) h->open_link();
  });
  const glm::vec2 size = l.size_delta;
  const float side = std::min(size.x - 16, size.y - 56);
  ui::Image* icon = ui::make_image(e, o, "Icon", Layout::anchored({0.5f, 0}, {0, 8}, {side, side}), "");
  icon->raycast_target = false;
  ui::Text* name = ui::make_text(e, o, "GameName", Layout::anchored({0.5f, 1}, {0, -6}, {size.x - 12, 40}), "", 22,
                                 ui::look::text, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  name->best_fit = true;
  name->min_size = 12;
  name->max_size = 22;
  ad_mark(e, o, Layout::rect(6, 6, 44, 24));
  button(e, o, "Sponsored", Layout::anchored({1, 0}, {-6, 6}, {30, 30}), "i", {0.1f, 0.1f, 0.12f, 0.8f},
         [h = handle(s)] {
           if (h) h->open_sponsored_link();
         }, 20);
  // This component takes the icon's object, where native_icon_ad takes the graphic itself.
  s->icon = &icon->object();
  s->game_name = name;
  for (const PromoGame& g : builtin_games()) {
    // These lists start at 0 with no empty slot, and the links are bare application identifiers,
    // unlike the whole addresses builtin_slots writes. The two kinds of list are not
    // interchangeable.
    s->game_images.push_back(builtin_picture(e, g.icon));
    s->game_names.push_back(g.name);
    s->games_links.push_back(g.app_id);
  }
  return s;
}

custom_banner* make_banner_set(Engine& e, GameObject* parent, const Layout& l) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  GameObject* o = &ui::make_node(e, parent, "BannerSet", l)->object();
  auto* set = o->add<custom_banner>();
  const auto& games = builtin_games();
  // The second test covers a catalogue of fewer than three games. With five, the banners become
  // entries 0 to 2 and the MORE GAMES strip added below becomes entry 3.
  for (std::size_t i = 0; i < 3 && i < games.size(); ++i) {
    ui::Image* img = ui::make_image(e, o, "Banner" + std::to_string(i + 1), Layout::fill(), "");
    show_picture(img, builtin_picture(e, games[i].banner));
    ad_mark(e, &img->object(), Layout::anchored({1, 0}, {-6, 6}, {44, 24}));
    // The identifier is copied into the handler, so the press does not depend on a reference into
    // the catalogue.
    pressable(img->object(), [h = handle(set), id = games[i].app_id] {
      if (h) h->open_link(id);
    });
    set->banners.emplace_back(&img->object());
  }
  auto* more = ui::make_panel(e, o, "MoreGamesBanner", Layout::fill(), kStrip, 8);
  ui::make_text(e, &more->object(), "Label", Layout::fill(8), "MORE GAMES FROM THE ROADFIRE MAKERS", 30,
                ui::look::text, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  pressable(more->object(), [h = handle(set)] {
    if (h) h->more_game_pressed_1();
  });
  set->banners.emplace_back(&more->object());
  // Every entry fills the same rectangle, so two active ones would cover each other. All begin
  // hidden, the MORE GAMES strip included, and showing one is left to the component.
  for (auto& b : set->banners) b->set_active(false);
  return set;
}

// Each poster fills the given layout, but its GET button hangs outside, 14 units past the right
// edge and 150 wide. Leave 164 free units to the right of the set.
custom_ad_panel* make_ad_panel_set(Engine& e, GameObject* parent, const Layout& l) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  GameObject* o = &ui::make_node(e, parent, "AdPanelSet", l)->object();
  auto* set = o->add<custom_ad_panel>();
  const auto& games = builtin_games();
  for (std::size_t i = 0; i < 3 && i < games.size(); ++i) {
    ui::Image* img = ui::make_image(e, o, "Panel" + std::to_string(i + 1), Layout::fill(), "");
    show_picture(img, builtin_picture(e, games[i].poster));
    ad_mark(e, &img->object(), Layout::rect(8, 8, 50, 28));
    // Beside the poster's lower right corner, never over the art.
    button(e, &img->object(), "Get", Layout{{1, 1}, {1, 1}, {0, 1}, {14, 0}, {150, 64}}, "GET", kGet,
           [h = handle(set), id = games[i].app_id] {
             if (h) h->open_link(id);
           });
    // The mark and the GET button are children of the poster, so they appear and vanish with it.
    img->object().set_active(false);
    set->panels.emplace_back(&img->object());
  }
  return set;
}

more_games* make_more_games_panels(Engine& e, GameObject* parent, const Layout& l) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  GameObject* o = &ui::make_node(e, parent, "MoreGamesPanels", l)->object();
  auto* mg = o->add<more_games>();
  const auto& games = builtin_games();
  for (std::size_t i = 0; i < 3 && i < games.size(); ++i) {
    auto* p = ui::make_panel(e, o, "GamesPanel" + std::to_string(i + 1), Layout::fill(), kStrip, 16);
    GameObject* po = &p->object();
    ui::Image* icon = ui::make_image(e, po, "Icon", Layout::rect(16, 16, 120, 120), "");
    show_picture(icon, builtin_picture(e, games[i].icon));
    ui::make_text(e, po, "GameName", Layout::rect(150, 20, 300, 50), games[i].name, 30, ui::look::text,
                  ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
    // This press skips the component and goes through the engine, captured by reference, so the
    // engine must outlive the button. The address is put together at the press, from the settings
    // of that moment.
    button(e, po, "Get", Layout::rect(150, 80, 160, 56), "GET", kGet, [&e, id = games[i].app_id] {
      e.app().open_url(store_page(e, id));
    });
    ad_mark(e, po, Layout::anchored({1, 0}, {-8, 8}, {44, 24}));
    po->set_active(false);
    // The order here is the order of appearance, as show_next walks the list by index. From a
    // counter of 0, three panels show as 0, 1, 2, and the fourth appearance returns to 0.
    mg->games_panels.emplace_back(po);
  }
  return mg;
}

Top_new_games* make_top_new_games_button(Engine& e, GameObject* parent, const Layout& l, const std::string& label) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  ui::Button* b = ui::make_button(e, parent, "TopNewGames", l, label, {0.55f, 0.25f, 0.85f, 1}, 30);
  auto* t = b->object().add<Top_new_games>();
  b->on_click.add([h = handle(t)] {
    if (h) h->open_top_new_game();
  });
  return t;
}

// Pass a bare identifier, not an address: open_link puts the platform's store prefix in front of
// it.
open_adv_games* make_store_button(Engine& e, GameObject* parent, const Layout& l, const std::string& label,
                                  const std::string& pkg_id) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  ui::Button* b = ui::make_button(e, parent, "StoreButton", l, label, kGet, 30);
  auto* s = b->object().add<open_adv_games>();
  // pkg_id is copied into the handler, since the reference passed in may be gone by the time of
  // the press.
  b->on_click.add([h = handle(s), pkg_id] {
    if (h) h->open_link(pkg_id);
  });
  return s;
}

// With no tagged banner yet, or a tagged object without the timer component, banner_script stays
// unbound and finding the banner is left to the component.
BannerHandlerScript* add_banner_switch(GameObject& panel, bool hide_on_this_panel) {
  auto* s = panel.add<BannerHandlerScript>();
  s->hideOnThisPanel = hide_on_this_panel;
  // The banner is made once per run with the ads object; a scene built after
  // it names it here instead of looking it up (and saying so) on every open.
  if (GameObject* b = panel.engine().find_with_tag(tags::custom_banner_timer))
    if (auto* timer = b->get<custom_banner_timer>()) s->banner_script = timer;
  return s;
}

reward_video_interface* attach_reward_video(ui::Button& button, const RewardSetup& r) {
  // The setup goes in through the constructor, so the component has it before a callback can run.
  // That is why the double-coins and revive builders manage without a BuildScope.
  auto* v = button.object().add<reward_video_interface>(r);
  button.on_click.add([h = handle(v)] {
    if (h) h->watch_video_pressed();
  });
  return v;
}

reward_video_interface* make_double_coins_button(Engine& e, GameObject* parent, const Layout& l) {
  ui::Button* b = ui::make_button(e, parent, "DoubleCoins", l, "x2 COINS", {0.85f, 0.55f, 0.1f, 1}, 32);
  RewardSetup r;
  r.is_double_coins = true;
  return attach_reward_video(*b, r);
}

reward_video_interface* make_revive_video_button(Engine& e, GameObject* parent, const Layout& l) {
  ui::Button* b = ui::make_button(e, parent, "WatchVideo", l, "WATCH VIDEO", kGet, 34);
  RewardSetup r;
  r.revive_functionality = true;
  return attach_reward_video(*b, r);
}

// The component lives on the button, not on the gift panel, so it stays reachable while the gift
// is hidden.
reward_video_interface* make_free_coins_button(Engine& e, GameObject* parent, const Layout& l,
                                               GameObject* panel_parent, int coins) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  ui::Button* b = ui::make_button(e, parent, "FreeCoins", l, "FREE COINS", {0.85f, 0.55f, 0.1f, 1}, 30);
  RewardSetup r;
  r.is_any_panel_to_enable = true;
  r.how_much_coins_to_give = coins;
  reward_video_interface* v = attach_reward_video(*b, r);
  // With no panel_parent the gift goes beside the button, under the same parent.
  GameObject* gift = titled_panel(e, panel_parent ? panel_parent : parent, "FreeCoinsGift", "FREE COINS", {520, 320});
  v->coins_text = ui::make_text(e, gift, "Coins", Layout::rect(20, 96, 480, 90), "0", 64, {1.0f, 0.78f, 0.18f, 1},
                                ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  button(e, gift, "Ok", Layout::rect(110, 200, 300, 96), "OK", kGet, [h = handle(v)] {
    if (h) h->panel_close_button();
  }, 34);
  gift->set_active(false);
  // Completes is_any_panel_to_enable, set above before the panel existed. The panel is made after
  // the component because its OK press needs a handle to it; the open scope covers the gap.
  v->panel_to_enable_for_reward = gift;
  return v;
}

// in_level is settled at build time and copied into both press handlers. It picks the object's
// name, the question, the second label and the pair of methods called, so a finished dialog cannot
// change from one kind to the other.
rate_us_panel* make_rate_dialog(Engine& e, GameObject* parent, bool in_level) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  GameObject* p = titled_panel(e, parent, in_level ? "RateDialog" : "LeaveRateDialog", "RATE US", {640, 340});
  auto* r = p->add<rate_us_panel>();
  ui::make_text(e, p, "Question", Layout::rect(30, 96, 580, 90),
                in_level ? "Enjoying Roadfire? Tell others on the store." : "Before you go: would you rate Roadfire?",
                28, ui::look::text, ui::HAlign::center, ui::VAlign::middle);
  button(e, p, "Rate", Layout::rect(40, 210, 260, 100), "RATE", kGet, [h = handle(r), in_level] {
    if (!h) return;
    if (in_level)
      h->rate_us_ingame_pressed();
    else
      h->rate_us_pressed();
  }, 34);
  button(e, p, in_level ? "Later" : "Exit", Layout::rect(340, 210, 260, 100), in_level ? "LATER" : "EXIT", kGrey,
         [h = handle(r), in_level] {
           if (!h) return;
           if (in_level)
             h->close_ingame_pressed();
           else
             h->close_main_menu_pressed();
         }, 34);
  // Here the component sits on the very object that is switched off, unlike the interstitial's.
  // This happens before the scope closes, so the dialog is already hidden when held callbacks are
  // due.
  p->set_active(false);
  return r;
}

rate_us_check* make_rate_or_more_games_button(Engine& e, GameObject* parent, const Layout& l) {
  Engine::BuildScope scope(e);  // callbacks once the whole widget exists
  ui::Button* b = ui::make_button(e, parent, "RateOrMoreGames", l, "RATE US", {0.16f, 0.45f, 0.85f, 1}, 30);
  if (ui::Text* t = b->label()) {
    // The label stretches with the button, 76 narrower and shifted 30 right: 38 + 30 = 68 units
    // stay free on the left and 38 - 30 = 8 on the right. The icon spans 10 to 58, which leaves 10
    // between it and the text.
    t->object().get<ui::RectTransform>()->layout = Layout{{0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 0}, {-76, -16}};
    // rate_us_check writes this label, translated, each time the button shows
    // (RATE US or MORE GAMES); empty here, a scene's translation pass leaves it alone.
    t->text.clear();
  }
  ui::Image* icon = ui::make_image(e, &b->object(), "Icon", Layout::anchored({0, 0.5f}, {10, 0}, {48, 48}), "");
  icon->raycast_target = false;
  auto* c = b->object().add<rate_us_check>();
  c->icon = icon;
  // Both pictures are handed over now, so the component can switch the icon together with the
  // label.
  c->rate_us = builtin_picture(e, "icon_rate");
  c->more_Games = builtin_picture(e, "icon_more");
  show_picture(icon, c->rate_us);
  return c;
}

}  // namespace rf::promo
