/*
 * Builds the waits a routine suspends on. Each is stamped with the shared clock's current frame,
 * and timed ones also carry an absolute deadline fixed when the wait is made.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace rf {

// Logging here and returning lets the coroutine go on to its final suspend, so the exception ends
// that routine without reaching whoever resumed it.
void Routine::promise_type::unhandled_exception() noexcept {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    log::error("routine ended by an unknown exception");
  }
}

namespace detail {
RoutineClock& routine_clock() {
  static RoutineClock c;
  return c;
}
}  // namespace detail

detail::WaitAwaiter next_frame() {
  auto& c = detail::routine_clock();
  return {RoutineWait{WaitKind::next_frame, 0.0, c.frame, {}}};
}

detail::WaitAwaiter wait_game(float seconds) {
  auto& c = detail::routine_clock();
  if (seconds <= 0.0f) return next_frame();
  // With the game clock at 10.0, a wait of 1.5 stores 11.5.
  return {RoutineWait{WaitKind::game_time, c.game + seconds, c.frame, {}}};
}

detail::WaitAwaiter wait_real(float seconds) {
  auto& c = detail::routine_clock();
  if (seconds <= 0.0f) return next_frame();
  return {RoutineWait{WaitKind::real_time, c.real + seconds, c.frame, {}}};
}

detail::WaitAwaiter until(std::function<bool()> condition) {
  auto& c = detail::routine_clock();
  return {RoutineWait{WaitKind::until, 0.0, c.frame, std::move(condition)}};
}

}  // namespace rf
