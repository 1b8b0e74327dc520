/*
 * Builds the waits a routine can co_await, each a RoutineWait inside an awaiter that moves it into
 * the promise when the routine suspends, and logs an exception that leaves a routine.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace rf {

void Routine::promise_type::unhandled_exception() noexcept {
  // Rethrowing the current exception is how its type is recovered, so that what() can be logged.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    log::error("routine ended by an unknown exception");
  }
}

detail::WaitAwaiter next_frame() { return {RoutineWait{WaitKind::next_frame}}; }

detail::WaitAwaiter wait_game(float seconds) {
  if (seconds <= 0.0f) return next_frame();
  return {RoutineWait{WaitKind::game_time, seconds}};
}

detail::WaitAwaiter wait_real(float seconds) {
  if (seconds <= 0.0f) return next_frame();
  return {RoutineWait{WaitKind::real_time, seconds}};
}

detail::WaitAwaiter until(std::function<bool()> condition) {
  // Wrapping an empty function would make the lambda throw when called, so emptiness is passed on.
  if (!condition) return until_on_engine({});
  return until_on_engine([c = std::move(condition)](Engine&) { return c(); });
}

detail::WaitAwaiter until_on_engine(std::function<bool(Engine&)> condition) {
  RoutineWait w{WaitKind::until};
  w.condition = std::move(condition);
  return {std::move(w)};
}

}  // namespace rf
