// The item store: three columns of packs (medic kits, air strikes, grenades)
// with what the player owns, a notice when a pack is bought, and the way
// back (in the race, back or on with the race; in the menu, back and coins
// for a watched video). The race opens the same panel.
#include <algorithm>
#include <string>

#include "ads/promo_builders.h"
#include "ads/store_open_analytics.h"
#include "menus/curve_move_disable.h"
#include "persistence/economy.h"
#include "menus/menu_widgets.h"
#include "menus/purchase_meta.h"
#include "menus/show_values.h"
#include "menus/store_selection.h"
#include "persistence/prefs_keys.h"
#include "menus/menu_icons.h"
#include "scenes/menu_panels.h"
#include "scenes/panel_kit.h"

namespace rf::scenes {

using menu::Sound;
using ui::Layout;
using namespace kit;

// Builds the whole panel once, leaves it inactive and returns it for the caller to show. One table
// row per pack type drives the columns, so the button code exists only once. A click goes through
// a handle to the panel's store_selection, which runs the buy method named in the table with the
// pressed button's object; that object carries the item count and price. The handler then compares
// the owned count before and after to decide whether to show the notice. The site argument only
// changes the bottom row and, outside the race, adds the gift panel.
GameObject* build_item_store(Engine& e, GameObject* parent, StoreSite site) {
  const Economy& eco = economy(e);
  GameObject* panel = menu::titled_panel(e, parent, "store_penel_play", "STORE", {1000, 600}, menu::gold);
  panel->set_tag(tags::store);
  panel->add<store_open_analytics>();
  auto* st = panel->add<store_selection>();
  // The click handlers outlive this function, so they keep a handle and look the component up on
  // each press instead of holding a raw pointer.
  Handle<store_selection> sh = st;
  menu::coin_counter(e, panel, Layout::rect(740, 6, 240, 64));

  // A notice that slides in over the title when a pack is bought.
  ui::Image* toast = ui::make_panel(e, panel, "Bought", Layout::rect(300, -70, 400, 60), menu::green, 18);
  toast->raycast_target = false;
  menu::label(e, &toast->object(), "Text", Layout::fill(6), "PURCHASED!", 30, ui::HAlign::center, ui::FontStyle::bold);
  auto* slide = toast->object().add<curve_move_disable>();
  slide->quickSlideDistance = {0, 40, 0};
  slide->speed = 0.8f;
  slide->curve = AnimationCurve::ease_in_out(0.0f, 0.02f, 1.0f, 0.25f);
  // Starts hidden. The buy handler below hands it to bump() once a purchase has raised the owned
  // count.
  toast->object().set_active(false);
  Handle<GameObject> toast_h = &toast->object();

  // Everything that differs between the columns sits in this table, so a change to the loop below
  // reaches all three. The pack lists are read only while building, but the key pointer and the
  // buy method are copied into the click handlers and must stay valid as long as the panel does.
  const struct Column {
    const char* title;
    const char* button;
    show_values::value_type counter;
    const std::vector<StorePack>* packs;
    const keys::IntKey* key;
    void (store_selection::*buy)(GameObject*);
    ui::Color colour;
    menu::Icon picture;
  } columns[] = {
      {"MEDIC KITS", "MedicPack", show_values::value_type::medic, &eco.medic_packs, &keys::medic_pack_count,
       &store_selection::buy_medic_pack, menu::green, menu::Icon::medic_kit},
      {"AIR STRIKES", "AirStrikePack", show_values::value_type::airstrike, &eco.air_strike_packs,
       &keys::air_strike_count, &store_selection::buy_air_strike_pack, menu::red, menu::Icon::air_strike},
      {"GRENADES", "GrenadePack", show_values::value_type::grenade, &eco.grenade_packs, &keys::grenade_count,
       &store_selection::buy_grenade_pack, menu::blue, menu::Icon::grenade},
  };
  for (int c = 0; c < 3; ++c) {
    const Column& col = columns[c];
    // Columns start at 30, 350 and 670. At 300 wide they leave gaps of 20, and the last ends at
    // 970, giving the same margin of 30 on both sides of the 1000 wide panel.
    const float x = 30.0f + static_cast<float>(c) * 320.0f;
    GameObject* box = &ui::make_panel(e, panel, std::string(col.button) + "s", Layout::rect(x, 86, 300, 400), kInset, 16)->object();
    menu::label(e, box, "Title", Layout::rect(10, 6, 280, 44), col.title, 30, ui::HAlign::center, ui::FontStyle::bold);
    // The item's picture on a disc of its colour, before what the player owns of it.
    ui::Image* badge = ui::make_panel(e, box, "Picture", Layout::rect(14, 48, 48, 48), col.colour, 24);
    badge->raycast_target = false;
    menu::icon(e, &badge->object(), Layout::rect(7, 7, 34, 34), col.picture);
    menu::label(e, box, "OwnedLabel", Layout::rect(66, 52, 94, 40), "OWNED", 24, ui::HAlign::right);
    ui::Text* count = figure(e, box, "Owned", Layout::rect(170, 48, 120, 48), "0", 40, kGoldText, ui::HAlign::left);
    auto* counter = count->object().add<show_values>();
    counter->type = col.counter;
    counter->text = count;
    // At most three packs fit: rows start at 104, 202 and 300, and the last ends at 388 in a box
    // 400 high. Further packs in the economy get no button, and an empty list leaves a column
    // without buttons.
    const std::size_t n = std::min<std::size_t>(3, col.packs->size());
    for (std::size_t i = 0; i < n; ++i) {
      const StorePack pack = (*col.packs)[i];
      const float y = 104.0f + static_cast<float>(i) * 98.0f;
      ui::Button* b = ui::make_button(e, box, col.button + std::to_string(i + 1), Layout::rect(10, y, 280, 88),
                                      "+" + std::to_string(pack.items), col.colour, 40);
      ui::theme_button(*b);
      // Keeps the amount in the left 45 percent of the button: 0.45 * 280 = 126, just short of the
      // price tag that starts at 128.
      if (ui::Text* t = b->label())
        t->object().get<ui::RectTransform>()->layout = Layout{{0, 0}, {0.45f, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -12}};
      ui::Image* tag = ui::make_panel(e, &b->object(), "PriceTag", Layout::rect(128, 14, 142, 60), {0, 0, 0, 0.3f}, 14);
      // The tag covers half of the button, so it must let presses through to it.
      tag->raycast_target = false;
      coin_icon(e, &tag->object(), Layout::rect(6, 12, 36, 36));
      ui::Text* price = figure(e, &tag->object(), "Price", Layout::rect(46, 0, 92, 60), "", 30, kGoldText, ui::HAlign::left);
      // The count and price go on the button's own object because the buy method is given only
      // that object. The price text is created empty and handed over here as the label.
      auto* meta = b->object().add<purchase_meta>();
      meta->number_of_items = pack.items;
      meta->price = pack.price;
      meta->text_label = price;
      Handle<GameObject> self = &b->object();
      // Copied out of the table row because the row is a local that is gone by the time a button
      // is pressed.
      const keys::IntKey* key = col.key;
      auto buy = col.buy;
      b->on_click.add([sh, self, key, buy, toast_h] {
        store_selection* s = sh.get();
        if (!s) return;
        // The buy method returns nothing, so success is read from the stored count. With 4 owned
        // and a pack of 5, a purchase goes from 4 to 9 and shows the notice; a refused one stays
        // at 4 and shows none. This relies on the new count being stored before the buy method
        // returns.
        const int before = keys::get(s->player_prefs(), *key);
        (s->*buy)(self.get());
        if (keys::get(s->player_prefs(), *key) > before) bump(toast_h.get());
      });
    }
  }
  if (site == StoreSite::race) {
    menu::button(e, panel, "Back", Layout::rect(30, 496, 300, menu::kButtonHeight), "BACK", menu::grey,
                 [sh] {
                   if (store_selection* s = sh.get()) s->back_pressed();
                 },
                 Sound::own);
    menu::button(e, panel, "Resume", Layout::rect(350, 496, 300, menu::kButtonHeight), "RESUME", menu::green,
                 [sh] {
                   if (store_selection* s = sh.get()) s->play_btn_pressed();
                 },
                 Sound::own);
  } else {
    menu::button(e, panel, "Back", Layout::rect(30, 496, 300, menu::kButtonHeight), "BACK", menu::orange,
                 [sh] {
                   if (store_selection* s = sh.get()) s->back_pressed();
                 },
                 Sound::own);
    // Coins for a watched video; the button hides while no video can be played.
    ui::Button* free = menu::button(e, panel, "FreeCoins", Layout::rect(350, 496, 300, menu::kButtonHeight), "FREE COINS",
                                    menu::gold, {});
    promo::RewardSetup gift_setup;
    // Goes together with panel_to_enable_for_reward, which is set further down once the gift panel
    // has been built.
    gift_setup.is_any_panel_to_enable = true;
    gift_setup.how_much_coins_to_give = 100;
    reward_video_interface* video = promo::attach_reward_video(*free, gift_setup);
    // A child of the store panel, so it cannot stay on screen after the store is hidden.
    GameObject* gift = menu::titled_panel(e, panel, "FreeCoinsGift", "FREE COINS", {520, 320}, menu::gold);
    coin_icon(e, gift, Layout::rect(150, menu::kTitleHeight + 34, 60, 60));
    video->coins_text = figure(e, gift, "Gift", Layout::rect(222, menu::kTitleHeight + 24, 200, 80), "0", 60, kGoldText,
                               ui::HAlign::left);
    menu::button(e, gift, "Ok", Layout::rect(110, 200, 300, menu::kButtonHeight), "OK", menu::green,
                 [h = Handle<reward_video_interface>(video)] {
                   // Closing goes through the video component rather than hiding the gift panel
                   // directly, so that component handles the end of the reward.
                   if (h) h->panel_close_button();
                 });
    gift->set_active(false);
    video->panel_to_enable_for_reward = gift;
  }
  panel->set_active(false);
  return panel;
}

}  // namespace rf::scenes
