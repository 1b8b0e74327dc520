// The race HUD (InGameGUI, on the object tagged "ingamegui") as the libraries
// below it reach it: the race's pop-ups, clock and start, the rewarded video's
// level-end rewards, and the slide-in's signal that the success panel is in.
// InGameGUI implements it; a caller finds it with get<HudLink>() on the HUD
// object, so the race, the ads and the menus never include the HUD.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class HudLink : public Component {
 public:
  // The race (CarStatus, time_controller, game_starter).
  /// The air-time points counted since the last landing.
  virtual int air_time_points() const = 0;
  virtual void Show_XP() = 0;
  virtual void Show_AirTime() = 0;
  virtual void Update_AirTime(int addition) = 0;
  virtual void Disable_AirTime() = 0;
  virtual void get_Paid_Life() = 0;
  virtual void update_time_gui() = 0;
  virtual void enable_para_objs() = 0;
  /// The HUD's mode (-1 once the level bootstrap has built the race).
  virtual void set_Mode(int mode) = 0;

  // The level end (the rewarded video, the level-complete report).
  virtual void show_LifePanel(bool _isVideoAvail) = 0;
  virtual void Give_The_Life(int temp) = 0;
  virtual void reward_video_add_coins() = 0;
  virtual GameObject* success_panel() const = 0;

  // The panel animations (curveMove).
  virtual void success_effect_completed() = 0;
};

}  // namespace rf
