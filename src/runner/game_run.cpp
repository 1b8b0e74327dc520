#include "runner/game_run.h"

#include <malloc.h>
#include <time.h>

#include "ads/ads_services.h"
#include "menus/show_values.h"
#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "platform/net/texture_binder.h"
#include "platform/ads/consent.h"
#include "platform/app/report.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "scenes/scenes.h"

namespace {

// The report's "audio" section: what was heard, as the clips started in order.
nlohmann::json audio_section(const std::vector<rf::audio::StartedClip>& started) {
  nlohmann::json names = nlohmann::json::array();
  for (const auto& c : started) names.push_back(c.name);
  return nlohmann::json{{"clips_started", std::move(names)}};
}

}  // namespace

namespace rf {
namespace {
// The allocator keeps freed memory for reuse and gives back to the system only
// the top of its heap, which one small allocation made late in a race (a save
// value, a log line) is enough to pin: a race's tens of megabytes of build and
// frame memory stayed resident after it ended, a little more with each race
// whose pinning chunk landed higher. Once a scene has been replaced or the run
// torn down, the freed pages go back.
void return_freed_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
}  // namespace

GameRun::GameRun(const RunConfig& config) {
  auto step = [&config](const char* what) {
    if (config.on_step) config.on_step(what);
  };
  engine_.random().seed(config.seed);
  engine_.app().development = config.development;
  engine_.set_player_prefs(config.prefs);
  if (!config.data_dir.empty()) ads::set_data_dir(engine_, config.data_dir);  // the consent answer lives beside the preferences
  promo::set_settings(engine_, config.ads_settings);
  engine_.set_input(&input_);
  engine_.set_events(&events_);
  if (config.window) {
    render::WindowConfig wc;
    wc.width = config.window_width;
    wc.height = config.window_height;
    window_ = render::open_window(wc);
    if (!window_) log::warn("the window could not be opened: running headless");
  }
  step("window");
  std::unique_ptr<render::Renderer> renderer;
  if (window_) {
    renderer = render::create_gl_renderer(window_->gles() ? render::GlApi::es3 : render::GlApi::desktop_core);
    input_.open_devices();
  }
  if (!renderer) renderer = render::create_null_renderer();
  render_ = std::make_unique<RenderSystem>(engine_, std::move(renderer));
  render_->set_drawing(window_ != nullptr);
  step("renderer");
  physics_ = std::make_unique<PhysicsSystem>(engine_);
  ui_ = std::make_unique<ui::UiRenderer>(render_->renderer(), assets_root());
  ui::set_text_measurer(&ui_->measurer());
  render_->set_ui_provider([this](render::UiDrawList& out, const render::CanvasMetrics& m) {
    ui::UiFrame frame;
    ui::build_frame(engine_, frame);
    ui_->draw(frame, out, m);
  });
  step("interface");
  audio::AudioConfig ac;
  ac.device = !config.record.empty() ? audio::DeviceKind::recording
                                     : (window_ ? audio::DeviceKind::sdl : audio::DeviceKind::null);
  ac.record_path = config.record;
  // Giving up on a card that cannot open takes about 100 ms: not before the first frame.
  // A browser's audio opens at once, and only on the main thread.
#ifdef __EMSCRIPTEN__
  ac.open_in_background = false;
#else
  ac.open_in_background = true;
#endif
  ac.assets_root = assets_root();
  audio_ = std::make_unique<audio::AudioSystem>(ac);
  engine_.set_audio(audio_.get());
  engine_.own<report::Report>().set_section("audio", [a = audio_.get()] { return audio_section(a->started()); });
  step("audio");
  // Pictures (our other games' built-in ones, downloaded ones) become textures
  // the interface can draw, with or without the ads services.
  net::set_texture_binder(engine_, [this](const net::Image& im) {
    return ui_->texture_id(render_->renderer().create_texture(im.width, im.height, im.rgba));
  });
  if (config.ads) {
    ads_ = true;
    promo::start_ads_services(engine_, {config.data_dir, config.network});
  }
  show_values::install_refresh_hook(engine_);
  register_scenes(engine_);
  step("scenes");
}

GameRun::~GameRun() {
  bot_.reset();
  net::set_texture_binder(engine_, nullptr);
  if (ads_) promo::stop_ads_services(engine_);
  // Scene objects go while the systems they use still exist.
  engine_.destroy_all();
  engine_.set_audio(nullptr);
  ui::set_text_measurer(nullptr);
  // A report written after this run keeps what it heard.
  engine_.own<report::Report>().set_section("audio", [j = audio_section(audio_->started())] { return j; });
  audio_.reset();
  ui_.reset();
  physics_.reset();
  render_.reset();
  window_.reset();
  engine_.set_events(nullptr);
  engine_.set_input(nullptr);
  return_freed_memory();
}

bool GameRun::start(const std::string& scene) { return engine_.load_scene_now(scene); }

void GameRun::enable_autopilot(bool crash_first, std::optional<int> levels_to_win) {
  bot_ = std::make_unique<Autopilot>(engine_, crash_first, levels_to_win);
}

void GameRun::set_key_script(KeyScript script) {
  keys_ = std::make_unique<KeyScript>(std::move(script));
  // The keys go down inside the physics steps, where the car reads them.
  engine_.before_physics_step = [this](Engine&) {
    if (keys_) keys_->before_physics_step(input_);
  };
}

void GameRun::frame(double dt) {
  input_.begin_frame();
  if (window_) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      window_->handle_event(ev);
      input_.handle(ev);
    }
    if (window_->close_requested()) engine_.app().quit();
    glm::ivec2 size = window_->drawable_size();
    render_->set_size(size);
    // Read every frame so a change from the settings applies at once.
    const float chosen = keys::get(engine_.player_prefs(), keys::render_scale);
    scale_chosen_ = chosen > 0.0f;
    render_->renderer().set_render_scale(scale_chosen_ ? chosen
                                         : auto_scale_ ? auto_scale_->scale()
                                                       : render::default_render_scale());
    ui::set_screen_size(size.x, size.y);
    input_.set_window_size(size);
    const bool pause = window_->should_pause();
    if (pause != paused_for_focus_) {
      audio_->mixer().set_listener_volume(pause ? 0.0f : 1.0f);
      paused_for_focus_ = pause;
    }
  }
  if (keys_) keys_->before_frame(engine_, input_);
  input_.end_frame(static_cast<float>(dt));
  const double c0 = thread_cpu_seconds();
  if (bot_) bot_->before_frame(dt);
  events_.process(engine_, input_.pointer_events());
  const std::size_t scenes_before = engine_.scenes().history().size();
  engine_.frame(dt);
  scene_changed_ = engine_.scenes().history().size() != scenes_before;
  if (scene_changed_) return_freed_memory();
  if (ads_) promo::frame_ads_services(engine_);
  audio_->advance(dt);
  last_ms_ = (thread_cpu_seconds() - c0) * 1000.0;
}

void GameRun::enable_auto_render_scale() {
  auto_scale_ = std::make_unique<render::AutoRenderScale>(render::default_render_scale());
}

void GameRun::frame_shown(double frame_ms) {
  if (!auto_scale_ || scale_chosen_) return;
  // A frame that built a scene says nothing about what drawing it costs.
  if (scene_changed_) auto_scale_->settle();
  else auto_scale_->add_frame(frame_ms);
}

void GameRun::seconds(double s) {
  const int n = static_cast<int>(s * 60.0 + 0.5);
  for (int i = 0; i < n; ++i) frame();
}

}  // namespace rf
