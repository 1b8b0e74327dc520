/*
 * Builds the test ads from UI panels, texts and buttons, and runs the two full-screen ones to
 * their end. CanvasAdView creates a canvas per ad, attaches a component holding the timing and the
 * caller's callback, and keeps a handle to the canvas. From there the component works alone: its
 * update advances on unscaled time, and closing, skipping or running out destroys the canvas and
 * then calls the callback. Banners have no component and stay until hide_banner or the next
 * show_banner.
 */
#include "platform/ads/test_ad_views.h"

#include <cmath>

#include "platform/ui/ui_build.h"

namespace rf::ads {
namespace {

using ui::Layout;
using Color = ui::Color;

constexpr Color kBadge{1.0f, 0.84f, 0.0f, 1.0f};
constexpr Color kBadgeText{0.08f, 0.08f, 0.08f, 1.0f};
constexpr Color kCard{0.13f, 0.16f, 0.22f, 1.0f};
constexpr Color kBackdrop{0.02f, 0.02f, 0.04f, 0.94f};
constexpr Color kMuted{0.75f, 0.78f, 0.84f, 1.0f};

// The yellow label every test ad carries.
void badge(Engine& e, GameObject* parent, const Layout& l, float text_size) {
  auto* b = ui::make_panel(e, parent, "TestAdBadge", l, kBadge, 6);
  ui::make_text(e, &b->object(), "Label", Layout::fill(2), "TEST AD", text_size, kBadgeText, ui::HAlign::center,
                ui::VAlign::middle, ui::FontStyle::bold);
}

// Marking the canvas as kept lets an ad, and the callback waiting on it, outlast a scene change.
GameObject* kept_canvas(Engine& e, const char* name, int sort_order) {
  ui::Canvas* c = ui::make_canvas(e, name, sort_order);
  e.keep_across_loads(&c->object());
  return &c->object();
}

// Catches every press so nothing below a full-screen ad reacts.
void backdrop(Engine& e, GameObject* canvas) {
  ui::make_panel(e, canvas, "Backdrop", Layout::fill(), kBackdrop, 0);
}

}  // namespace

void TestInterstitialAd::update() {
  // Unscaled time keeps the countdown running while the game has its time scale at zero.
  elapsed += engine().time().unscaled_delta;
  const bool can_close = elapsed >= close_after;
  if (GameObject* b = close_button.get(); b && b->active_self() != can_close) b->set_active(can_close);
  // Rounded up so the count never shows 0 while the button is still hidden: with a delay of 2, an
  // elapsed 0.5 shows 2 and an elapsed 1.2 shows 1.
  if (ui::Text* t = countdown.get())
    t->set_text(can_close ? "" : "You can close this ad in " + std::to_string(static_cast<int>(std::ceil(close_after - elapsed))));
}

void TestInterstitialAd::close() {
  // Repeats the time condition, so a call that does not come from the visible button cannot end
  // the ad early either.
  if (elapsed < close_after) return;
  // The callback is moved to a local and the member emptied, because a moved-from std::function
  // has no specified content. A second close() then finds nothing to call, and the call below does
  // not depend on this component after destroy.
  auto closed = std::move(on_closed);
  on_closed = nullptr;
  engine().destroy(&object());
  if (closed) closed();
}

void TestRewardedAd::update() {
  if (finished_) return;
  elapsed += engine().time().unscaled_delta;
  // A zero or negative duration counts as a full bar instead of dividing by it, and the video
  // completes on its first update.
  const float t = duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f;
  if (ui::Image* b = bar.get()) b->set_fill(t);
  if (ui::Text* r = remaining.get())
    r->set_text(std::to_string(static_cast<int>(std::ceil(std::max(0.0f, duration - elapsed)))) + " s");
  if (elapsed >= duration) finish(true);
}

void TestRewardedAd::skip() { finish(false); }

void TestRewardedAd::finish(bool completed) {
  // Both the timer and the skip button end up here; the flag lets the first decide the result, so
  // on_done runs at most once.
  if (finished_) return;
  finished_ = true;
  auto done = std::move(on_done);
  on_done = nullptr;
  engine().destroy(&object());
  if (done) done(completed);
}

CanvasAdView::~CanvasAdView() = default;

void CanvasAdView::show_banner(const NetworkConfig& n, BannerPosition position, BannerType type) {
  // Removes an earlier banner first, since banner_ can track only one canvas.
  hide_banner();
  GameObject* c = kept_canvas(engine_, "TestBannerAd", config_.sort_order);
  const float w = type == BannerType::smart ? 1280.0f : 728.0f;
  const float h = type == BannerType::smart ? 96.0f : 90.0f;
  const glm::vec2 anchor = position == BannerPosition::top ? glm::vec2{0.5f, 0.0f} : glm::vec2{0.5f, 1.0f};
  auto* strip = ui::make_panel(engine_, c, "Banner", Layout::anchored(anchor, {0, 0}, {w, h}), kCard, 0);
  GameObject* s = &strip->object();
  // Centres the 40-high badge in the strip: y is 28 for a height of 96 and 25 for 90. The texts
  // start at 156, right of the badge, and w - 176 leaves 20 free at the right edge.
  badge(engine_, s, Layout::rect(16, (h - 40) / 2, 120, 40), 22);
  ui::make_text(engine_, s, "Title", Layout::rect(156, 10, w - 176, 44), "Test banner from " + n.name, 28,
                ui::look::text, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(engine_, s, "Note", Layout::rect(156, 52, w - 176, 34), "This build shows test ads only", 20, kMuted,
                ui::HAlign::left, ui::VAlign::middle);
  banner_ = c;
}

void CanvasAdView::hide_banner() {
  if (GameObject* b = banner_.get()) engine_.destroy(b);
  banner_.reset();
}

void CanvasAdView::show_interstitial(const NetworkConfig& n, std::function<void()> closed) {
  // Stacked above the banner, with the rewarded ad higher still: a sort_order of 1000 gives 1000,
  // 1010 and 1020.
  GameObject* c = kept_canvas(engine_, "TestInterstitialAd", config_.sort_order + 10);
  backdrop(engine_, c);
  auto* card = ui::make_panel(engine_, c, "Card", Layout::anchored({0.5f, 0.5f}, {0, 0}, {960, 560}), kCard, 18);
  GameObject* k = &card->object();
  badge(engine_, k, Layout::rect(28, 28, 170, 54), 30);
  ui::make_text(engine_, k, "Title", Layout::rect(40, 150, 880, 90), "Test interstitial", 64, ui::look::text,
                ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(engine_, k, "Network", Layout::rect(40, 250, 880, 50), "from " + n.name, 34, ui::look::title,
                ui::HAlign::center, ui::VAlign::middle);
  ui::make_text(engine_, k, "Note", Layout::rect(40, 320, 880, 44), "This build shows test ads only", 26, kMuted,
                ui::HAlign::center, ui::VAlign::middle);
  ui::Text* countdown = ui::make_text(engine_, k, "Countdown", Layout::rect(40, 440, 880, 44), "", 26, kMuted,
                                      ui::HAlign::center, ui::VAlign::middle);
  auto* ad = c->add<TestInterstitialAd>();
  // Copied now, so a later set_config affects the next ad and not the one on screen.
  ad->close_after = config_.interstitial_close_after;
  ad->countdown = countdown;
  ad->on_closed = std::move(closed);
  ui::Button* close = ui::make_button(engine_, k, "Close", Layout::rect(740, 24, 196, 70), "CLOSE",
                                      {0.85f, 0.24f, 0.20f, 1.0f}, 30);
  // The handle is tested on each click, so a press arriving after the ad is gone does nothing.
  close->on_click.add([h = Handle<TestInterstitialAd>(ad)] {
    if (h) h->close();
  });
  // Hidden from the start unless there is no delay, so the button does not appear before the first
  // update has run.
  close->object().set_active(ad->close_after <= 0.0f);
  ad->close_button = &close->object();
  // Nothing here resets this on closing; fullscreen_showing() depends on the handle noticing that
  // the canvas was destroyed.
  interstitial_ = c;
}

void CanvasAdView::show_rewarded(const NetworkConfig& n, std::function<void(bool)> done) {
  GameObject* c = kept_canvas(engine_, "TestRewardedAd", config_.sort_order + 20);
  backdrop(engine_, c);
  auto* card = ui::make_panel(engine_, c, "Card", Layout::anchored({0.5f, 0.5f}, {0, 0}, {960, 560}), kCard, 18);
  GameObject* k = &card->object();
  badge(engine_, k, Layout::rect(28, 28, 170, 54), 30);
  ui::make_text(engine_, k, "Title", Layout::rect(40, 130, 880, 90), "Rewarded test video", 60, ui::look::text,
                ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(engine_, k, "Network", Layout::rect(40, 224, 880, 50), "from " + n.name, 34, ui::look::title,
                ui::HAlign::center, ui::VAlign::middle);
  ui::Image* bar = ui::make_bar(engine_, k, "Progress", Layout::rect(80, 320, 800, 36), 0.0f);
  ui::Text* remaining = ui::make_text(engine_, k, "Remaining", Layout::rect(80, 366, 800, 40), "", 26, kMuted,
                                      ui::HAlign::center, ui::VAlign::middle);
  ui::make_text(engine_, k, "Note", Layout::rect(40, 410, 880, 40), "Watch to the end for the reward", 24, kMuted,
                ui::HAlign::center, ui::VAlign::middle);
  auto* ad = c->add<TestRewardedAd>();
  ad->duration = config_.rewarded_seconds;
  ad->bar = bar;
  ad->remaining = remaining;
  // Receives true when the full duration has played and false when the player skips.
  ad->on_done = std::move(done);
  ui::Button* skip = ui::make_button(engine_, k, "Skip", Layout::rect(380, 466, 200, 70), "SKIP",
                                     {0.30f, 0.33f, 0.40f, 1.0f}, 30);
  skip->on_click.add([h = Handle<TestRewardedAd>(ad)] {
    if (h) h->skip();
  });
  rewarded_ = c;
}

}  // namespace rf::ads
