/*
 * Gives a panel its entrance by building a clip from curves and making it the animator's default.
 * Both entrances share one animator per panel, reusing what is already there, so the later call
 * decides the default.
 */
#include "menus/panel_tweens.h"

#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"

namespace rf {
namespace {

Animator& animator_on(GameObject& panel) {
  // The alpha tracks fade the panel and its children together through this group.
  if (!panel.get<ui::CanvasGroup>()) panel.add<ui::CanvasGroup>();
  Animator* a = panel.get<Animator>();
  if (!a) a = panel.add<Animator>();
  a->time_mode = AnimatorTime::unscaled;
  return *a;
}

AnimationCurve smooth(std::initializer_list<Keyframe> keys) {
  AnimationCurve c{std::vector<Keyframe>(keys)};
  c.smooth_tangents();
  return c;
}

}  // namespace

Animator& add_pop(GameObject& panel) {
  Animator& a = animator_on(panel);
  AnimationClip clip;
  clip.name = "pop";
  // The scale peaks at 1.04 after 0.143 s and settles at 0.22 s; the fade ends at 0.132 s, so the
  // overshoot is seen fully opaque.
  const AnimationCurve scale = smooth({{0.0f, 0.86f}, {kPopSeconds * 0.65f, 1.04f}, {kPopSeconds, 1.0f}});
  clip.track("", AnimProperty::scale_x, scale);
  clip.track("", AnimProperty::scale_y, scale);
  clip.track("", AnimProperty::alpha, AnimationCurve::ease_in_out(0.0f, 0.0f, kPopSeconds * 0.6f, 1.0f));
  a.add_clip(std::move(clip));
  a.set_default("pop");
  return a;
}

Animator& add_slide(GameObject& panel, glm::vec2 from) {
  Animator& a = animator_on(panel);
  AnimationClip clip;
  clip.name = "slide";
  // An axis with no offset gets no track, so a purely sideways slide leaves the vertical position
  // alone.
  if (from.x != 0.0f)
    clip.track("", AnimProperty::position_x, AnimationCurve::ease_in_out(0.0f, from.x, kSlideSeconds, 0.0f));
  if (from.y != 0.0f)
    clip.track("", AnimProperty::position_y, AnimationCurve::ease_in_out(0.0f, from.y, kSlideSeconds, 0.0f));
  clip.track("", AnimProperty::alpha, AnimationCurve::ease_in_out(0.0f, 0.0f, kSlideSeconds * 0.5f, 1.0f));
  a.add_clip(std::move(clip));
  a.set_default("slide");
  return a;
}

}  // namespace rf
