// Brings the newest unlocked level button of the list into view: one frame
// after the list opens it moves the list over `frames` frames, left (or up)
// by the button's distance from the marker `Com1` at the list's start
// (level 1 past the group's 30). A drag stops it where it is;
// closing the list puts it back. Prefs: "levels_unlocked".
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class LevelSelectionScroll : public Component {
 public:
  enum class selectType { HORIZONTAL = 0, VERTICAL = 1 };

  void on_enabled() override;
  void update() override;
  void on_disabled() override;

  void StartDrag() { start = false; }

  selectType Scroll_Type = selectType::HORIZONTAL;
  float frames = 20.0f;
  Handle<GameObject> Com1;
  Handle<GameObject> panel;
  glm::vec3 OriginalPos_PanelObj{0.0f};
  std::vector<Handle<GameObject>> Levels_Unlocked;
  int UnLocked_Level = 1;
  bool start = false;
  float distance = 0.0f;
  glm::vec3 InitalPos{0.0f};
  glm::vec3 DestPos{0.0f};
  float time_Fac = 0.1f;

 private:
  Routine begin_scroll();
  bool original_known_ = false;
};

}  // namespace rf
