// The level end: FINISH!, the level-complete and level-failed panels with
// their result rows, coins doubled, the rate and share questions, and the
// revive offer.
#include "ads/level_complete_analytics.h"
#include "ads/level_fail_analytics.h"
#include "ads/promo_builders.h"
#include "ads/rate_us_panel.h"
#include "hud/InGameGUI.h"
#include "scenes/race_hud_kit.h"

namespace rf::scenes::race_ui {
namespace {

// Holds the three figure labels of one row, so that the complete and failed panels can share the
// layout and still bind the labels to different fields of the HUD.
struct ResultRow {
  ui::Text* time;
  ui::Text* kills;
  ui::Text* position;
};

// Time, opponents destroyed and the place, side by side across `width`.
ResultRow result_row(Engine& e, GameObject* panel, float y, float width) {
  // The row keeps 40 px free on both sides of the panel, which is why 80 is taken from the width.
  GameObject* row = &ui::make_node(e, panel, "Results", Layout::rect(40, y, width - 80, 72))->object();
  // Three equal cells: a 960 px panel gives 880 / 3, about 293 px each, and a 640 px panel gives
  // 560 / 3, about 187 px.
  const float w = (width - 80) / 3.0f;
  ResultRow r{};
  r.time = result_cell(e, row, "TimeCell", Layout::rect(0, 0, w, 72), "TIME");
  // result_cell returns the figure label, not the cell, so this renames the label from "Figure" to
  // "Time" while its parent stays "TimeCell". Kills is treated the same way; for the place it is
  // the cell that is called "Position", and its label keeps the name "Figure".
  r.time->object().set_name("Time");
  r.kills = result_cell(e, row, "KillsCell", Layout::rect(w, 0, w, 72), "KILLS");
  r.kills->object().set_name("Kills");
  r.position = result_cell(e, row, "Position", Layout::rect(2 * w, 0, w, 72), "POSITION", kGold);
  return r;
}

// A row of buttons that closes up when one of them hides.
GameObject* button_row(Engine& e, GameObject* panel, const Layout& l) {
  // The buttons must be direct children of this node, since ButtonRow is added here.
  GameObject* row = &ui::make_node(e, panel, "Buttons", l)->object();
  row->add<ButtonRow>();
  return row;
}

}  // namespace

// Builds three panels in stacking order: the FINISH! banner, the result panel and the
// coins-doubled dialog. Each starts hidden and is handed to gui. The click handlers hold gui by
// reference, so it must outlive the buttons.
void build_level_complete(Engine& e, GameObject* root, InGameGUI& gui) {
  auto* pre = ui::make_panel(e, root, "PreSuccess", at({0.5f, 0.5f}, {0, -40}, {520, 120}), {0.10f, 0.35f, 0.15f, 0.9f});
  ui::make_text(e, &pre->object(), "Text", Layout::fill(6), "FINISH!", 72, kGold, ui::HAlign::center, ui::VAlign::middle,
                ui::FontStyle::bold);
  pre->object().set_active(false);
  gui.pre_Success_panel = &pre->object();

  // Short enough to leave the clock above it uncovered.
  GameObject* success = titled_panel(e, root, "SuccessPanel", "LEVEL COMPLETE", {960, 500}, kGreen, kSolid);
  // Coin and figure share one centre line: 96 + 32 and 88 + 40 both give 128. The coin ends at
  // 414, leaving 12 px before the number.
  coin_icon(e, success, Layout::rect(350, 96, 64, 64));
  gui.game_end_total_coins = ui::make_text(e, success, "CoinsEarned", Layout::rect(426, 88, 260, 80), "0", 60, kGold,
                                           ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  // The row spans y 166 to 238, so NEXT at 254 clears it by 16 px; a taller row would need
  // everything below moved down.
  const ResultRow row = result_row(e, success, 166, 960);
  gui.timeTaken = row.time;
  gui.kills_text = row.kills;
  gui.victory_Position = row.position;
  button(e, success, "Next", Layout::rect(40, 254, 880, 100), "NEXT", kGreen, [&gui] { gui.next_button_pressed(); });
  // The buttons in this row are all given x = 0, as their places come from the row. Their widths,
  // 3 * 200 + 220 = 820, leave 60 px of the 880 for the three gaps.
  GameObject* buttons = button_row(e, success, Layout::rect(40, 372, 880, 96));
  button(e, buttons, "Upgrade", Layout::rect(0, 0, 200, 96), "UPGRADE", kGrey, [&gui] { gui.upgrade_button_pressed(); }, 28);
  button(e, buttons, "Home", Layout::rect(0, 0, 200, 96), "HOME", kGrey, [&gui] { gui.home_btn_pressed(); }, 28);
  // Doubling is paid for with a rewarded video (the button hides when none can be played).
  promo::attach_reward_video(*ui::make_button(e, buttons, "DoubleCoins", Layout::rect(0, 0, 200, 96), "x2 COINS", kOrange, 28),
                             {.is_double_coins = true});
  // RATE US, or MORE GAMES once the player said they do not like the game
  // (the answer to the question over this panel switches it at once).
  promo::make_rate_or_more_games_button(e, buttons, Layout::rect(0, 0, 220, 96));
  success->add<level_complete_analytics>();
  pop_in(*success);
  success->set_active(false);
  gui.level_success_panel = success;

  // Created after the success panel on the same root, so it is drawn on top of it.
  GameObject* doubled = titled_panel(e, root, "DoubledPanel", "COINS DOUBLED", {520, 330}, kGold, kSolid);
  gui.double_coins_text = ui::make_text(e, doubled, "Doubled", Layout::rect(20, 100, 480, 90), "0", 64, kGold,
                                        ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  button(e, doubled, "Ok", Layout::rect(110, 206, 300, 100), "OK", kGreen, [&gui] { gui.ok_pressed_doubled(); });
  doubled->set_active(false);
  gui.doubled_panel = doubled;
}

// Same pattern as the level-complete panel, with the result row bound to the fail fields of gui.
// RESTART takes the full width, and the two lesser choices share the row below.
void build_level_failed(Engine& e, GameObject* root, InGameGUI& gui) {
  GameObject* fail = titled_panel(e, root, "FailPanel", "LEVEL FAILED", {640, 444}, kRed, kSolid);
  const ResultRow row = result_row(e, fail, 96, 640);
  gui.fail_time_text = row.time;
  gui.fail_kills_text = row.kills;
  gui.fail_Position = row.position;
  button(e, fail, "Restart", Layout::rect(40, 184, 560, 104), "RESTART", kGreen, [&gui] { gui.restart_btn_pressed(); });
  // Two buttons of 270 px leave 20 px of the 560 for the gap between them.
  GameObject* buttons = button_row(e, fail, Layout::rect(40, 306, 560, 100));
  button(e, buttons, "Home", Layout::rect(0, 0, 270, 100), "HOME", kGrey, [&gui] { gui.home_btn_pressed(); });
  button(e, buttons, "Store", Layout::rect(0, 0, 270, 100), "STORE", kOrange, [&gui] { gui.buy_button_pressed(); });
  fail->add<level_fail_analytics>();
  pop_in(*fail);
  fail->set_active(false);
  gui.level_fail_panel = fail;
}

// Creates the question, the rating dialog, the share offer and the notice of added coins as
// separate panels. They only become a sequence through the gui methods their buttons call, so a
// new step needs both a panel here and a field there.
void build_rate_and_share(Engine& e, GameObject* root, InGameGUI& gui) {
  GameObject* like = titled_panel(e, root, "RateCheck", "ENJOYING THE GAME?", {600, 300});
  // The answer travels as a number: 1 for yes and 0 for no.
  button(e, like, "Yes", Layout::rect(40, 130, 250, 100), "YES", kGreen, [&gui] { gui.yes_or_no(1); });
  button(e, like, "No", Layout::rect(310, 130, 250, 100), "NO", kGrey, [&gui] { gui.yes_or_no(0); });
  like->set_active(false);
  gui.rate_us_check = like;
  // The dialog is built by the promo code, and only its object is kept here for the HUD to show
  // and hide.
  gui.rate_us_panel = &promo::make_rate_dialog(e, root, true)->object();
  GameObject* share = titled_panel(e, root, "SharePanel", "SHARE FOR 100 COINS", {600, 300});
  button(e, share, "Share", Layout::rect(40, 130, 250, 100), "SHARE", kGreen, [&gui] { gui.share_game(); });
  button(e, share, "Close", Layout::rect(310, 130, 250, 100), "CLOSE", kGrey, [&gui] { gui.share_close_btn(); });
  share->set_active(false);
  gui.share_us_panel = share;
  GameObject* shared = titled_panel(e, root, "ShareAdded", "+100 COINS", {520, 260}, kGold);
  button(e, shared, "Ok", Layout::rect(110, 130, 300, 100), "OK", kGreen, [&gui] { gui.ok_pressed_share_added_coins(); });
  shared->set_active(false);
  gui.share_added_coins = shared;
}

void build_revive_offer(Engine& e, GameObject* root, InGameGUI& gui) {
  // A ring that empties in 5 s, the content of the moment (a video or 500
  // coins) and a way to say no at once.
  GameObject* revive = titled_panel(e, root, "ReviveOffer", "REVIVE?", {620, 500}, kRed, kSolid);
  // The ring is centred in the 620 px panel (250 + 60 = 310), and a radius of 60 on a 120 px
  // square makes it round.
  auto* ring_bg = ui::make_panel(e, revive, "RingBack", Layout::rect(250, 96, 120, 120), {0.15f, 0.15f, 0.2f, 1}, 60);
  auto* ring = ui::make_image(e, &ring_bg->object(), "Ring", Layout::fill(), "", kGold);
  // A radial fill starting at the top lets a single number from 1 to 0 drain the ring. It starts
  // full, and gui.life_Content gives the HUD the image whose fill it has to change.
  ring->type = ui::ImageType::filled;
  ring->fill_method = ui::FillMethod::radial360;
  ring->fill_origin = ui::FillOrigin::top;
  ring->corner_radius = 60;
  ring->set_fill(1.0f);
  gui.life_Content = ring;
  // The video and coin contents occupy the same rectangle and both start hidden, so only one of
  // them should be shown at a time.
  GameObject* video = &ui::make_node(e, revive, "VideoContent", Layout::rect(40, 228, 540, 110))->object();
  promo::attach_reward_video(*ui::make_button(e, video, "WatchVideo", Layout::rect(0, 0, 540, 106), "WATCH VIDEO", kGreen, 34),
                             {.revive_functionality = true});
  video->set_active(false);
  gui.video_LifeContent = video;
  GameObject* buy = &ui::make_node(e, revive, "BuyContent", Layout::rect(40, 228, 540, 110))->object();
  auto* pay = button(e, buy, "Revive500", Layout::rect(0, 0, 540, 106), "REVIVE 500", kOrange, [&gui] { gui.Give_The_Life(0); });
  // The coin is placed inside the button and centred in its height: (106 - 48) / 2 = 29.
  coin_icon(e, &pay->object(), Layout::rect(24, 29, 48, 48));
  buy->set_active(false);
  gui.buy_LifeContent = buy;
  // The hint fits between the content, which ends at 338, and the refusal button at 388. It may
  // shrink to 14 because a wrapped second line would not fit in 36 px.
  fit(ui::make_text(e, revive, "Hint", Layout::rect(40, 340, 540, 36), "Go on from the last checkpoint", 24,
                    kCaption, ui::HAlign::center, ui::VAlign::middle),
      14);
  button(e, revive, "NoThanks", Layout::rect(150, 388, 320, 88), "No thanks", kGrey, [&gui] { gui.Refuse_The_Life(); }, 30);
  pop_in(*revive);
  revive->set_active(false);
  gui.get_A_Life = revive;
}

}  // namespace rf::scenes::race_ui
