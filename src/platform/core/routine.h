// Timed routines: C++20 coroutines owned by a component.
//
//   rf::Routine show_start() {
//     co_await rf::wait_game(1.0f);
//     start_panel->set_active(false);
//   }
//   start_routine("show_start", show_start());
//
// A routine runs up to its first wait at once, when it is created. The engine
// resumes it in the frame's routine phase once its wait is over. Waits of zero
// or less resume on the next frame.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 14 (the web build's) has only the experimental header; clang 14
// takes the same types under the standard names.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstdint>
#include <functional>
#include <utility>

namespace rf {

class Engine;

enum class WaitKind { none, next_frame, game_time, real_time, until };

// What a routine waits for. A wait is made relative (how many seconds from
// now) and the engine running the routine settles it on its own clocks when
// the routine hands it over, so two engines never read each other's time.
struct RoutineWait {
  WaitKind kind = WaitKind::none;
  double seconds = 0.0;           // game or real seconds from when the wait starts
  bool settled = false;           // until_time and after_frame are filled
  double until_time = 0.0;        // game or real seconds
  std::uint64_t after_frame = 0;  // resumes only in a later frame
  std::function<bool(Engine&)> condition;  // asked with the engine running the routine
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  /// Hands the coroutine over to its owner (the engine).
  HandleType release() { return std::exchange(h_, {}); }
  bool done() const { return !h_ || h_.done(); }

 private:
  HandleType h_{};
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes on the next frame.
detail::WaitAwaiter next_frame();
/// Resumes once `seconds` of game time (scaled) have passed; never at time scale 0.
detail::WaitAwaiter wait_game(float seconds);
/// Resumes once `seconds` of real time have passed, whatever the time scale.
detail::WaitAwaiter wait_real(float seconds);
/// Resumes in the first later frame in which `condition` is true.
detail::WaitAwaiter until(std::function<bool()> condition);
/// The same, with the engine running the routine passed to the condition.
detail::WaitAwaiter until_on_engine(std::function<bool(Engine&)> condition);

}  // namespace rf
