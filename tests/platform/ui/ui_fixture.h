// A headless engine with a 1280x720 screen, a canvas and an event system.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_build.h"
#include "support/harness.h"

namespace rf::ui::test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    set_screen_size(1280, 720);
    set_text_measurer(nullptr);
    h.engine.set_events(&events);
    canvas = make_canvas(h.engine, "Canvas");
    root = &canvas->object();
  }
  ~UiTest() override {
    set_screen_size(1280, 720);
    h.engine.set_events(nullptr);
  }

  /// Presses or moves a pointer at a canvas point (window = canvas at scale 1 unless set otherwise).
  void pointer(int id, PointerPhase phase, glm::vec2 window_px) { events.handle(h.engine, {id, phase, window_px}); }
  void tap(glm::vec2 window_px, int id = 1) {
    pointer(id, PointerPhase::down, window_px);
    pointer(id, PointerPhase::up, window_px);
  }
  /// The canvas rect of an object after a fresh layout.
  Rect rect_of(const GameObject& o) {
    layout_all(h.engine);
    return o.get<RectTransform>()->canvas_rect();
  }

  rf::test::Harness h;
  EventSystem events;
  Canvas* canvas = nullptr;
  GameObject* root = nullptr;
};

}  // namespace rf::ui::test
