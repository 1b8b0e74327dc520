/*
 * Keeps desired values for yaw, pitch and distance, which input and idling change, and eases the
 * camera toward them. setup must run before Move, since it supplies the target and the starting
 * distance. Each Move turns the camera first, then works out the distance, then places it, because
 * the placement uses the new rotation. While Arrange is set the camera glides to that placement
 * and drags are ignored; afterwards it sits on it exactly.
 */
#include "effects/CamRotation.h"

#include <algorithm>
#include <cmath>

#include "effects/orbit_math.h"
#include "platform/input/input.h"

namespace rf {
namespace {
constexpr float kTick = 0.02f;  // the rotation works in fixed steps whatever tick runs it
}

void CamRotation::setup(GameObject& trans) {
  Engine& e = trans.engine();
  if (!targetObject) {
    if (GameObject* player = e.find_with_tag(tags::Player)) {
      targetObject = player;
    } else {
      // Without a target or player, a point straight ahead at the average distance keeps the
      // opening view centred on something.
      GameObject* t = e.create("Cam Target");
      t->set_position(trans.position() + trans.forward() * averageDistance);
      targetObject = t;
    }
  }
  currentDistance = desiredDistance = averageDistance;
  position = trans.position();
  rotation = currentRotation = desiredRotation = trans.rotation();
  // Signed angles keep a camera placed to the left or looking up where it is.
  if (useCurrentLoc) RoationMinMax = orbit::yaw_pitch_of(trans.rotation());
  if (GameObject* t = targetObject.get()) position = orbit::placement(t->position(), rotation, currentDistance, targetOffset);
}

// The pitch is clamped in the stored angle itself, so dragging past a limit builds up no excess to
// undo. The turn starts from the object's actual rotation.
void CamRotation::turn_toward_desired(GameObject& trans, float factor) {
  RoationMinMax.y = orbit::clamp_angle(RoationMinMax.y, YLimit.x, YLimit.y);
  desiredRotation = orbit::rotation_from(RoationMinMax.y, RoationMinMax.x);
  currentRotation = trans.rotation();
  rotation = glm::slerp(currentRotation, desiredRotation, std::clamp(factor, 0.0f, 1.0f));
  trans.set_rotation(rotation);
}

void CamRotation::Move(GameObject& trans, const Input& in) {
  if (!Enable) {
    // Switching off arms the glide, so after switching on again the camera eases back into orbit
    // instead of jumping.
    Arrange = true;
    return;
  }
  GameObject* target = targetObject.get();
  if (!target) return;
  const float dt = kTick;
  const float smooth = trans.engine().time().smooth_delta;
  if (!Arrange) {
    if (GetInput && orbit::zoom_drag_held(in)) {  // zoom only: the rotation waits
      // The step scales with the distance: at 8 units, an axis value of 1 zooms by 0.02 * 40 *
      // 0.125 * 8 = 0.8 units.
      desiredDistance += orbit::pointer_axes(in).y * -dt * static_cast<float>(zoomSpeed) * 0.125f * std::abs(desiredDistance);
    } else if (GetInput && orbit::primary_held(in)) {
      const glm::vec2 axes = orbit::pointer_axes(in);
      RoationMinMax.x += axes.x * sensivety.x * dt;
      RoationMinMax.y -= axes.y * sensivety.y * dt;
      turn_toward_desired(trans, zoomDampening * dt);
      idleTimer = idleSmooth = 0.0f;
    } else {
      idleTimer += dt;
      if (idleTimer > idleWait) {
        // The ramp feeds on itself: the first tick adds 0.02 * 0.005 = 0.0001 and later ones
        // slightly more, so idle turning starts almost unnoticeably. At 1 the default speed gives
        // 0.2 degrees a tick.
        idleSmooth = std::clamp(idleSmooth + (idleSmooth + dt) * 0.005f, 0.0f, 1.0f);
        if (idleRotation) RoationMinMax.x += idleSmooth * idleSpeed * 0.001f;
      }
      turn_toward_desired(trans, smooth);
    }
  } else {
    turn_toward_desired(trans, smooth);
  }
  if (GetInput) desiredDistance += orbit::scroll_axis(in) * -dt * static_cast<float>(zoomSpeed) * std::abs(desiredDistance);
  // std::clamp needs its lower bound first, so min and max let the two limits be given in either
  // order.
  desiredDistance = std::clamp(desiredDistance, std::min(DistanceMinMax.x, DistanceMinMax.y),
                               std::max(DistanceMinMax.x, DistanceMinMax.y));
  // By default 5 * 0.02 = 0.1 of the gap closes per tick: from 8 toward 12 the first step reaches
  // 8.4.
  currentDistance += (desiredDistance - currentDistance) * std::clamp(zoomDampening * dt, 0.0f, 1.0f);
  position = orbit::placement(target->position(), rotation, currentDistance, targetOffset);
  if (Arrange) {
    const glm::vec3 p = trans.position();
    trans.set_position(p + (position - p) * std::clamp(4.0f * smooth, 0.0f, 1.0f));
    const glm::vec3 d = glm::abs(trans.position() - position);
    // All three axes must be within the tolerance; the next tick then covers the small remainder
    // in one step.
    if (d.x < Optimizer && d.y < Optimizer && d.z < Optimizer) Arrange = false;
  } else {
    trans.set_position(position);
  }
}

}  // namespace rf
