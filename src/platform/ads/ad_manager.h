// The ad mediation package: one ad manager for the whole run, on a kept
// object that its engine carries (Engine::ads). Its networks are test
// networks whose readiness and fill come from the configuration; their ads
// are drawn by the game as labelled test ads. It hands over to the game's own
// ad surfaces through three notices.
//
// Readiness needs the device to be online (the engine's reachability): a
// network only loads an ad while online, and a loaded ad only counts as
// ready while online, so nothing is shown to a player without network.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads_config.h"
#include "platform/ads/notice.h"
#include "platform/core/engine.h"

namespace rf::ads {

enum class BannerPosition { top = 0, bottom = 1 };
enum class BannerType { standard = 0, smart = 1 };

/// Called with true when the player watched a rewarded video to the end, and the network's name.
using RewardedDone = std::function<void(bool completed, const std::string& advertiser)>;

/// Where the test ads appear. The canvas view draws them; tests may put their own in.
class AdView {
 public:
  virtual ~AdView() = default;
  virtual void show_banner(const NetworkConfig& n, BannerPosition position, BannerType type) = 0;
  virtual void hide_banner() = 0;
  /// `closed` runs when the player closes the interstitial.
  virtual void show_interstitial(const NetworkConfig& n, std::function<void()> closed) = 0;
  /// `done` runs once, with true when the video played to the end and false when skipped.
  virtual void show_rewarded(const NetworkConfig& n, std::function<void(bool)> done) = 0;
  /// An interstitial or rewarded video is on screen.
  virtual bool fullscreen_showing() const = 0;
};

/// One ad shown by a network (for tests and the run report).
struct ShownAd {
  AdKind kind;
  int network;
};

class AdManager : public Component {
 public:
  AdManager() = default;
  ~AdManager() override;

  void on_created() override;
  void update() override;
  void on_destroyed() override;

  /// Sets the configuration (before `initialize`).
  void configure(AdsConfig config);
  const AdsConfig& config() const { return config_; }
  /// Replaces where test ads appear (the canvas view by default). Not for use while one is showing.
  void set_view(std::unique_ptr<AdView> view);
  AdView& view();

  // Consent is kept by the consent module; this starts the networks.
  /// Starts every network loading its ads.
  void initialize();
  bool initialized() const { return initialized_; }

  /// When false every show operation does nothing and every availability query answers false.
  bool ads_may_be_shown() const { return config_.ads_may_be_shown; }
  void set_ads_may_be_shown(bool on) { config_.ads_may_be_shown = on; }

  /// Interstitial by mediation order; the show-custom-interstitial notice when none is ready and online.
  void show_interstitial(std::function<void()> closed = {});
  /// Interstitial of network `network` if ready, else as the mediation-order show (notice first when none is ready).
  void show_interstitial(int network, std::function<void()> closed = {});
  /// Whether network `network` has an interstitial ready.
  bool is_interstitial_ready(int network) const;
  /// Raises the show-custom-interstitial notice when online.
  void show_custom_interstitial();

  /// Shows a network banner, or raises the show-custom-banner notice when no network has one.
  void show_banner(BannerPosition position, BannerType type);
  /// Raises the hide-custom-banner notice and hides every network banner.
  void hide_banner();
  /// A network banner is on screen.
  bool is_network_banner_on_screen() const { return network_banner_on_; }

  /// Some network has a rewarded video ready.
  bool is_rewarded_video_available() const;
  /// Plays a rewarded video; `done` hears the outcome (false at once when none can be shown).
  void show_rewarded_video(RewardedDone done);

  /// A test interstitial or rewarded video has the screen.
  bool fullscreen_ad_showing() const { return view_ && view_->fullscreen_showing(); }

  /// The notices the game's own ad surfaces subscribe to.
  Notice show_custom_interstitial_notice;
  Notice show_custom_banner_notice;
  Notice hide_custom_banner_notice;

  /// Network ads shown so far, in order.
  const std::vector<ShownAd>& shown() const { return shown_; }
  /// Whether network `network` has an ad of this kind ready (online and loaded).
  bool ready(int network, AdKind kind) const;
  /// Makes a network's ad of one kind loaded at once (development overlays and tests).
  void load_now(int network, AdKind kind);

 private:
  struct Slot {
    enum class State { idle, loading, loaded } state = State::idle;
    double until = 0.0;  // real seconds of this manager's clock
  };
  struct NetState {
    NetworkConfig config;
    Slot slots[3];
  };
  bool online() const;
  Slot* slot(int network, AdKind kind);
  const Slot* slot(int network, AdKind kind) const;
  void start_load(NetState& n, AdKind kind, double delay);
  bool any_interstitial_ready() const;
  int pick_interstitial() const;
  void show_network_interstitial(int network, std::function<void()> closed);

  AdsConfig config_;
  std::vector<NetState> nets_;
  std::unique_ptr<AdView> view_;
  bool initialized_ = false;
  bool network_banner_on_ = false;
  double clock_ = 0.0;
  std::vector<ShownAd> shown_;
};

/// The run's ad manager, made on a kept object of `engine` with `config` when there is none yet.
AdManager& ensure_manager(Engine& engine, const AdsConfig& config);

}  // namespace rf::ads
