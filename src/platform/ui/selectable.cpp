// Buttons, toggles and sliders.
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace rf::ui {

const Color& ColorBlock::of(SelectState s) const {
  switch (s) {
    case SelectState::normal: return normal;
    case SelectState::highlighted: return highlighted;
    case SelectState::pressed: return pressed;
    case SelectState::disabled: return disabled;
  }
  return normal;
}

// Selectable -----------------------------------------------------------------

void Selectable::on_created() {
  // Called for its effect: it adds a RectTransform when the object has none. A target graphic
  // chosen beforehand is kept.
  rect_transform(object());
  if (!target_graphic) target_graphic = object().get<Graphic>();
}

namespace {
// The list holds plain pointers that it does not own. Buttons enter in on_created and leave in
// their destructor, so no entry outlives its button.
std::vector<Button*>& created_buttons() {
  static std::vector<Button*> all;
  return all;
}
}  // namespace

Button::~Button() { std::erase(created_buttons(), this); }

void Button::on_created() {
  Selectable::on_created();
  created_buttons().push_back(this);
}

const std::vector<Button*>& Button::created() { return created_buttons(); }

void Selectable::on_disabled() {
  // The matching up and exit events may not arrive while disabled, so both records are dropped;
  // otherwise the widget could come back looking pressed or hovered.
  pressers_.clear();
  hovers_ = 0;
  refresh_look();
}

void Selectable::set_interactable(bool on) {
  interactable_ = on;
  // Forgetting the pressers means that switching the widget on again during a hold does not resume
  // the press. Hovers stay counted.
  if (!on) pressers_.clear();
  refresh_look();
}

// Walks from the object itself up to the root; one active group that is not interactable is enough
// to block the widget.
bool Selectable::is_interactable() const {
  if (!interactable_) return false;
  // Asked for every widget a player or a car's controls look at, every frame: no list is built.
  for (const GameObject* o = &object(); o; o = o->parent()) {
    if (!o->get<CanvasGroup>()) continue;  // a kept answer: most parents have none
    // An object can carry more than one group, so once one is found all its components are
    // checked, passing over destroyed ones.
    for (auto& c : o->components())
      if (!c->destroyed())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->is_active_and_enabled() && !g->interactable)
          return false;
  }
  return true;
}

SelectState Selectable::state() const { return state_given(is_interactable()); }

// The order sets the priority: disabled beats pressed, and pressed beats highlighted.
SelectState Selectable::state_given(bool interactable) const {
  if (!interactable) return SelectState::disabled;
  if (!pressers_.empty()) return SelectState::pressed;
  if (hovers_ > 0) return SelectState::highlighted;
  return SelectState::normal;
}

void Selectable::refresh_look() {
  if (Graphic* g = target_graphic.get()) g->set_tint(colors.of(state()));
}

// Takes the groups' answer from the caller and so saves the walk up the parents. The widget's own
// flag is still applied here.
void Selectable::refresh_look(bool groups_interactable) {
  if (Graphic* g = target_graphic.get()) g->set_tint(colors.of(state_given(interactable_ && groups_interactable)));
}

void Selectable::on_pointer_enter(const PointerEventData&) {
  ++hovers_;
  refresh_look();
}

void Selectable::on_pointer_exit(const PointerEventData&) {
  // on_disabled resets the count, so an exit can arrive with it already at 0. Without the floor it
  // would reach -1, and the next enter would show no highlight.
  hovers_ = std::max(0, hovers_ - 1);
  refresh_look();
}

void Selectable::on_pointer_down(const PointerEventData& e) {
  if (!is_interactable()) return;
  // Each pointer id is listed once, so held_count() counts pointers. With two fingers down,
  // lifting one leaves the widget pressed.
  if (std::find(pressers_.begin(), pressers_.end(), e.pointer_id) == pressers_.end())
    pressers_.push_back(e.pointer_id);
  refresh_look();
}

void Selectable::on_pointer_up(const PointerEventData& e) {
  // Not tied to being interactable, so a release is recorded even if the widget was blocked during
  // the press.
  std::erase(pressers_, e.pointer_id);
  refresh_look();
}

// Button ---------------------------------------------------------------------

Text* Button::label() const { return object().get_in_children<Text>(); }

std::string Button::label_text() const {
  Text* t = label();
  return t ? t->text : std::string();
}

bool Button::click() {
  // Checked again at the click, since the widget may have been blocked after the press began.
  if (!is_active_and_enabled() || !is_interactable()) return false;
  on_click.invoke();
  return true;
}

void Button::on_pointer_click(const PointerEventData&) { click(); }

// Toggle ---------------------------------------------------------------------

void Toggle::on_created() {
  Selectable::on_created();
  show_checkmark();
}

void Toggle::set_is_on(bool on) {
  if (on == on_) return;
  // The state and checkmark change before the handlers run, so a handler reads the new state, and
  // one that sets the same value again returns early.
  on_ = on;
  show_checkmark();
  on_value_changed.invoke(on_);
}

void Toggle::set_is_on_without_notify(bool on) {
  on_ = on;
  show_checkmark();
}

void Toggle::show_checkmark() {
  if (GameObject* c = checkmark.get(); c && c->active_self() != on_) c->set_active(on_);
}

void Toggle::on_pointer_click(const PointerEventData&) {
  if (is_active_and_enabled() && is_interactable()) set_is_on(!on_);
}

// Slider ---------------------------------------------------------------------

void Slider::on_created() {
  Selectable::on_created();
  update_visuals();
}

void Slider::set_range(float lo, float hi) {
  min_ = lo;
  max_ = hi;
  // Passing the old value through assign() fits it to the new range: 0.8 in a new range of 0 to
  // 0.5 becomes 0.5 and notifies. A value that still fits stays silent, but its handle moves.
  assign(value_, true);
}

void Slider::set_whole_numbers(bool on) {
  whole_ = on;
  assign(value_, true);
}

float Slider::clean(float v) const {
  // std::clamp needs its bounds in order, so a range given backwards is sorted first.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::set_value(float v) { assign(v, true); }
void Slider::set_value_without_notify(float v) { assign(v, false); }

void Slider::assign(float v, bool notify) {
  float c = clean(v);
  bool changed = c != value_;
  value_ = c;
  // Runs even when the value is unchanged, because a new range alone shifts the normalized
  // position. Handlers come last and see the finished state.
  update_visuals();
  if (changed && notify) on_value_changed.invoke(value_);
}

float Slider::normalized_value() const {
  // An empty range would divide by zero, so it reads as 0. A backwards range works: 7.5 in 10 to 0
  // gives -2.5 / -10 = 0.25.
  if (max_ == min_) return 0.0f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) { set_value(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::update_visuals() {
  float t = normalized_value();
  bool vertical = direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom;
  // Canvas y points down, so bottom_to_top is the reversed vertical direction. At t = 0.3 a
  // reversed fill spans anchors 0.7 to 1 with the handle at 0.7; otherwise the fill spans 0 to
  // 0.3.
  bool reversed = direction == SliderDirection::right_to_left || direction == SliderDirection::bottom_to_top;
  int axis = vertical ? 1 : 0;
  if (GameObject* f = fill.get()) {
    Layout& l = rect_transform(*f).layout;
    l.anchor_min[axis] = reversed ? 1.0f - t : 0.0f;
    l.anchor_max[axis] = reversed ? 1.0f : t;
  }
  if (GameObject* h = handle.get()) {
    Layout& l = rect_transform(*h).layout;
    float at = reversed ? 1.0f - t : t;
    l.anchor_min[axis] = l.anchor_max[axis] = at;
  }
}

void Slider::set_from_pointer(const PointerEventData& e) {
  if (!is_interactable()) return;
  auto* rt = object().get<RectTransform>();
  if (!rt) return;
  const Placement& p = rt->placement();
  // Working in the slider's own space makes the result hold for a scaled or rotated slider too.
  glm::vec2 lp = p.to_local(e.position);
  bool vertical = direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom;
  float len = vertical ? p.local.h : p.local.w;
  if (len <= 0.0f) return;
  // Local coordinates start at the pivot, so the rect's start edge is subtracted. For a 200-wide
  // slider with a centred pivot, that edge is -100; a pointer at -50 gives 50 / 200 = 0.25, or
  // 0.75 from right to left.
  float t = vertical ? (lp.y - p.local.y) / len : (lp.x - p.local.x) / len;
  if (direction == SliderDirection::right_to_left || direction == SliderDirection::bottom_to_top) t = 1.0f - t;
  // Clamps the fraction, so dragging past an end holds the value at that end.
  set_normalized_value(t);
}

void Slider::on_pointer_down(const PointerEventData& e) {
  // The base records the press first, so value handlers run by the jump to the pointer already
  // find the slider held.
  Selectable::on_pointer_down(e);
  set_from_pointer(e);
}

void Slider::on_drag(const PointerEventData& e) { set_from_pointer(e); }

}  // namespace rf::ui
