// Widgets a player presses: the Selectable base (interactable flag, state
// tints, held by one or more pointers), buttons with click handler lists,
// toggles and sliders.
//
// A subclass that overrides on_created or on_disabled calls the base version.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text.h"

namespace rf::ui {

enum class SelectState { normal, highlighted, pressed, disabled };

/// The tints of the four states, multiplied into the target graphic's colour.
struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.92f, 0.92f, 0.92f, 1};
  Color pressed{0.72f, 0.72f, 0.72f, 1};
  Color disabled{0.6f, 0.6f, 0.6f, 0.5f};
  const Color& of(SelectState s) const;
};

class Selectable : public Component, public PointerHandler {
 public:
  ColorBlock colors;
  /// Gets the state tint; the first Graphic of this object when left empty.
  Handle<Graphic> target_graphic;

  void on_created() override;
  void on_disabled() override;

  bool interactable() const { return interactable_; }
  void set_interactable(bool on);
  /// Its own flag and that of every CanvasGroup above it.
  bool is_interactable() const;
  /// Pressed by at least one pointer that has not gone up (the driving buttons read this).
  bool held() const { return !pressers_.empty() && is_interactable(); }
  /// Number of pointers holding it.
  int held_count() const { return static_cast<int>(pressers_.size()); }
  bool hovered() const { return hovers_ > 0; }
  SelectState state() const;
  /// Puts the state tint on the target graphic.
  void refresh_look();
  /// The same, told whether the groups above let it be interactable (the canvas calls it every layout).
  void refresh_look(bool groups_interactable);

  /// A non-interactable widget takes no press (its graphic still covers what is below it).
  bool takes_press() const override { return is_interactable(); }
  bool takes_hover() const override { return true; }
  void on_pointer_enter(const PointerEventData& e) override;
  void on_pointer_exit(const PointerEventData& e) override;
  void on_pointer_down(const PointerEventData& e) override;
  void on_pointer_up(const PointerEventData& e) override;

 private:
  SelectState state_given(bool interactable) const;
  std::vector<int> pressers_;
  int hovers_ = 0;
  bool interactable_ = true;
};

class Button : public Selectable {
 public:
  ~Button() override;
  HandlerList<> on_click;

  void on_created() override;
  /// Every button whose object has been active at least once and still exists.
  static const std::vector<Button*>& created();

  /// The first active Text on the button's object or below it; null when none.
  Text* label() const;
  /// The label's text, or "" when there is no label.
  std::string label_text() const;
  /// Runs the click handlers as a click would, when interactable. Returns whether they ran.
  bool click();

  void on_pointer_click(const PointerEventData& e) override;
};

class Toggle : public Selectable {
 public:
  /// Shown while on, hidden while off.
  Handle<GameObject> checkmark;
  HandlerList<bool> on_value_changed;

  void on_created() override;
  bool is_on() const { return on_; }
  /// Sets the state; handlers run only on a change.
  void set_is_on(bool on);
  void set_is_on_without_notify(bool on);

  void on_pointer_click(const PointerEventData& e) override;

 private:
  void show_checkmark();
  bool on_ = false;
};

enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class Slider : public Selectable {
 public:
  SliderDirection direction = SliderDirection::left_to_right;
  /// Stretched from the start of the track to the value (its anchors are set along the axis).
  Handle<GameObject> fill;
  /// Centred on the value along the axis.
  Handle<GameObject> handle;
  HandlerList<float> on_value_changed;

  void on_created() override;

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  /// Sets the range; the value is clamped into it (handlers run if it changes).
  void set_range(float min_value, float max_value);
  bool whole_numbers() const { return whole_; }
  void set_whole_numbers(bool on);

  float value() const { return value_; }
  /// Clamps (and rounds for whole numbers); handlers run only on a change.
  void set_value(float v);
  void set_value_without_notify(float v);
  /// 0 at the minimum, 1 at the maximum.
  float normalized_value() const;
  void set_normalized_value(float t);

  bool takes_drag() const override { return true; }
  void on_pointer_down(const PointerEventData& e) override;
  void on_drag(const PointerEventData& e) override;

 private:
  float clean(float v) const;
  void assign(float v, bool notify);
  void update_visuals();
  void set_from_pointer(const PointerEventData& e);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

}  // namespace rf::ui
