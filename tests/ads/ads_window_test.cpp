// The game's own ads and a test ad drawn in a real window (under the test
// run's virtual display), with pictures downloaded from 127.0.0.1: what must
// be on screen is checked, not exact pixels. The screenshots are written to
// the temporary folder (or $RF_ADS_SHOTS) for a person to look at.
#include "ads_fixture.h"

#include <cstdlib>

#include "ads/Custom_Interstitial.h"
#include "ads/custom_banner_timer.h"
#include "ads/promo_builders.h"
#include "platform/app/services.h"
#include "platform/ads/test_ad_views.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_renderer.h"

namespace rf::test {
namespace {

class AdsWindowTest : public AdsTest {
 protected:
  void SetUp() override {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display (the test script runs these under a virtual one)";
    render::WindowConfig wc;
    wc.vsync = false;
    window = render::open_window(wc);
    if (!window) GTEST_SKIP() << "no window could be opened here";
    auto renderer = render::create_gl_renderer(window->gles() ? render::GlApi::es3 : render::GlApi::desktop_core);
    if (!renderer) GTEST_SKIP() << "no GL renderer";
    rs = std::make_unique<RenderSystem>(h.engine, std::move(renderer));
    ui_renderer = std::make_unique<ui::UiRenderer>(rs->renderer(), assets_root());
    ui::set_text_measurer(&ui_renderer->measurer());
    rs->set_ui_provider([this](render::UiDrawList& out, const render::CanvasMetrics& m) {
      ui::UiFrame f;
      ui::build_frame(h.engine, f);
      ui_renderer->draw(f, out, m);
    });
    // What the runner installs: downloaded pictures become textures the interface can show.
    net::set_texture_binder(h.engine, [this](const net::Image& im) {
      return ui_renderer->texture_id(rs->renderer().create_texture(im.width, im.height, im.rgba));
    });
    serve_sample_content();
    next_random_is(1, 8, 3);
    h.engine.create("AdsObject")->add<Get_Data_From_Server>();
    ASSERT_TRUE(downloads_settle());
    m = &manager();
  }
  void TearDown() override {
    h.engine.destroy_all();
    net::set_texture_binder(h.engine, nullptr);
    ui::set_text_measurer(nullptr);
    ui_renderer.reset();
    rs.reset();
    window.reset();
  }
  void frame() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) window->handle_event(ev);
    rs->set_size(window->drawable_size());
    ui::set_screen_size(window->drawable_size().x, window->drawable_size().y);
    h.frames(1);
  }
  void shot(const std::string& name) {
    ASSERT_TRUE(rs->renderer().read_pixels(px, size));
    const char* dir = std::getenv("RF_ADS_SHOTS");
    const std::filesystem::path p = std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / name;
    render::write_png(p.string(), size, px);
    std::cout << "screenshot: " << p.string() << "\n";
  }
  glm::vec3 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  glm::vec3 mean(int x0, int y0, int x1, int y1) const {
    glm::vec3 s(0.0f);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) s += at(x, y);
    return s / float(std::max(1, n));
  }
  static glm::vec3 mean_of(const net::Image& im, int x0, int y0, int x1, int y1) {
    glm::vec3 s(0.0f);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        const std::size_t i = (static_cast<std::size_t>(y) * im.width + x) * 4;
        s += glm::vec3(im.rgba[i], im.rgba[i + 1], im.rgba[i + 2]);
      }
    return s / float(std::max(1, n));
  }
  int count(int x0, int y0, int x1, int y1, const std::function<bool(glm::vec3)>& f) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += f(at(x, y));
    return n;
  }

  std::unique_ptr<render::Window> window;
  std::unique_ptr<RenderSystem> rs;
  std::unique_ptr<ui::UiRenderer> ui_renderer;
  ads::AdManager* m = nullptr;
  std::vector<std::uint8_t> px;
  glm::ivec2 size{0};
};

TEST_F(AdsWindowTest, CustomInterstitialShowsTheDownloadedPicture) {
  Custom_Interstitial* ci = promo::make_custom_interstitial(h.engine);
  frame();
  set_online(true);
  m->show_custom_interstitial();
  frame();
  shot("roadfire_custom_interstitial.png");
  ASSERT_EQ(size, glm::ivec2(1280, 720));
  ASSERT_EQ(ci->random_number_for_links, 1);
  const net::Image& pic = *ci->inst_images[1];
  // The picture fills the screen: regions away from the buttons look like it.
  for (auto [x0, y0] : {std::pair{300, 250}, std::pair{700, 400}, std::pair{200, 600}}) {
    const glm::vec3 drawn = mean(x0, y0, x0 + 80, y0 + 60), source = mean_of(pic, x0, y0, x0 + 80, y0 + 60);
    EXPECT_LT(glm::length(drawn - source), 30.0f) << x0 << "," << y0;
  }
  // The orange "AD" mark in the top-left corner.
  EXPECT_GT(count(16, 16, 70, 46, [](glm::vec3 c) { return c.r > 200 && c.g > 120 && c.g < 190 && c.b < 80; }), 200);
}

TEST_F(AdsWindowTest, CustomBannerShowsADownloadedIconAndName) {
  custom_banner_timer* b = promo::make_custom_banner(h.engine);
  frame();
  // The first picture is drawn when it is enabled, before it copies the
  // downloads when it starts; wait for a later rotation onto a downloaded
  // game (slot 5 is this game's own and stays built-in).
  h.seconds(3.0);
  for (int i = 0; i < 40 && b->rand == 5; ++i) h.seconds(3.0);
  ASSERT_NE(b->rand, 5);
  frame();
  shot("roadfire_custom_banner.png");
  const net::Image& icon = *b->game_images[static_cast<std::size_t>(b->rand)];
  const glm::vec3 drawn = mean(34, 630, 94, 700), source = mean_of(icon, 32, 32, 224, 224);
  EXPECT_LT(glm::length(drawn - source), 40.0f);
  EXPECT_FALSE(b->game_name->text.empty());
  EXPECT_GT(count(124, 632, 700, 670, [](glm::vec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 150)
      << "the game's name is written beside the icon";
  EXPECT_GT(count(1050, 642, 1200, 698, [](glm::vec3 c) { return c.g > 150 && c.r < 120; }), 2000) << "the GET pill";
}

TEST_F(AdsWindowTest, TestRewardedVideoShowsItsLabelAndProgress) {
  set_online(true);
  m->load_now(0, ads::AdKind::rewarded);
  m->show_rewarded_video({});
  for (int i = 0; i < 150; ++i) frame();  // 2.5 s of its 5
  shot("roadfire_test_rewarded_video.png");
  // The card is centred: 960x560 at (160, 80); its bar 800 long at (240, 400).
  const auto yellow = [](glm::vec3 c) { return c.r > 220 && c.g > 180 && c.b < 60; };
  EXPECT_GT(count(188, 108, 358, 162, yellow), 3000) << "the TEST AD badge";
  const auto green = [](glm::vec3 c) { return c.g > 150 && c.r < 120 && c.b < 120; };
  EXPECT_GT(count(250, 405, 600, 430, green), 5000) << "the first part of the bar is filled";
  EXPECT_LT(count(700, 405, 1030, 430, green), 200) << "the rest is not yet";
}

}  // namespace
}  // namespace rf::test
