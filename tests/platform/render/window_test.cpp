// Window events as the app loop sees them, on the null window (the real
// window shares the same interpretation).
#include <gtest/gtest.h>

#include "platform/render/window.h"

namespace rf::render {
namespace {

// `a` and `b` carry the new width and height for size events and stay zero for the others.
SDL_Event window_event(Uint8 kind, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

// Sets the key code and the repeat flag and leaves the rest zero, including the scancode and
// modifiers.
SDL_Event key(SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// For events where the type alone matters.
SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(Window, FocusAndBackgroundDecideWhetherSoundPauses) {
  auto w = make_null_window();
  EXPECT_FALSE(w->real());
  // A new window counts as focused and in the foreground.
  EXPECT_FALSE(w->should_pause());
  // The steps share one window, so their order matters: each row starts from the state the
  // previous one left. Focus and background are tracked separately, and either one missing pauses
  // the sound. That is why gaining focus while minimised changes nothing, and only the restore
  // lifts the pause.
  const struct {
    SDL_Event event;
    WindowEvent result;
    bool pause;
  } steps[] = {
      {window_event(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent::focus_lost, true},
      {window_event(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent::none, true},  // no change, no event
      {window_event(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent::focus_gained, false},
      {window_event(SDL_WINDOWEVENT_MINIMIZED), WindowEvent::backgrounded, true},
      {window_event(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent::none, true},  // still minimised
      {window_event(SDL_WINDOWEVENT_RESTORED), WindowEvent::foregrounded, false},
      {plain(SDL_APP_WILLENTERBACKGROUND), WindowEvent::backgrounded, true},
      {plain(SDL_APP_DIDENTERBACKGROUND), WindowEvent::none, true},
      {plain(SDL_APP_DIDENTERFOREGROUND), WindowEvent::foregrounded, false},
  };
  int i = 0;
  for (const auto& s : steps) {
    // The event has to be handled before should_pause is read, as the pause is derived from the
    // state it leaves.
    EXPECT_EQ(w->handle_event(s.event), s.result) << "step " << i;
    EXPECT_EQ(w->should_pause(), s.pause) << "step " << i;
    ++i;
  }
}

TEST(Window, F11TogglesFullScreenButNotOnKeyRepeat) {
  auto w = make_null_window();
  EXPECT_EQ(w->handle_event(key(SDLK_F11)), WindowEvent::fullscreen_changed);
  EXPECT_TRUE(w->fullscreen());
  // A held key sends repeats, which would otherwise flip the mode back and forth.
  EXPECT_EQ(w->handle_event(key(SDLK_F11, true)), WindowEvent::none);
  EXPECT_TRUE(w->fullscreen());
  EXPECT_EQ(w->handle_event(key(SDLK_F10)), WindowEvent::none);
  EXPECT_EQ(w->handle_event(key(SDLK_F11)), WindowEvent::fullscreen_changed);
  EXPECT_FALSE(w->fullscreen());
  // The result tells whether the window is in the requested mode, not whether it changed.
  EXPECT_TRUE(w->set_fullscreen(false));  // already off: fine, nothing changes
}

TEST(Window, ResizeUpdatesTheDrawableSize) {
  auto w = make_null_window({1280, 720});
  EXPECT_EQ(w->drawable_size(), glm::ivec2(1280, 720));
  EXPECT_EQ(w->handle_event(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080)), WindowEvent::resized);
  EXPECT_EQ(w->drawable_size(), glm::ivec2(1920, 1080));
  // SDL sends RESIZED after SIZE_CHANGED for the same change. The size is already known, so the
  // app is not told twice.
  EXPECT_EQ(w->handle_event(window_event(SDL_WINDOWEVENT_RESIZED, 1920, 1080)), WindowEvent::none);
}

TEST(Window, CloseRequestsAreRemembered) {
  auto w = make_null_window();
  EXPECT_FALSE(w->close_requested());
  EXPECT_EQ(w->handle_event(window_event(SDL_WINDOWEVENT_CLOSE)), WindowEvent::close_requested);
  // The flag outlives the event, so a loop may check it later in the frame.
  EXPECT_TRUE(w->close_requested());
  // A second window is needed because the first already has its flag set.
  auto q = make_null_window();
  EXPECT_EQ(q->handle_event(plain(SDL_QUIT)), WindowEvent::close_requested);
  // An unrelated event reports nothing, even after a close request.
  EXPECT_EQ(q->handle_event(plain(SDL_MOUSEMOTION)), WindowEvent::none);
}

TEST(Window, NullWindowCountsSwaps) {
  auto w = make_null_window();
  w->swap();
  w->swap();
  // Nothing is presented by a null window, but the counter still advances with each swap.
  EXPECT_EQ(w->frames_shown(), 2);
}

}  // namespace
}  // namespace rf::render
