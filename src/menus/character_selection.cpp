/*
 * Runs a carousel with one car on show at a time; cars and info panels share the same number, from
 * 1 to total_characters. The arrow handlers only raise Move_Right or Move_Left. update() then
 * drives the car off, changes current_character, places the neighbour at the opposite side and
 * raises Move_Mid to bring it to the centre. Direct choices clear those flags and skip the drive.
 * Character_Selected is the model being moved, so enter() has to set it before move_toward() and
 * trigger() can act on it.
 */
#include "menus/character_selection.h"

#include <charconv>
#include <cmath>

#include "race/ads_messages.h"
#include "ads/read_date.h"
#include "audio/sound_messages.h"
#include "menus/characer_selection_env.h"
#include "menus/show_values.h"
#include "persistence/game_data.h"
#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"
#include "platform/core/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "race/menu_messages.h"

namespace rf {
namespace {

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

GameObject* first_child(GameObject* o) { return o && !o->children().empty() ? o->children().front() : nullptr; }

}  // namespace

// An index outside the list or an empty handle is passed over, so callers need not check the
// number first.
void character_selection::show(const std::vector<Handle<GameObject>>& list, int index, bool on) {
  if (index >= 0 && index < static_cast<int>(list.size()))
    if (GameObject* o = list[static_cast<std::size_t>(index)].get()) o->set_active(on);
}

void character_selection::hide_panels(std::size_t from) {
  for (std::size_t i = from; i < guns.size(); ++i)
    if (GameObject* o = guns[i].get()) o->set_active(false);
}

void character_selection::hide_models() {
  for (auto& h : Players)
    if (GameObject* o = h.get()) o->set_active(false);
}

void character_selection::reset_buttons() {
  for (auto& h : btns_Character)
    if (GameObject* b = h.get())
      if (auto* img = b->get<ui::Image>()) img->sprite = Normal_Char_Sprite;
}

void character_selection::on_enabled() {
  hide_panels(0);
  hide_models();
  reset_buttons();
  ads_obj = engine().find_with_tag(tags::ads_obj);
  show_values::refresh_all(engine());
  // Settles current_character and starts the drive-in, so it has to run before the number is
  // stored and shown below.
  pick_selected();
  keys::set(player_prefs(), keys::weapon_sel_1, current_character);
  show(guns, current_character, true);
  show(Players, current_character, true);
}

// Only makes panel and model visible again; position and move flags stay as they are, so a
// drive-in begun by on_enabled() goes on.
void character_selection::on_started() {
  show(guns, current_character, true);
  show(Players, current_character, true);
}

void character_selection::on_disabled() {
  hide_panels(0);
  hide_models();
  reset_buttons();
}

// Chooses the car to open with and sends it in from the left. The number comes from game_data when
// an instance exists, otherwise from the stored weapon_sel_1.
void character_selection::pick_selected() {
  hide_panels(1);
  hide_models();
  if (GameObject* env = engine().find_with_tag(tags::characters)) charac_env = env->get<characer_selection_env>();
  int a = game_data::instance(engine()) ? game_data::instance(engine())->get_ist_weapon_no() : keys::get(player_prefs(), keys::weapon_sel_1);
  // A number with no car falls back to car 1: with two cars, both 0 and 3 give 1.
  if (a < 1 || a > total_characters) a = 1;
  for (int i = 1; i < static_cast<int>(guns.size()); ++i) show(guns, i, i == a);
  current_character = a;
  enter(a, Left_Point.get(), -90.0f);
  Move_Mid = true;
}

// Starts the model at `from`, or where it already stands when `from` is null. A number outside
// Players keeps the previous Character_Selected; an empty slot clears it, and move_toward() then
// reports arrival at once.
void character_selection::enter(int number, GameObject* from, float yaw_degrees) {
  if (number < 0 || number >= static_cast<int>(Players.size())) return;
  GameObject* model = Players[static_cast<std::size_t>(number)].get();
  Character_Selected = model;
  if (!model) return;
  if (from) model->set_local_position(from->local_position());
  if (GameObject* body = first_child(model)) {
    // The model turns as a whole for the drive direction, so its first child loses any turn of its
    // own; otherwise the two would add up.
    body->set_local_rotation(glm::quat(1, 0, 0, 0));
    body->set_active(true);
  }
  model->set_local_rotation(yaw(yaw_degrees));
  model->set_active(true);
  trigger("Run");
}

// The animator is looked for on the model's first child, not on the model itself; without one
// nothing happens.
void character_selection::trigger(const char* name) {
  if (GameObject* body = first_child(Character_Selected.get()))
    if (auto* a = body->get<Animator>()) a->set_trigger(name);
}

// The order lets a finished exit hand over within the same frame: run_right() or run_left() raises
// Move_Mid, and run_mid() already moves the new car one step.
void character_selection::update() {
  if (Move_Right) run_right();
  if (Move_Left) run_left();
  if (Move_Mid) run_mid();
}

// Moves the selected car one frame's step and tells whether it is now closer than limit_x along x;
// y and z do not count for arrival. A missing model or point counts as arrived, so the carousel
// goes on instead of waiting for ever.
bool character_selection::move_toward(GameObject* point, float limit_x) {
  GameObject* model = Character_Selected.get();
  if (!model || !point) return true;
  const glm::vec3 p = model->local_position(), t = point->local_position();
  const glm::vec3 d = t - p;
  const float step = speed * static_cast<float>(engine().time().delta);
  const float len = glm::length(d);
  // Landing on the target once it is within one step prevents overshooting, and the 1e-6 test
  // keeps d / len from dividing by zero. At speed 6 a frame of 0.02 s moves the car 0.12 units.
  model->set_local_position(len <= step || len < 1e-6f ? t : p + d / len * step);
  return std::abs(t.x - model->local_position().x) < limit_x;
}

// Returns early until the car is within min_Pos of the right point, so at 2.0 the swap comes
// before the point itself is reached. Only then does current_character change, wrapping from the
// last car to 1.
void character_selection::run_right() {
  if (Cancel_Updates || !move_toward(Right_Point.get(), min_Pos)) return;
  Move_Right = false;
  if (GameObject* m = Character_Selected.get()) m->set_active(false);
  hide_panels(0);
  hide_models();
  current_character = current_character + 1 > total_characters ? 1 : current_character + 1;
  show(guns, current_character, true);
  enter(current_character, Left_Point.get(), -90.0f);
  Move_Mid = true;
}

// The mirror of run_right(): the car leaves at the left and the next lower number enters from the
// right, with car 1 followed by the last car.
void character_selection::run_left() {
  if (Cancel_Updates || !move_toward(Left_Point.get(), min_Pos)) return;
  Move_Left = false;
  if (GameObject* m = Character_Selected.get()) m->set_active(false);
  hide_panels(0);
  hide_models();
  current_character = current_character - 1 < 1 ? total_characters : current_character - 1;
  show(guns, current_character, true);
  enter(current_character, Right_Point.get(), 90.0f);
  Move_Mid = true;
}

void character_selection::run_mid() {
  // Arriving exactly (not within min_Pos): the car stops in the middle.
  if (Cancel_Updates || !move_toward(Mid_Point.get(), 1e-3f)) return;
  Move_Mid = false;
  if (GameObject* m = Character_Selected.get()) m->set_local_rotation(glm::quat(1, 0, 0, 0));
  trigger("PlayAnim");
}

// Starts the exit and leaves current_character to run_right(). A press during a drive-in therefore
// sends the arriving car off from where it is, and repeated presses during one exit still advance
// by a single car.
void character_selection::Next_CharacterBtn_Clicked() {
  // With all three flags cleared first, just the one raised below is left to pull at the model in
  // update().
  Move_Right = Move_Left = Move_Mid = false;
  Cancel_Updates = true;
  show(guns, current_character, false);
  if (GameObject* m = Character_Selected.get()) {
    m->set_local_rotation(yaw(-90.0f));
    if (GameObject* body = first_child(m)) body->set_local_rotation(glm::quat(1, 0, 0, 0));
  }
  trigger("Run");
  Cancel_Updates = false;
  Move_Right = true;
  click();
}

void character_selection::Prev_CharacterBtn_Clicked() {
  Move_Right = Move_Left = Move_Mid = false;
  Cancel_Updates = true;
  show(guns, current_character, false);
  if (GameObject* m = Character_Selected.get()) {
    m->set_local_rotation(yaw(90.0f));
    if (GameObject* body = first_child(m)) body->set_local_rotation(glm::quat(1, 0, 0, 0));
  }
  trigger("Run");
  Cancel_Updates = false;
  Move_Left = true;
  click();
}

// The direct choices switch at once: the chosen car stands in the middle.
void character_selection::switch_at_once(int number) {
  Move_Right = Move_Left = Move_Mid = false;
  hide_panels(0);
  hide_models();
  current_character = number;
  show(guns, number, true);
  // enter() fires Run as its last step, so PlayAnim has to be triggered after it for a car that
  // stands still.
  enter(number, Mid_Point.get(), 0.0f);
  trigger("PlayAnim");
  if (characer_selection_env* env = charac_env.get()) env->make_charater_on(number);
}

void character_selection::character_btn_click(int i) {
  if (i < 1 || i > total_characters) return;
  switch_at_once(i);
  click();
}

void character_selection::next_character_btn_click() {
  switch_at_once(current_character + 1 > total_characters ? 1 : current_character + 1);
  click();
}

void character_selection::prev_character_btn_click() {
  switch_at_once(current_character - 1 < 1 ? total_characters : current_character - 1);
  click();
}

void character_selection::Character_Btn_Clicked(int no) {
  if (no < 1 || no > total_characters) return;
  // The old mark goes first, so that at most one button carries Selected_Char_Sprite.
  reset_buttons();
  switch_at_once(no);
  if (no < static_cast<int>(btns_Character.size()))
    if (GameObject* b = btns_Character[static_cast<std::size_t>(no)].get())
      if (auto* img = b->get<ui::Image>()) img->sprite = Selected_Char_Sprite;
  click();
}

void character_selection::buy_character(ui::Text* coins_req) {
  const int coins = keys::get(player_prefs(), keys::total_coins);
  int price = -1;
  if (coins_req) {
    const std::string& s = coins_req->text;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), price);
    // from_chars stops at the first character it cannot use, so the end check refuses "1,500",
    // which would otherwise pass as 1. An empty text or a number too large for int is refused
    // through ec.
    if (ec != std::errc() || p != s.data() + s.size()) price = -1;
  }
  if (price < 0) {
    log::problem("character_selection: the price label of car " + std::to_string(current_character) +
                 " does not hold a price");
    click();
    return;
  }
  if (coins >= price) {
    // The car selection panel reads the same car as owned: the coins bought a car, not a flag of this screen.
    keys::set_together(player_prefs(), {{keys::characters_unlocked(current_character), 1},
                        {keys::weapons_unlocked(current_character), 1},
                        {keys::weapon_sel_1.name, current_character},
                        {keys::total_coins.name, coins - price}});
    show_values::refresh_all(engine());
    pick_selected();
    show(guns, current_character, true);
  } else {
    if (characer_selection_env* env = charac_env.get()) env->make_allcharater_off();
    if (GameObject* prompt = not_enough_coinobj.get()) prompt->set_active(true);
  }
  click();
}

// Stores the car on show as the selection, then starts loading with the level held to at least 1,
// so a stored 0 still leads to level 1.
void character_selection::next_pressed() {
  hide_panels(0);
  hide_models();
  keys::set(player_prefs(), keys::weapon_sel_1, current_character);
  object().set_active(false);
  if (characer_selection_env* env = charac_env.get()) env->make_allcharater_off();
  click();
  // On to the race at the newest unlocked level; the loading panel runs in real time.
  GameManagerRunFields::level_no = std::max(1, keys::get(player_prefs(), keys::levels_unlocked));
  if (GameObject* panel = loading_panel.get()) {
    panel->set_active(true);
    engine().send(panel, msg::start_loading, std::string("2"));
  } else {
    log::problem("character_selection: no loading panel to start the race with");
  }
}

// Stores the car as next_pressed() does, but opens LevelSelectionPanel and leaves level_no alone.
void character_selection::next_pressed_G3() {
  hide_panels(0);
  hide_models();
  keys::set(player_prefs(), keys::weapon_sel_1, current_character);
  object().set_active(false);
  if (characer_selection_env* env = charac_env.get()) env->make_allcharater_off();
  if (GameObject* p = LevelSelectionPanel.get()) p->set_active(true);
  click();
}

// Closes without storing current_character, so a car that was only looked at is not written as the
// selection here.
void character_selection::back_pressed() {
  object().set_active(false);
  if (characer_selection_env* env = charac_env.get()) env->make_allcharater_off();
  click();
}

void character_selection::make_character_enable() {
  if (characer_selection_env* env = charac_env.get()) env->make_charater_on(current_character);
}

void character_selection::make_character_disable() {
  if (characer_selection_env* env = charac_env.get()) env->make_allcharater_off();
}

// Needs read_date::dev_release as well as the object found in on_enabled(); Hide_Banner() needs
// the object alone.
void character_selection::Show_FB_Banner() {
  if (GameObject* ads = ads_obj.get(); ads && read_date::dev_release) engine().send(ads, msg::show_banner, std::string("fb"));
}

void character_selection::Hide_Banner() {
  if (GameObject* ads = ads_obj.get()) engine().send(ads, msg::hide_banner);
}

void character_selection::click() {
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

}  // namespace rf
