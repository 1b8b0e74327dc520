// The test ads as the game draws them: canvases made at run time on a high
// sort order and kept across scene loads. Every one carries a "TEST AD"
// label: a banner along the bottom (or top), a full-screen interstitial whose
// close button appears after a delay, and a rewarded video with a progress
// bar and a skip button that reports the video as not completed.
#pragma once

#include <functional>

#include "platform/ads/ad_manager.h"
#include "platform/ui/selectable.h"

namespace rf::ads {

/// Counts real time on a full-screen test interstitial and shows its close button when due.
class TestInterstitialAd : public Component {
 public:
  void update() override;
  /// Closes the ad (the close button).
  void close();

  float close_after = 2.0f;  ///< real seconds
  float elapsed = 0.0f;
  Handle<GameObject> close_button;
  Handle<ui::Text> countdown;
  std::function<void()> on_closed;
};

/// Plays a test rewarded video: a bar fills over `duration` real seconds.
class TestRewardedAd : public Component {
 public:
  void update() override;
  /// Ends the video early (the skip button): reported as not completed.
  void skip();

  float duration = 5.0f;  ///< real seconds
  float elapsed = 0.0f;
  Handle<ui::Image> bar;
  Handle<ui::Text> remaining;
  std::function<void(bool)> on_done;

 private:
  void finish(bool completed);
  bool finished_ = false;
};

class CanvasAdView : public AdView {
 public:
  CanvasAdView(Engine& engine, const AdsConfig& config) : engine_(engine), config_(config) {}
  ~CanvasAdView() override;
  void set_config(const AdsConfig& config) { config_ = config; }

  void show_banner(const NetworkConfig& n, BannerPosition position, BannerType type) override;
  void hide_banner() override;
  void show_interstitial(const NetworkConfig& n, std::function<void()> closed) override;
  void show_rewarded(const NetworkConfig& n, std::function<void(bool)> done) override;
  bool fullscreen_showing() const override { return interstitial_ || rewarded_; }

  /// The canvases on screen (null when none).
  GameObject* banner() const { return banner_.get(); }
  GameObject* interstitial() const { return interstitial_.get(); }
  GameObject* rewarded() const { return rewarded_.get(); }

 private:
  Engine& engine_;
  AdsConfig config_;
  Handle<GameObject> banner_, interstitial_, rewarded_;
};

}  // namespace rf::ads
