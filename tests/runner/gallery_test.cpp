// The screen gallery plays through every screen at each phone shape, in
// English and Arabic, and leaves a picture of each at the window's size with
// its list of widgets in the safe margin.
#include "runner/gallery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/image_decode.h"
#include "support/virtual_display.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

struct Shape {
  int width, height, language;
  const char* name;
};

class Gallery : public ::testing::TestWithParam<Shape> {};

TEST_P(Gallery, EveryScreenIsReachedAndDrawnAtTheWindowSize) {
  std::string why;
  if (!test_display::ensure_display(why)) GTEST_SKIP() << "window test skipped: " << why;
  const Shape s = GetParam();
  // One folder per process: two runs of the suite on one machine must not
  // write into each other's pictures.
  const fs::path dir =
      fs::temp_directory_path() / ("roadfire-gallery-" + std::string(s.name) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Options opt;
  opt.gallery = dir.string();
  opt.window_width = s.width;
  opt.window_height = s.height;
  opt.prefs.push_back({"language_selected", prefs::Value{s.language}});
  ASSERT_EQ(run_gallery(opt), 0) << "a screen was not reached: see " << (dir / "gallery.json");

  const nlohmann::json index = nlohmann::json::parse(std::ifstream(dir / "gallery.json"));
  std::set<std::string> names;
  for (const auto& screen : index["screens"]) {
    const std::string name = screen["name"];
    SCOPED_TRACE(name);
    names.insert(name);
    std::ifstream f(dir / screen["file"].get<std::string>(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const net::DecodeResult png = net::decode_picture(bytes, 8192, 8192);
    ASSERT_TRUE(png.image) << png.error;
    EXPECT_EQ(png.image->width, s.width);
    EXPECT_EQ(png.image->height, s.height);
    // Something is drawn: the picture is not one flat colour.
    const auto& px = png.image->rgba;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < px.size() && colours.size() < 64; i += 4 * 97)
      colours.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
    EXPECT_GE(colours.size(), 16u);
    ASSERT_TRUE(screen["in_margin"].is_array());
    // Every screen, the menus' and the race's, keeps every widget inside the safe margin.
    EXPECT_TRUE(screen["in_margin"].empty()) << screen["in_margin"].dump();
  }
  for (const char* must : {"startup", "consent", "loading", "main_menu", "settings", "languages", "store",
                           "car_selection", "upgrades", "level_selection", "countdown", "race", "helicopter_race",
                           "pause", "revive_offer", "won", "lost", "carousel"})
    EXPECT_TRUE(names.count(must)) << must;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, Gallery,
                         ::testing::Values(Shape{1280, 720, 1, "16x9_english"}, Shape{2340, 1080, 5, "19_5x9_arabic"},
                                           Shape{2400, 1080, 1, "20x9_english"}, Shape{1024, 768, 5, "4x3_arabic"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf
