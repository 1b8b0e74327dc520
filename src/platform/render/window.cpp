// SDL window and GL context set-up, event interpretation shared by the real
// and the null window.
#include "platform/render/window.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/core/log.h"

namespace rf::render {

// Turns SDL events into window state and opens either a real window with a GL context or one held
// in memory. `handle_event` keeps the flags in the base class and reports a focus, background or
// size event only when it changes something, while close requests are reported each time. The
// subclasses supply just the full screen switch and the size reading. The real window sets its id
// at the end of opening, and from then on window events and F11 presses for other ids are ignored.
WindowEvent Window::handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      close_requested_ = true;
      return WindowEvent::close_requested;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // The will-enter and did-enter events come as a pair, so the second finds the flag set and
      // reports nothing. This flag is separate from `minimised_`, so restoring a window does not
      // end an app-level background state.
      if (background_) return WindowEvent::none;
      background_ = true;
      return WindowEvent::backgrounded;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      if (!background_) return WindowEvent::none;
      background_ = false;
      return WindowEvent::foregrounded;
    case SDL_KEYDOWN:
      // Key repeats are skipped, or holding F11 would flip the mode over and over.
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat && (window_id_ == 0 || e.key.windowID == window_id_))
        return set_fullscreen(!fullscreen_) ? WindowEvent::fullscreen_changed : WindowEvent::none;
      return WindowEvent::none;
    case SDL_WINDOWEVENT:
      if (window_id_ != 0 && e.window.windowID != window_id_) return WindowEvent::none;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
          // SDL can send both size events for one resize; comparing sizes lets only the first
          // report it. A size already read during a full screen switch gives no `resized` here
          // either.
          const glm::ivec2 before = drawable_;
          refresh_size(e);
          return drawable_ != before ? WindowEvent::resized : WindowEvent::none;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (!focused_) return WindowEvent::none;
          focused_ = false;
          return WindowEvent::focus_lost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (focused_) return WindowEvent::none;
          focused_ = true;
          return WindowEvent::focus_gained;
        case SDL_WINDOWEVENT_MINIMIZED:
          if (minimised_) return WindowEvent::none;
          minimised_ = true;
          return WindowEvent::backgrounded;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back maximised, so both events end the minimised state.
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (!minimised_) return WindowEvent::none;
          minimised_ = false;
          return WindowEvent::foregrounded;
        case SDL_WINDOWEVENT_CLOSE:
          close_requested_ = true;
          return WindowEvent::close_requested;
        default: return WindowEvent::none;
      }
    default: return WindowEvent::none;
  }
}

// The flag changes only after the switch succeeds, so a refusal leaves the old state in place. The
// early return matters to `SdlWindow`: switching on twice would save the full screen size as the
// windowed one.
bool Window::set_fullscreen(bool on) {
  if (on == fullscreen_) return true;
  if (!apply_fullscreen(on)) return false;
  fullscreen_ = on;
  return true;
}

namespace {

// Leaves `window_id_` at 0, so made-up events need no matching id.
class NullWindow final : public Window {
 public:
  explicit NullWindow(glm::ivec2 size) { drawable_ = glm::max(size, glm::ivec2(1)); }
  bool real() const override { return false; }

 protected:
  bool apply_fullscreen(bool) override { return true; }
  void refresh_size(const SDL_Event& e) override {
    // Sizes that are not positive are ignored, keeping the drawable at least 1x1.
    if (e.window.data1 > 0 && e.window.data2 > 0) drawable_ = {e.window.data1, e.window.data2};
  }
};

// Owns the SDL window and its GL context. `open` must succeed before `swap` or a full screen
// switch, which use the window without testing it.
class SdlWindow final : public Window {
 public:
  ~SdlWindow() override {
    // The context goes before the window it was made for. The tests cover an `open` that stopped
    // halfway.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const WindowConfig& config) {
    WindowConfig c = config;
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out over the whole screen; the window takes its size.
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size("#canvas", &css_w, &css_h) == EMSCRIPTEN_RESULT_SUCCESS && css_w > 0 &&
        css_h > 0) {
      c.width = static_cast<int>(css_w);
      c.height = static_cast<int>(css_h);
    }
#endif
    // Mesa reads its options when the driver is loaded, which making the window does.
    if (c.driver_thread) setenv("mesa_glthread", "true", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log::error(std::string("window: SDL video init failed: ") + SDL_GetError());
      return false;
    }
    gles_ = c.gles;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, c.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, c.msaa > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.msaa > 0 ? c.msaa : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (c.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
    if (!window_) {
      log::error(std::string("window: cannot create the window: ") + SDL_GetError());
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      log::error(std::string("window: cannot create the GL context: ") + SDL_GetError());
      return false;
    }
    // The swap interval applies to the current context, so this has to come first.
    SDL_GL_MakeCurrent(window_, context_);
    // A successful call with vsync off sets interval 0 and must not count as synchronised, hence
    // the second condition.
    synchronised_ = SDL_GL_SetSwapInterval(c.vsync ? 1 : 0) == 0 && c.vsync;
    if (c.vsync && !synchronised_) log::info("window: vsync not available, frames are not synchronised");
    window_id_ = SDL_GetWindowID(window_);
    fullscreen_ = c.fullscreen;
    update_size();
    return true;
  }

  void swap() override {
    SDL_GL_SwapWindow(window_);
    ++frames_;
  }
  bool real() const override { return true; }
  bool gles() const override { return gles_; }
  bool synchronised() const override { return synchronised_; }

 protected:
  bool apply_fullscreen(bool on) override {
    // Saved before the switch, since afterwards SDL would report the full screen size.
    if (on) SDL_GetWindowSize(window_, &windowed_.x, &windowed_.y);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      log::warn(std::string("window: full screen switch refused: ") + SDL_GetError());
      return false;
    }
    // Without a window manager nothing gives the old size back: ask for it.
    if (!on && windowed_.x > 0) SDL_SetWindowSize(window_, windowed_.x, windowed_.y);
    // Read at once, so `drawable_size` is refreshed without waiting for a size event.
    update_size();
    return true;
  }
  void refresh_size(const SDL_Event&) override { update_size(); }

 private:
  void update_size() {
    int w = 0, h = 0;
    // Asks for pixels, not screen units: on a high-DPI display a 1280x720 window may have
    // 2560x1440. An empty answer keeps the last usable size.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0 && h > 0) drawable_ = {w, h};
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  // Stays 0 until full screen is first switched on through `apply_fullscreen`; a window opened in
  // full screen therefore has no size to ask for when it leaves.
  glm::ivec2 windowed_{0};
  bool gles_ = false;
  bool synchronised_ = false;
};

}  // namespace

std::unique_ptr<Window> open_window(const WindowConfig& config) {
  auto w = std::make_unique<SdlWindow>();
  // On failure the destructor of `w` releases whatever `open` had already made.
  if (!w->open(config)) return nullptr;
  return w;
}

std::unique_ptr<Window> make_null_window(glm::ivec2 size) { return std::make_unique<NullWindow>(size); }

}  // namespace rf::render
