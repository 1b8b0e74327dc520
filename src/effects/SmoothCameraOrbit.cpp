/*
 * Keeps target angles and a target distance that input changes, and eases the camera's rotation
 * and distance toward them in late_update. Init must have run first, as it provides the target and
 * takes the angles from the camera. Turning comes before placement, which puts the camera around
 * the target along the freshly eased rotation.
 */
#include "effects/SmoothCameraOrbit.h"

#include <algorithm>
#include <cmath>

#include "effects/orbit_math.h"
#include "platform/input/input.h"

namespace rf {
namespace {
constexpr float kTick = 0.02f;
}

void SmoothCameraOrbit::on_enabled() { Init(); }

void SmoothCameraOrbit::on_started() { Init(); }

void SmoothCameraOrbit::Init() {
  GameObject& cam = object();
  // Init runs on enabling and again on starting; the check lets the second run keep the target
  // made by the first.
  if (!target) {
    GameObject* t = engine().create("Cam Target");
    t->set_position(cam.position() + cam.forward() * distance);
    target = t;
  }
  currentDistance = desiredDistance = distance;
  position = cam.position();
  rotation = currentRotation = desiredRotation = cam.rotation();
  const glm::vec2 yp = orbit::yaw_pitch_of(cam.rotation());
  xDeg = yp.x;
  yDeg = yp.y;
  position = orbit::placement(target->position(), rotation, currentDistance, targetOffset);
}

void SmoothCameraOrbit::late_update() {
  GameObject* t = target.get();
  if (!t) return;
  GameObject& cam = object();
  const Input& in = engine().input();
  const float dt = kTick;
  // The same share eases both rotation and distance; by default it is 5 * 0.02 = 0.1 of what
  // remains.
  const float k = std::clamp(zoomDampening * dt, 0.0f, 1.0f);
  // Clamping the stored pitch means a drag beyond the limit leaves no excess to drag back.
  auto turn = [&] {
    yDeg = orbit::clamp_angle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = orbit::rotation_from(yDeg, xDeg);
    currentRotation = cam.rotation();
    rotation = glm::slerp(currentRotation, desiredRotation, k);
    cam.set_rotation(rotation);
  };
  // A zoom drag neither turns the camera nor advances or resets the idle timer.
  if (orbit::zoom_drag_held(in)) {
    desiredDistance -= orbit::pointer_axes(in).y * dt * static_cast<float>(zoomRate) * 0.125f * std::abs(desiredDistance);
  } else if (orbit::primary_held(in)) {
    const glm::vec2 axes = orbit::pointer_axes(in);
    xDeg += axes.x * xSpeed * dt;
    yDeg -= axes.y * ySpeed * dt;
    turn();
    // Clearing both values restarts the wait and also the slow build-up of the idle turn.
    idleTimer = idleSmooth = 0.0f;
  } else {
    idleTimer += dt;
    if (autoRotate > 0.0f && idleTimer > autoRotate) {
      idleSmooth = std::clamp(idleSmooth + (idleSmooth + dt) * 0.005f, 0.0f, 1.0f);
      // At full build-up the defaults give 200 * 0.1 = 20 degrees per second of delta time.
      xDeg += xSpeed * engine().time().delta * idleSmooth * autoRotateSpeed;
    }
    turn();
  }
  // Scaling by the distance makes steps finer close up: a scroll of 1 at 5 units moves the goal by
  // 0.02 * 40 * 5 = 4 units.
  desiredDistance -= orbit::scroll_axis(in) * dt * static_cast<float>(zoomRate) * std::abs(desiredDistance);
  // Ordering the limits here keeps std::clamp valid even if they are set the wrong way round.
  desiredDistance = std::clamp(desiredDistance, std::min(minDistance, maxDistance), std::max(minDistance, maxDistance));
  currentDistance += (desiredDistance - currentDistance) * k;
  position = orbit::placement(t->position(), rotation, currentDistance, targetOffset);
  cam.set_position(position);
}

}  // namespace rf
