/*
 * Simulates ad networks: every network has one slot per ad kind, which moves from loading to
 * loaded on a clock advanced each frame. A show request picks a loaded slot by order or by weight,
 * records it and passes the ad to a view that draws it. Showing a full-screen ad sends its slot
 * back to loading, so the next one must load first. When no network can serve a banner or
 * interstitial, a notice is raised for the game's own ad instead. Consent and connection are
 * checked when an ad is asked for, not just when it loads.
 */
#include "platform/ads/ad_manager.h"

#include "platform/ads/consent.h"
#include "platform/ads/test_ad_views.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace rf::ads {
namespace {

const char* kind_name(AdKind k) {
  return k == AdKind::banner ? "banner" : k == AdKind::interstitial ? "interstitial" : "rewarded video";
}

}  // namespace

AdManager::~AdManager() = default;

void AdManager::on_created() { engine().set_ads(this); }

// Created on first use, so a view supplied through set_view before then prevents the canvas one
// from being built.
AdView& AdManager::view() {
  if (!view_) view_ = std::make_unique<CanvasAdView>(engine(), config_);
  return *view_;
}

void AdManager::on_destroyed() {
  // Clears the engine's pointer just when it still names this manager, so destroying an old one
  // does not unregister its successor.
  if (engine().ads() == this) engine().set_ads(nullptr);
}

// Rebuilding the list discards all slot states, loaded ads included. After initialize the loads
// start again here; before it they wait for that call.
void AdManager::configure(AdsConfig config) {
  config_ = std::move(config);
  nets_.clear();
  for (const auto& n : config_.networks) nets_.push_back({n, {}});
  if (auto* cv = dynamic_cast<CanvasAdView*>(view_.get())) cv->set_config(config_);
  if (initialized_)
    for (auto& n : nets_)
      for (AdKind k : {AdKind::banner, AdKind::interstitial, AdKind::rewarded}) start_load(n, k, config_.load_seconds);
}

void AdManager::set_view(std::unique_ptr<AdView> view) { view_ = std::move(view); }

void AdManager::initialize() {
  if (initialized_) return;
  initialized_ = true;
  log::info("ads: starting " + std::to_string(nets_.size()) + " test networks");
  for (auto& n : nets_)
    for (AdKind k : {AdKind::banner, AdKind::interstitial, AdKind::rewarded}) start_load(n, k, config_.load_seconds);
}

bool AdManager::online() const { return engine().app().internet != Reachability::not_reachable; }

// Looks up by the network's configured index, not its position in the list. The pointer is good
// until configure rebuilds the list.
AdManager::Slot* AdManager::slot(int network, AdKind kind) {
  for (auto& n : nets_)
    if (n.config.index == network) return &n.slots[static_cast<int>(kind)];
  return nullptr;
}

const AdManager::Slot* AdManager::slot(int network, AdKind kind) const {
  return const_cast<AdManager*>(this)->slot(network, kind);
}

// A kind the network does not offer goes idle, and update never moves a slot out of idle.
// Otherwise the deadline is on the manager's own clock: at 12 seconds with a delay of 3, the slot
// is due at 15.
void AdManager::start_load(NetState& n, AdKind kind, double delay) {
  Slot& s = n.slots[static_cast<int>(kind)];
  if (!n.config.of(kind).ready) {
    s.state = Slot::State::idle;
    return;
  }
  s.state = Slot::State::loading;
  s.until = clock_ + delay;
}

void AdManager::update() {
  // Unscaled time keeps loads going while game time is slowed or stopped.
  clock_ += engine().time().unscaled_delta;
  for (auto& n : nets_)
    for (AdKind k : {AdKind::banner, AdKind::interstitial, AdKind::rewarded}) {
      Slot& s = n.slots[static_cast<int>(k)];
      // A loaded slot does not expire; it stays loaded until it is shown or the configuration
      // changes.
      if (s.state != Slot::State::loading || clock_ < s.until) continue;
      // Offline, a network cannot fetch anything: it tries again later.
      if (online() && engine().random().value() < n.config.of(k).fill)
        s.state = Slot::State::loaded;
      else
        s.until = clock_ + config_.retry_seconds;
    }
}

bool AdManager::ready(int network, AdKind kind) const {
  if (!config_.ads_may_be_shown || !online()) return false;
  const Slot* s = slot(network, kind);
  return s && s->state == Slot::State::loaded;
}

// Skips the wait and the fill draw, but ready still demands consent and a connection before the ad
// can be shown.
void AdManager::load_now(int network, AdKind kind) {
  for (auto& n : nets_)
    if (n.config.index == network && n.config.of(kind).ready) n.slots[static_cast<int>(kind)].state = Slot::State::loaded;
}

bool AdManager::any_interstitial_ready() const {
  for (const auto& n : nets_)
    if (ready(n.config.index, AdKind::interstitial)) return true;
  return false;
}

// Order mode takes the first ready network. Percent mode draws among the ready ones in proportion
// to their weights, which need not add up to 100. With weights 50 and 30 the total is 80; a draw
// of 60 passes the first, leaves 10, and 10 is below 30, so the second is picked.
int AdManager::pick_interstitial() const {
  if (config_.interstitial_mediation == Mediation::order) {
    for (int i : config_.interstitial_order)
      if (ready(i, AdKind::interstitial)) return i;
    return -1;
  }
  float total = 0.0f;
  for (const auto& w : config_.interstitial_percent)
    if (w.percent > 0 && ready(w.index, AdKind::interstitial)) total += w.percent;
  if (total <= 0.0f) return -1;
  float r = engine().random().range(0.0f, total);
  for (const auto& w : config_.interstitial_percent) {
    if (w.percent <= 0 || !ready(w.index, AdKind::interstitial)) continue;
    if (r < w.percent) return w.index;
    r -= w.percent;
  }
  // Reached when the draw equals the total or float rounding leaves a remainder past the last
  // weight; the last ready network is taken.
  for (auto it = config_.interstitial_percent.rbegin(); it != config_.interstitial_percent.rend(); ++it)
    if (it->percent > 0 && ready(it->index, AdKind::interstitial)) return it->index;
  return -1;
}

void AdManager::show_network_interstitial(int network, std::function<void()> closed) {
  // Checked before the slot is touched, so a dropped request does not use up a loaded ad.
  if (view().fullscreen_showing()) {
    log::info("ads: an ad is already on screen; interstitial request dropped");
    return;
  }
  for (auto& n : nets_) {
    if (n.config.index != network) continue;
    shown_.push_back({AdKind::interstitial, network});
    // The slot starts reloading before the view runs, so the same ad cannot be picked twice.
    // Readiness is not tested here; the callers do that.
    start_load(n, AdKind::interstitial, config_.load_seconds);
    log::info("ads: showing an interstitial of " + n.config.name);
    view().show_interstitial(n.config, std::move(closed));
    return;
  }
}

// The closed callback is passed on just when an ad is handed to the view. With nothing ready, the
// custom notice is raised if online, and offline nothing happens.
void AdManager::show_interstitial(std::function<void()> closed) {
  if (!config_.ads_may_be_shown) return;
  if (!any_interstitial_ready()) {
    if (online()) show_custom_interstitial_notice.raise();
    return;
  }
  const int pick = pick_interstitial();
  if (pick >= 0) show_network_interstitial(pick, std::move(closed));
}

// The requested network is a preference: if it is not ready but another is, the usual mediation
// chooses.
void AdManager::show_interstitial(int network, std::function<void()> closed) {
  if (!config_.ads_may_be_shown) return;
  if (ready(network, AdKind::interstitial)) return show_network_interstitial(network, std::move(closed));
  if (!any_interstitial_ready() && online()) return show_custom_interstitial_notice.raise();
  show_interstitial(std::move(closed));
}

bool AdManager::is_interstitial_ready(int network) const { return ready(network, AdKind::interstitial); }

void AdManager::show_custom_interstitial() {
  if (!config_.ads_may_be_shown) return;
  if (online()) show_custom_interstitial_notice.raise();
}

// The current banner is taken down first, even if no replacement is found. A banner's slot is not
// reloaded on showing, so the same network can serve the next request.
void AdManager::show_banner(BannerPosition position, BannerType type) {
  if (!config_.ads_may_be_shown) return;
  network_banner_on_ = false;
  view().hide_banner();
  int pick = -1;
  if (config_.banners_enabled)
    for (int i : config_.banner_order)
      if (ready(i, AdKind::banner)) {
        pick = i;
        break;
      }
  if (pick < 0) {
    show_custom_banner_notice.raise();
    return;
  }
  // The pointer cannot be null, because ready found a slot, and slots are built from this same
  // list of networks.
  const NetworkConfig* n = config_.network(pick);
  shown_.push_back({AdKind::banner, pick});
  view().show_banner(*n, position, type);
  // A test network reports its banner as loaded at once.
  hide_custom_banner_notice.raise();
  network_banner_on_ = true;
}

void AdManager::hide_banner() {
  hide_custom_banner_notice.raise();
  view().hide_banner();
  network_banner_on_ = false;
}

bool AdManager::is_rewarded_video_available() const {
  for (int i : config_.rewarded_order)
    if (ready(i, AdKind::rewarded)) return true;
  return false;
}

// Consent is tested before the view is asked, so a refusal does not create one. When nothing can
// play, done is called at once with false and no network name, so the caller always gets an answer
// if it passed a callback.
void AdManager::show_rewarded_video(RewardedDone done) {
  int pick = -1;
  if (config_.ads_may_be_shown && !view().fullscreen_showing())
    for (int i : config_.rewarded_order)
      if (ready(i, AdKind::rewarded)) {
        pick = i;
        break;
      }
  if (pick < 0) {
    log::info(std::string("ads: no ") + kind_name(AdKind::rewarded) + " can be shown");
    if (done) done(false, "");
    return;
  }
  for (auto& n : nets_) {
    if (n.config.index != pick) continue;
    shown_.push_back({AdKind::rewarded, pick});
    start_load(n, AdKind::rewarded, config_.load_seconds);
    log::info("ads: playing a rewarded video of " + n.config.name);
    // Copied for the callback, which may run after configure has replaced the network list.
    const std::string name = n.config.name;
    view().show_rewarded(n.config, [done = std::move(done), name](bool completed) {
      log::info(std::string("ads: rewarded video ") + (completed ? "watched to the end" : "skipped"));
      if (done) done(completed, name);
    });
    return;
  }
}

// An existing manager is returned as it is and the given config is ignored. A new one is
// configured before it is initialized, so that the start-up loads cover the configured networks.
AdManager& ensure_manager(Engine& engine, const AdsConfig& config) {
  if (AdManager* m = engine.ads()) return *m;
  GameObject* o = engine.create("AdManager");
  engine.keep_across_loads(o);
  auto* m = o->add<AdManager>();
  engine.set_ads(m);  // inside a scene build its created callback comes later
  m->configure(config);
  if (ads::initialized(engine)) m->initialize();  // consent was settled before the manager existed
  return *m;
}

}  // namespace rf::ads
