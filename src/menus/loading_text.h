// The reusable loading panel of the menu and race scenes: every scene change
// after start-up goes through it. An animated ellipsis, the raw progress bar,
// the percentage, and a 15-frame hold at "99%" before the new scene shows.
// Answers: "start_loading" (scene name), "start_loading_loaded" (the current scene).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "race/menu_messages.h"

namespace rf {

struct SceneLoad;
namespace ui {
class Text;
class Image;
}  // namespace ui

class loading_text : public Component {
 public:
  void on_enabled() override;
  void update() override;

  void start_loading(std::string scene_name);
  void start_loading_loaded();
  void onlick_next_pressed();
  RF_MESSAGES(on<&loading_text::start_loading>(msg::start_loading),
              on<&loading_text::start_loading_loaded>(msg::start_loading_loaded))

  Handle<ui::Text> loading_string;
  std::vector<Handle<GameObject>> objs;
  Handle<ui::Text> percentage_loaded;
  Handle<ui::Image> loading_bar;
  Handle<ui::Image> loading_bar_bg;
  int changer = 0;
  int looper = 0;
  bool loaded = false;
  bool next_pressed = false;
  int counter = 0;

 private:
  Routine load(std::string scene);
  std::shared_ptr<SceneLoad> op_;
};

}  // namespace rf
