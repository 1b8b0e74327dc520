// Paints the sample cross-promotion content into a folder:
//   <out>/builtin/   pictures the presenters show without a network
//   <out>/server/    what the local promotion server serves: interstitial
//                    pictures and links (landscape and portrait), the native
//                    icons with their links file, more-games pages, a geo reply
// Usage: promo_content <out-folder> [font.ttf]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "promo_art.h"

using promo_art::Canvas;
using promo_art::Rgb;

namespace {

// scenery() has a case for each value but no default, and it pairs mountains with snow, city with
// night, and desert with canyon. A new motif added without a case there would leave the horizon
// bare.
enum class Motif { mountains, city, sea, desert, snow, canyon, night, forest };

// One advertised game and its palette. The tables in main() fill this by position, and five
// neighbouring fields share the type Rgb, so reordering them would still compile and silently swap
// colours.
struct Game {
  std::string name;
  std::string app_id;
  Rgb sky_top, sky_bottom, ground, accent, car;
  Motif motif;
};

// Blends each channel linearly: t = 0 gives a and t = 1 gives b. t is not clamped, so values
// outside 0..1 overshoot the two colours.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Draws the skyline standing on the horizon line, with y growing downwards, so heights are
// subtracted from horizon. Sizes are mostly fractions of the width, which keeps shapes in
// proportion on both landscape and portrait posters. Variation comes from remainders of the loop
// index instead of random numbers, so repeated runs place everything identically.
void scenery(Canvas& c, const Game& g, float horizon) {
  const float w = static_cast<float>(c.width());
  // Nearly halfway between the lower sky and the ground colour, so distant shapes look hazy and
  // stay behind the foreground.
  const Rgb far = mix(g.sky_bottom, g.ground, 0.45f);
  switch (g.motif) {
    case Motif::mountains:
    case Motif::snow:
      for (int i = 0; i < 6; ++i) {
        // i * 7 % 3 cycles through 0, 1, 2, so peaks rise 0.12, 0.17 and 0.22 of the width in
        // turn: about 154, 218 and 282 pixels at a width of 1280. The first centre lies 0.1 w left
        // of the canvas, so the range runs off that edge.
        const float x = w * (i / 5.0f) - w * 0.1f, peak = horizon - w * (0.12f + 0.05f * ((i * 7) % 3));
        c.polygon({x - w * 0.16f, horizon, x, peak, x + w * 0.16f, horizon}, far);
        if (g.motif == Motif::snow) c.polygon({x - w * 0.045f, peak + w * 0.04f, x, peak, x + w * 0.045f, peak + w * 0.04f}, {0.96f, 0.97f, 1.0f});
      }
      break;
    case Motif::city:
    case Motif::night:
      for (int i = 0; i < 18; ++i) {
        // i * 37 % 7 steps through 0, 2, 4, 6, 1, 3, 5, so neighbouring buildings differ in
        // height. The result spans 0.05 w to 0.14 w, or 64 to about 179 pixels at a width of 1280.
        const float bw = w / 18.0f, bh = w * (0.05f + 0.09f * static_cast<float>((i * 37) % 7) / 6.0f);
        c.rect(i * bw, horizon - bh, bw * 0.86f, bh, far);
        // Windows sit on a 12 by 16 pixel grid, and the loop limits keep each 5 by 7 window inside
        // its building. The remainder test lights about two in five along diagonals. These sizes
        // are in pixels, so a wider canvas gets more windows, not larger ones.
        for (float wy = horizon - bh + 8; wy < horizon - 8; wy += 16)
          for (float wx = i * bw + 6; wx < i * bw + bw * 0.86f - 8; wx += 12)
            if ((static_cast<int>(wx * 3 + wy) % 5) < 2) c.rect(wx, wy, 5, 7, g.accent, g.motif == Motif::night ? 0.9f : 0.4f);
      }
      break;
    case Motif::sea:
      c.rect(0, horizon - w * 0.02f, w, w * 0.02f, mix(g.sky_bottom, {0.1f, 0.3f, 0.6f}, 0.6f));
      // The disc's centre is 0.08 w above the horizon and its radius 0.05 w, which leaves it 0.01
      // w clear of the water strip.
      c.circle(w * 0.78f, horizon - w * 0.08f, w * 0.05f, {1.0f, 0.92f, 0.7f});
      break;
    case Motif::desert:
    case Motif::canyon:
      for (int i = 0; i < 4; ++i) {
        // The four shapes are centred at 0, w/3, 2w/3 and w, so the outer two are cut in half by
        // the canvas edges. Heights alternate between 0.05 w and 0.08 w; the canyon's flat tops
        // add another 0.05 w.
        const float x = w * (i / 3.0f), top = horizon - w * (0.05f + 0.03f * static_cast<float>(i % 2));
        if (g.motif == Motif::canyon)
          c.polygon({x - w * 0.14f, horizon, x - w * 0.1f, top - w * 0.05f, x + w * 0.1f, top - w * 0.05f, x + w * 0.14f, horizon}, far);
        else
          c.polygon({x - w * 0.2f, horizon, x, top, x + w * 0.2f, horizon}, far);
      }
      c.circle(w * 0.2f, horizon - w * 0.16f, w * 0.045f, {1.0f, 0.95f, 0.75f});
      break;
    case Motif::forest:
      for (int i = 0; i < 24; ++i) {
        // The remainder runs 0, 2, 1, giving trees 0.05 w, 0.11 w and 0.08 w tall. Their width
        // follows their height, so all keep the same outline.
        const float x = w * (i / 23.0f), th = w * (0.05f + 0.03f * ((i * 5) % 3));
        c.polygon({x - th * 0.35f, horizon, x, horizon - th, x + th * 0.35f, horizon}, mix(far, {0.05f, 0.25f, 0.1f}, 0.6f));
      }
      break;
  }
  // Stars scatter by wrapping multiples of 97 and 53 around the sky area. At a width of 1280, star
  // 14 lands at 1358 - 1280 = 78. The 0.8 factor keeps their centres out of the lowest fifth of
  // the sky.
  if (g.motif == Motif::night)
    for (int i = 0; i < 60; ++i) c.circle(std::fmod(i * 97.0f, w), std::fmod(i * 53.0f, horizon * 0.8f), 1.6f, {1, 1, 1}, 0.8f);
}

void road(Canvas& c, const Game& g, float horizon) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.polygon({w * 0.47f, horizon, w * 0.53f, horizon, w * 0.92f, h, w * 0.08f, h}, {0.18f, 0.18f, 0.2f});
  for (int k = 0; k < 7; ++k) {
    // Raising the even steps to the power 1.6 fakes perspective: dashes are short and crowded near
    // the horizon and stretch towards the viewer. On a 1280 by 720 poster the first is about 4
    // pixels tall and the last about 32. The half step in t1 leaves the gap before the next dash.
    const float t0 = std::pow(k / 7.0f, 1.6f), t1 = std::pow((k + 0.5f) / 7.0f, 1.6f);
    const float y0 = horizon + (h - horizon) * t0, y1 = horizon + (h - horizon) * t1;
    const float hw0 = w * (0.004f + 0.012f * t0), hw1 = w * (0.004f + 0.012f * t1);
    c.polygon({w / 2 - hw0, y0, w / 2 + hw0, y0, w / 2 + hw1, y1, w / 2 - hw1, y1}, {0.95f, 0.85f, 0.3f});
  }
  (void)g;
}

// cx and cy are the centre of the button, not a corner. The offset shadow must be painted before
// the fill, or it would darken the button. A radius of h / 2 makes the ends half circles.
void pill(Canvas& c, float cx, float cy, float w, float h, Rgb fill, const std::string& label) {
  c.rounded_rect(cx - w / 2 + 4, cy - h / 2 + 5, w, h, h / 2, {0, 0, 0}, 0.35f);
  c.rounded_rect(cx - w / 2, cy - h / 2, w, h, h / 2, fill);
  c.title(label, cx, cy + h * 0.2f, h * 0.52f, {1, 1, 1});
}

// Paints back to front: sky, ground, skyline, road, car, then lettering, so each step may cover
// the earlier ones. Comparing w with h picks the landscape or portrait layout; a square canvas
// gets the portrait one.
void poster(const Game& g, int w, int h, const std::string& path) {
  Canvas c(w, h);
  // The skyline, the road and both gradients share this line, so they must all use the same value:
  // 417.6 for 1280 by 720 and 704 for 720 by 1280.
  const float horizon = h * (w > h ? 0.58f : 0.55f);
  c.vertical_gradient(0, horizon, g.sky_top, g.sky_bottom);
  c.vertical_gradient(horizon, static_cast<float>(h), g.ground, mix(g.ground, {0, 0, 0}, 0.45f));
  scenery(c, g, horizon);
  road(c, g, horizon);
  const float car_len = w * (w > h ? 0.36f : 0.7f);
  c.car(w * 0.5f - car_len * 0.55f, h * 0.9f, car_len, g.car, {0.55f, 0.75f, 0.9f});
  const float tsize = w > h ? h * 0.13f : w * 0.11f;
  c.title(g.name, w / 2.0f, h * (w > h ? 0.2f : 0.16f), tsize, {1, 1, 1});
  c.title("FREE RACING GAME", w / 2.0f, h * (w > h ? 0.2f : 0.16f) + tsize * 0.7f, tsize * 0.36f, g.accent);
  pill(c, w * (w > h ? 0.8f : 0.5f), h * (w > h ? 0.86f : 0.62f), w * (w > h ? 0.22f : 0.5f), h * (w > h ? 0.11f : 0.07f),
       g.accent, "PLAY NOW");
  c.text("Roadfire Studio", w * 0.03f, h * 0.97f, h * 0.035f, {1, 1, 1}, 0.8f);
  // The suffix alone picks the format, and anything not ending in lowercase .png is written as
  // JPEG.
  path.ends_with(".png") ? c.write_png(path) : c.write_jpg(path);
}

void icon(const Game& g, int s, const std::string& path) {
  Canvas c(s, s);
  // This dark fill stays visible in the four corners that the rounded tile leaves uncovered.
  c.vertical_gradient({0.07f, 0.08f, 0.1f}, {0.07f, 0.08f, 0.1f});
  Canvas tile(s, s);
  const float r = s * 0.2f;
  c.rounded_rect(0, 0, static_cast<float>(s), static_cast<float>(s), r, g.sky_top);
  c.rounded_rect(0, s * 0.45f, static_cast<float>(s), s * 0.55f, r, g.accent, 0.95f);
  // Squares off the top of the accent panel. Its corner radius is also 0.2 s, so this strip is
  // just tall enough to fill both upper corners while the lower ones stay round.
  c.rect(0, s * 0.45f, static_cast<float>(s), s * 0.2f, g.accent, 0.95f);
  c.circle(s * 0.72f, s * 0.28f, s * 0.13f, {1.0f, 0.93f, 0.65f});
  c.rect(0, s * 0.68f, static_cast<float>(s), s * 0.1f, {0.15f, 0.15f, 0.17f});
  c.car(s * 0.12f, s * 0.74f, s * 0.76f, g.car, {0.6f, 0.8f, 0.95f});
  // Takes one byte, which is a whole letter only for ASCII names. An empty name gives an empty
  // initial, without an exception.
  const std::string initial = g.name.substr(0, 1);
  c.title(initial, s * 0.22f, s * 0.36f, s * 0.3f, {1, 1, 1});
  path.ends_with(".png") ? c.write_png(path) : c.write_jpg(path);
}

// Horizontal positions follow the width, while lettering and car size follow the height. At 1280
// by 160 the car is 240 long and the text starts at about 346. The output is JPEG whatever the
// path's suffix.
void banner(const Game& g, int w, int h, const std::string& path) {
  Canvas c(w, h);
  c.vertical_gradient(g.sky_top, mix(g.sky_bottom, g.accent, 0.3f));
  c.rect(0, h * 0.78f, static_cast<float>(w), h * 0.22f, {0.15f, 0.15f, 0.17f});
  c.car(w * 0.05f, h * 0.92f, h * 1.5f, g.car, {0.6f, 0.8f, 0.95f});
  c.text(g.name, w * 0.27f, h * 0.52f, h * 0.38f, {1, 1, 1});
  c.text("Race it free today", w * 0.27f, h * 0.72f, h * 0.18f, {1, 1, 1}, 0.85f);
  pill(c, w * 0.86f, h * 0.45f, w * 0.17f, h * 0.46f, g.accent, "GET");
  c.write_jpg(path);
}

void rate_icon(const std::string& path) {
  Canvas c(128, 128);
  c.rounded_rect(0, 0, 128, 128, 26, {0.16f, 0.45f, 0.85f});
  std::vector<float> star;
  for (int i = 0; i < 10; ++i) {
    // Ten points, 36 degrees apart, alternate between radius 52 and 24 to form a five-pointed
    // star. Starting at minus 90 degrees puts the first tip at the top. The centre is at y = 68
    // rather than 64 because the lower tips reach down only about 42, so the margins come out near
    // 16 above and 18 below.
    const float a = -1.5708f + i * 3.14159f / 5, rr = i % 2 ? 24.0f : 52.0f;
    star.push_back(64 + rr * std::cos(a));
    star.push_back(68 + rr * std::sin(a));
  }
  c.polygon(star, {1.0f, 0.84f, 0.2f});
  c.write_png(path);
}

void more_icon(const std::string& path) {
  Canvas c(128, 128);
  c.rounded_rect(0, 0, 128, 128, 26, {0.55f, 0.25f, 0.85f});
  const Rgb colours[4] = {{1, 0.6f, 0.2f}, {0.3f, 0.85f, 0.4f}, {0.3f, 0.7f, 1}, {1, 0.85f, 0.25f}};
  // i % 2 is the column and i / 2 the row. Tiles of 38 at a step of 46 cover 22..60 and 68..106,
  // leaving gaps of 8 and equal margins of 22.
  for (int i = 0; i < 4; ++i) c.rounded_rect(22 + (i % 2) * 46.0f, 22 + (i / 2) * 46.0f, 38, 38, 9, colours[i]);
  c.write_png(path);
}

// Creates missing parent folders and replaces an existing file. Binary mode keeps line ends as a
// single newline on every platform. A file that cannot be opened gives false, but a folder that
// cannot be created throws.
bool write_text(const std::filesystem::path& p, const std::string& s) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << s;
  return static_cast<bool>(f);
}

std::string store(const std::string& id) { return "market://details?id=" + id; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: promo_content <out-folder> [font.ttf]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string font = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // The font is loaded once, before any drawing, since the text calls take no font of their own.
  // Failing here also means no folders or files have been created yet.
  if (!promo_art::load_font(font)) {
    std::fprintf(stderr, "promo_content: cannot read the font %s\n", font.c_str());
    return 1;
  }
  const auto builtin = out / "builtin";
  const auto server = out / "server";
  for (const auto& d : {builtin, server / "inst", server / "potrait" / "inst", server / "rdfire" / "native"})
    std::filesystem::create_directories(d);

  // Built-in games: slot 0 is the custom interstitial's own picture.
  const std::vector<Game> own = {
      {"Canyon Jumper", "com.roadfire.canyonjumper", {0.95f, 0.55f, 0.3f}, {1.0f, 0.8f, 0.55f}, {0.65f, 0.32f, 0.18f}, {0.95f, 0.35f, 0.15f}, {0.2f, 0.4f, 0.85f}, Motif::canyon},
      {"Skyline Drift", "com.roadfire.skylinedrift", {0.12f, 0.2f, 0.45f}, {0.55f, 0.45f, 0.75f}, {0.2f, 0.22f, 0.28f}, {0.95f, 0.3f, 0.6f}, {0.95f, 0.85f, 0.2f}, Motif::city},
      {"Harbor Haul", "com.roadfire.harborhaul", {0.3f, 0.6f, 0.9f}, {0.75f, 0.9f, 1.0f}, {0.3f, 0.35f, 0.4f}, {0.1f, 0.55f, 0.85f}, {0.9f, 0.3f, 0.2f}, Motif::sea},
      {"Dune Dash", "com.roadfire.dunedash", {0.95f, 0.7f, 0.35f}, {1.0f, 0.88f, 0.6f}, {0.85f, 0.65f, 0.35f}, {0.9f, 0.45f, 0.1f}, {0.2f, 0.65f, 0.3f}, Motif::desert},
      {"Metro Rush", "com.roadfire.metrorush", {0.05f, 0.05f, 0.15f}, {0.25f, 0.15f, 0.35f}, {0.12f, 0.12f, 0.16f}, {0.2f, 0.9f, 0.9f}, {0.95f, 0.2f, 0.25f}, Motif::night},
      {"Frost Rally", "com.roadfire.frostrally", {0.55f, 0.75f, 0.95f}, {0.9f, 0.95f, 1.0f}, {0.85f, 0.9f, 0.95f}, {0.2f, 0.5f, 0.9f}, {0.85f, 0.15f, 0.15f}, Motif::snow},
  };
  for (std::size_t i = 0; i < own.size(); ++i) {
    poster(own[i], 1280, 720, (builtin / ("poster_" + std::to_string(i) + ".jpg")).string());
    icon(own[i], 256, (builtin / ("icon_" + std::to_string(i) + ".png")).string());
    // Slot 0 gets a poster and an icon but no banner, so banner numbering starts at 1 and still
    // matches the other two file names.
    if (i > 0) banner(own[i], 1280, 160, (builtin / ("banner_" + std::to_string(i) + ".jpg")).string());
  }
  rate_icon((builtin / "icon_rate.png").string());
  more_icon((builtin / "icon_more.png").string());

  // What the server hands out. Entry 8 and native icon 5 are this game itself,
  // which the presenters must never show.
  const std::vector<Game> inst = {
      {"Thunder Trucks", "com.roadfire.thundertrucks", {0.35f, 0.4f, 0.5f}, {0.7f, 0.72f, 0.75f}, {0.35f, 0.3f, 0.25f}, {0.95f, 0.6f, 0.1f}, {0.3f, 0.3f, 0.35f}, Motif::mountains},
      {"Pixel Kart", "com.roadfire.pixelkart", {0.4f, 0.8f, 1.0f}, {0.8f, 0.95f, 1.0f}, {0.3f, 0.7f, 0.3f}, {0.95f, 0.3f, 0.5f}, {0.95f, 0.8f, 0.1f}, Motif::forest},
      {"Ocean Outrun", "com.roadfire.oceanoutrun", {0.2f, 0.5f, 0.85f}, {0.95f, 0.75f, 0.6f}, {0.4f, 0.4f, 0.45f}, {0.1f, 0.75f, 0.8f}, {0.95f, 0.95f, 0.95f}, Motif::sea},
      {"Blitz Bikes", "com.roadfire.blitzbikes", {0.9f, 0.35f, 0.2f}, {1.0f, 0.75f, 0.4f}, {0.5f, 0.3f, 0.2f}, {0.2f, 0.2f, 0.25f}, {0.1f, 0.1f, 0.1f}, Motif::canyon},
      {"Glacier GP", "com.roadfire.glaciergp", {0.5f, 0.7f, 0.95f}, {0.9f, 0.97f, 1.0f}, {0.8f, 0.88f, 0.95f}, {0.4f, 0.2f, 0.85f}, {0.2f, 0.6f, 0.95f}, Motif::snow},
      {"Desert Storm Rally", "com.roadfire.desertstorm", {0.85f, 0.6f, 0.35f}, {0.98f, 0.85f, 0.6f}, {0.8f, 0.6f, 0.3f}, {0.7f, 0.2f, 0.1f}, {0.95f, 0.95f, 0.9f}, Motif::desert},
      {"Neon Night Drive", "com.roadfire.neonnight", {0.03f, 0.02f, 0.1f}, {0.35f, 0.1f, 0.4f}, {0.08f, 0.08f, 0.12f}, {0.95f, 0.2f, 0.85f}, {0.2f, 0.95f, 0.9f}, Motif::night},
      {"Roadfire", "com.roadfire.game", {0.2f, 0.1f, 0.1f}, {0.9f, 0.45f, 0.15f}, {0.25f, 0.2f, 0.2f}, {0.98f, 0.62f, 0.1f}, {0.85f, 0.15f, 0.1f}, Motif::mountains},
  };
  std::string inst_links;
  for (std::size_t i = 0; i < inst.size(); ++i) {
    // File names count from 1 while the table counts from 0, so picture n.jpg belongs to the nth
    // link. Reordering the table moves pictures and links together.
    const std::string n = std::to_string(i + 1);
    poster(inst[i], 1280, 720, (server / "inst" / (n + ".jpg")).string());
    poster(inst[i], 720, 1280, (server / "potrait" / "inst" / (n + ".jpg")).string());
    // Links are joined by commas with none before the first, forming a single line. Both
    // orientations get the same text because their pictures show the same games in the same order.
    inst_links += (i ? "," : "") + store(inst[i].app_id);
  }
  inst_links += "\n";
  write_text(server / "inst" / "inst_links.html", inst_links);
  write_text(server / "potrait" / "inst" / "inst_links.html", inst_links);

  const std::vector<Game> native = {
      {"Turbo Tractors", "com.roadfire.turbotractors", {0.5f, 0.8f, 1.0f}, {0.85f, 0.95f, 1.0f}, {0.4f, 0.7f, 0.25f}, {0.3f, 0.75f, 0.2f}, {0.95f, 0.75f, 0.1f}, Motif::forest},
      {"Moto Mayhem", "com.roadfire.motomayhem", {0.9f, 0.4f, 0.25f}, {1.0f, 0.7f, 0.45f}, {0.45f, 0.3f, 0.2f}, {0.95f, 0.25f, 0.2f}, {0.15f, 0.15f, 0.2f}, Motif::canyon},
      {"City Cabs", "com.roadfire.citycabs", {0.3f, 0.45f, 0.7f}, {0.75f, 0.8f, 0.9f}, {0.25f, 0.25f, 0.3f}, {0.98f, 0.8f, 0.1f}, {0.98f, 0.8f, 0.1f}, Motif::city},
      {"Rocket Rovers", "com.roadfire.rocketrovers", {0.1f, 0.05f, 0.2f}, {0.5f, 0.2f, 0.3f}, {0.45f, 0.25f, 0.2f}, {0.9f, 0.4f, 0.9f}, {0.85f, 0.85f, 0.9f}, Motif::desert},
      {"Roadfire", "com.roadfire.game", {0.2f, 0.1f, 0.1f}, {0.9f, 0.45f, 0.15f}, {0.25f, 0.2f, 0.2f}, {0.98f, 0.62f, 0.1f}, {0.85f, 0.15f, 0.1f}, Motif::mountains},
  };
  std::string native_links;
  for (std::size_t i = 0; i < native.size(); ++i) {
    // The .jpg name makes icon() write JPEG here, unlike the PNG icons in the builtin folder.
    icon(native[i], 256, (server / "rdfire" / "native" / (std::to_string(i + 1) + ".jpg")).string());
    native_links += store(native[i].app_id) + "\n";
  }
  for (const Game& g : native) native_links += g.name + "\n";
  write_text(server / "rdfire" / "native" / "native_links_rdfire.html", native_links);

  // Writes pages 1 to 3 for each prefix. The two folders are not in the list created at the start;
  // write_text() makes them. Despite the .html suffix, each file holds just one bare address
  // without a trailing newline.
  for (const char* m : {"rfmore", "glmore"})
    for (int n = 1; n <= 3; ++n)
      write_text(server / m / (std::string(m) + "_" + std::to_string(n) + ".html"),
                 "https://store.roadfire.invalid/developer?id=Roadfire+Studio&page=" + std::to_string(n));
  write_text(server / "geo.json", "{\"countryCode\":\"NL\",\"country\":\"Netherlands\",\"city\":\"Utrecht\"}\n");
  std::printf("promo_content: wrote %s\n", out.string().c_str());
  return 0;
}
