// The game window: an SDL2 window with an OpenGL context, or a null window of
// the same behaviour for headless runs. The app loop owns event polling and
// passes every SDL event to `handle_event`, which answers what it meant
// (resize, focus, background, close, full screen by F11).
#pragma once

#include <memory>
#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

namespace rf::render {

enum class WindowEvent {
  none,
  resized,
  focus_lost,
  focus_gained,
  backgrounded,  // minimised or sent to the background: pause sound
  foregrounded,
  close_requested,
  fullscreen_changed,
};

struct WindowConfig {
  std::string title = "Roadfire";
  int width = 1280, height = 720;  // window size in screen units
  bool vsync = true;
  bool fullscreen = false;
  bool hidden = false;
  /// OpenGL ES 3.0 context instead of desktop 3.3 core (WebGL 2 in a browser).
#ifdef __EMSCRIPTEN__
  bool gles = true;
#else
  bool gles = false;
#endif
  /// Multisample anti-aliasing samples, 0 for none.
  int msaa = 0;
  /// Asks a Mesa driver for its GL submission thread, so the driver's vertex
  /// work (all of it on the calling thread with a software renderer) runs
  /// beside the game's frame. Set in the environment (mesa_glthread), the
  /// player's choice wins; other drivers ignore it.
  bool driver_thread = true;
};

class Window {
 public:
  virtual ~Window() = default;

  /// Interprets one SDL event for this window (F11 toggles full screen).
  WindowEvent handle_event(const SDL_Event& event);
  /// Switches full screen (desktop resolution) on or off; false when refused.
  bool set_fullscreen(bool on);
  /// Flips full screen (what F11 does).
  bool toggle_fullscreen() { return set_fullscreen(!fullscreen_); }
  /// In full screen now.
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  /// Has the keyboard focus.
  [[nodiscard]] bool focused() const { return focused_; }
  /// Minimised or sent to the background.
  [[nodiscard]] bool in_background() const { return minimised_ || background_; }
  /// Music and sound should be paused (no focus, or in the background).
  [[nodiscard]] bool should_pause() const { return !focused_ || in_background(); }
  /// The user asked to close (window button or quit event).
  [[nodiscard]] bool close_requested() const { return close_requested_; }
  /// Size of the drawable area in pixels (what the renderer draws into).
  [[nodiscard]] glm::ivec2 drawable_size() const { return drawable_; }
  /// Shows the frame just drawn.
  virtual void swap() { ++frames_; }
  /// Whether `swap` waits for the display's refresh (vsync asked for and given).
  [[nodiscard]] virtual bool synchronised() const { return false; }
  /// Frames swapped so far.
  [[nodiscard]] int frames_shown() const { return frames_; }
  /// False for the null window.
  [[nodiscard]] virtual bool real() const = 0;
  /// Whether an OpenGL ES context was made (decides the shader header).
  [[nodiscard]] virtual bool gles() const { return false; }

 protected:
  virtual bool apply_fullscreen(bool on) = 0;
  virtual void refresh_size(const SDL_Event& event) = 0;

  std::uint32_t window_id_ = 0;  // 0 accepts events for any window
  glm::ivec2 drawable_{1280, 720};
  bool fullscreen_ = false;
  bool focused_ = true;
  bool minimised_ = false;
  bool background_ = false;
  bool close_requested_ = false;
  int frames_ = 0;
};

/// Opens the SDL window with its GL context made current; null (logged) when
/// video or the context cannot be set up. Destroy GL resources (the renderer)
/// before the window.
std::unique_ptr<Window> open_window(const WindowConfig& config = {});
/// A window that exists only in memory: resizes follow the events' sizes.
std::unique_ptr<Window> make_null_window(glm::ivec2 size = {1280, 720});

}  // namespace rf::render
