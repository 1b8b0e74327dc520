// Interface cost of a race HUD: a canvas of about 60 widgets laid out and
// turned into a draw list every frame (the clock text changing each frame,
// a pop-up scaling), hit tests at scattered points, and a frame's pointer
// traffic through the event system. Prints microseconds per operation.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_build.h"

namespace {

using namespace rf;
using namespace rf::ui;

// Plain pointers to objects that build_hud makes through the engine. Nothing here frees them, so
// use a Hud only while that Engine is alive.
struct Hud {
  Canvas* canvas = nullptr;
  Text* clock = nullptr;
  GameObject* airtime = nullptr;
  // Counts what passes through the count lambda in build_hud, 53 in all. The canvas itself is left
  // out, and the hidden pause menu's panel and five buttons are included.
  int widgets = 0;
};

Hud build_hud(Engine& e) {
  Hud hud;
  hud.canvas = make_canvas(e, "HUD");
  GameObject* root = &hud.canvas->object();
  // Returns the pointer it was given, so it can wrap a make_ call in place. A widget made without
  // it still costs time in every figure but is missing from the printed total.
  auto count = [&](auto* w) {
    ++hud.widgets;
    return w;
  };
  // Top bar: coins, clock and level, pause.
  Image* top = count(make_panel(e, root, "TopBar", Layout{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 90}}));
  count(make_image(e, &top->object(), "CoinIcon", Layout::rect(20, 20, 50, 50), "coin"));
  Text* coins = count(make_text(e, &top->object(), "Coins", Layout::rect(80, 20, 200, 50), "12500", 34));
  coins->halign = HAlign::left;
  hud.clock = count(make_text(e, &top->object(), "Clock", Layout::anchored({0.5f, 0}, {0, 10}, {240, 50}), "0:0", 40));
  hud.clock->best_fit = true;
  count(make_text(e, &top->object(), "Level", Layout::anchored({0.5f, 0}, {0, 58}, {240, 28}), "LEVEL 7", 24));
  count(make_text(e, &top->object(), "Lap", Layout::anchored({0.5f, 0}, {300, 20}, {160, 40}), "LAP 1/3", 28));
  count(make_button(e, &top->object(), "Pause", Layout::anchored({1, 0}, {-20, 15}, {70, 60}), "II"));
  // Driving controls at thumb reach.
  const char* drive[] = {"Left", "Right", "Brake", "Gas"};
  // Read in step with drive and offsets by the same index. The offsets within each pair differ by
  // 200 and the buttons are 170 wide, which leaves a gap of 30.
  const glm::vec2 anchors[] = {{0, 1}, {0, 1}, {1, 1}, {1, 1}};
  const glm::vec2 offsets[] = {{30, -30}, {230, -30}, {-230, -30}, {-30, -30}};
  for (int i = 0; i < 4; ++i)
    count(make_button(e, root, drive[i], Layout::anchored(anchors[i], offsets[i], {170, 170}), drive[i]));
  // Item buttons on the right edge with count badges.
  const char* items[] = {"AirStrike", "Medic", "Grenade", "Rocket", "Shield"};
  // Rows are 95 apart and 85 high, so 10 stays free between buttons; the fifth starts at 110 + 95
  // * 4 = 490. Each pass adds four widgets: button, icon, badge and count.
  for (int i = 0; i < 5; ++i) {
    Button* b = count(make_button(e, root, items[i], Layout::anchored({1, 0}, {-20, 110.0f + 95 * i}, {100, 85}), ""));
    count(make_image(e, &b->object(), "Icon", Layout::fill(12), std::string("item_") + items[i]));
    Image* badge = count(make_panel(e, &b->object(), "Badge", Layout::anchored({1, 0}, {6, -6}, {36, 36}),
                                    {0.85f, 0.1f, 0.1f, 1}, 18));
    count(make_text(e, &badge->object(), "Count", Layout::fill(), std::to_string(3 + i), 20));
  }
  count(make_button(e, root, "NOS", Layout::anchored({1, 1}, {-430, -40}, {130, 130}), "NOS"));
  // Pop-ups, warnings, the revive offer.
  Image* air = count(make_panel(e, root, "AirTime_Panel", Layout::anchored({0.5f, 0}, {0, 140}, {420, 110})));
  // The object is kept rather than the Image because both the Animator below and the timed loop in
  // main work on the object's scale.
  hud.airtime = &air->object();
  count(make_text(e, hud.airtime, "AirTime_points", Layout::rect(0, 0, 420, 60), "180", 44));
  count(make_text(e, hud.airtime, "AirTime_StatusText", Layout::rect(0, 60, 420, 40), "GOOD AIR TIME", 28));
  Image* xp = count(make_panel(e, root, "XP_Panel", Layout::anchored({0.5f, 0}, {0, 260}, {260, 70})));
  count(make_text(e, &xp->object(), "XP_points", Layout::fill(), "+17 XP", 32));
  Image* wrong = count(make_panel(e, root, "Wrong_Direction_Panel", Layout::anchored({0.5f, 0.5f}, {0, -60}, {520, 90}),
                                  {0.7f, 0.05f, 0.05f, 0.8f}));
  count(make_text(e, &wrong->object(), "Text", Layout::fill(), "WRONG DIRECTION", 40));
  Image* revive = count(make_panel(e, root, "get_A_Life", Layout::anchored({0.5f, 0.5f}, {0, 0}, {560, 360})));
  Image* ring = count(make_image(e, &revive->object(), "life_Content", Layout::anchored({0.5f, 0}, {0, 30}, {160, 160}),
                                 "ring"));
  ring->type = ImageType::filled;
  ring->fill_method = FillMethod::radial360;
  ring->fill_origin = FillOrigin::top;
  ring->set_fill(0.6f);
  count(make_text(e, &revive->object(), "Title", Layout::rect(20, 200, 520, 40), "CONTINUE?", 34));
  count(make_button(e, &revive->object(), "video_LifeContent", Layout::rect(30, 260, 240, 80), "Watch video"));
  count(make_button(e, &revive->object(), "buy_LifeContent", Layout::rect(290, 260, 240, 80), "500 coins"));
  // Minimap frame, position, a progress bar.
  count(make_panel(e, root, "Minimap", Layout::anchored({0, 0}, {20, 110}, {220, 220}), {0, 0, 0, 0.4f}, 110));
  count(make_text(e, root, "Position", Layout::anchored({0, 0}, {20, 340}, {220, 50}), "2ND", 40));
  count(make_bar(e, root, "Progress", Layout::anchored({0.5f, 1}, {0, -20}, {500, 18}), 0.35f));
  // The pause menu is there but hidden, as in the race.
  Image* pause = count(make_panel(e, root, "pause_panel", Layout::fill(120)));
  const char* menu[] = {"Resume", "Restart", "Home", "Music", "Sound"};
  // Tops run 40, 130, 220, 310, 400; with a height of 80 that leaves 10 between rows.
  for (int k = 0; k < 5; ++k)
    count(make_button(e, &pause->object(), menu[k], Layout::rect(100, 40.0f + 90.0f * float(k), 300, 80), menu[k]));
  pause->object().set_active(false);
  // Pop animation on the air-time panel.
  auto* anim = hud.airtime->add<Animator>();
  // The clip length and the end of both curves are the same 0.4, so change them together. Giving x
  // and y the same curve keeps the panel's proportions while it grows from 0.6 to full size.
  AnimationClip pop{"pop", 0.4f, true};
  pop.track("", AnimProperty::scale_x, AnimationCurve::ease_in_out(0, 0.6f, 0.4f, 1.0f));
  pop.track("", AnimProperty::scale_y, AnimationCurve::ease_in_out(0, 0.6f, 0.4f, 1.0f));
  anim->add_clip(pop);
  anim->play("pop");
  return hud;
}

// Times the whole run and divides by n, so the cost of the loop and the call is part of the figure
// and n must be above zero. The callback gets the iteration number and its return value is
// dropped; results have to be gathered in captured variables.
template <class F>
double micros_per(int n, F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f(i);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / n;
}

}  // namespace

int main() {
  log::set_quiet(true);
  Engine engine;
  // Set before the HUD is built and laid out. The same 1920 by 1080 is repeated in the random
  // point ranges and in the printed heading, so a new size has to go into all three.
  set_screen_size(1920, 1080);
  Hud hud = build_hud(engine);
  // One full engine frame runs ahead of the timing, so what happens only on the first frame is not
  // charged to the figures.
  engine.frame(1.0 / 60.0);

  UiFrame frame;
  build_frame(engine, frame);
  // Only the first canvas is counted, which is enough as build_hud makes just one.
  const std::size_t items = frame.canvases.empty() ? 0 : frame.canvases[0].items.size();
  const std::size_t targets = hud.canvas->target_count();

  // Per frame: the clock changes (best fit searches again) and the animator moves the pop-up.
  const int frames = 20000;
  // Treats i as a frame number at 60 per second: i = 3725 gives 3725 / 3600 = 1 and 62 % 60 = 2,
  // so "1:2". set_text is called on each pass, while the string itself differs once in 60.
  double build_us = micros_per(frames, [&](int i) {
    hud.clock->set_text(std::to_string(i / 3600) + ":" + std::to_string(i / 60 % 60));
    // engine.frame is not called in this loop, so the scale is set by hand. It climbs from 0.6 to
    // about 0.98 over 24 passes, which at 60 frames a second is the 0.4 s of the pop clip.
    hud.airtime->set_local_scale({0.6f + 0.4f * float(i % 24) / 24.0f, 0.6f + 0.4f * float(i % 24) / 24.0f, 1});
    build_frame(engine, frame);
  });
  // Nothing changes between these calls, so this is the cost of laying out a HUD that stands
  // still, with the last text and scale of the loop above.
  double layout_us = micros_per(frames, [&](int) { layout_all(engine); });

  // A fixed seed gives the same points on every run with the same standard library, which keeps
  // the hit count comparable.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wx(0, 1920), wy(0, 1080);
  // Points are drawn ahead so the generator is not timed. The size must stay a power of two,
  // because the index below wraps with & 4095; 200000 tests use each point 48 or 49 times.
  std::vector<glm::vec2> points(4096);
  for (auto& p : points) p = {wx(rng), wy(rng)};
  int hits = 0;
  // Summing the hits for the printout also keeps the raycast result in use, so the optimiser
  // cannot drop the work.
  double hit_us = micros_per(200000, [&](int i) { hits += raycast(engine, points[std::size_t(i) & 4095]) ? 1 : 0; });

  // A frame of pointer traffic: two thumbs on the gas and the steering, each moving a little.
  EventSystem events;
  engine.set_events(&events);
  // Both names must match entries of the drive table in build_hud, since the results are
  // dereferenced straight away.
  Button* gas = find_button(engine, "Gas");
  Button* left = find_button(engine, "Left");
  glm::vec2 g = window_center(gas->object()), l = window_center(left->object());
  // The presses are sent once, outside the timing. Pointers 1 and 2 are never released, so each
  // timed pass is made of moves on buttons already held.
  events.process(engine, std::vector<PointerEvent>{{1, PointerPhase::down, g}, {2, PointerPhase::down, l}});
  // The offset is at most 4 across and 2 down, small against buttons 170 wide, so neither thumb
  // should slide off.
  double events_us = micros_per(20000, [&](int i) {
    glm::vec2 jiggle(float(i % 5), float(i % 3));
    PointerEvent ev[] = {{1, PointerPhase::move, g + jiggle}, {2, PointerPhase::move, l - jiggle}};
    events.process(engine, ev);
  });
  // Checks that the presses outlived all the moves; it also decides the exit code, so a lost press
  // makes the run fail.
  bool both_held = gas->held() && left->held();

  std::printf("ui_bench: HUD canvas, %d widgets, %zu draw items, %zu raycast targets, window 1920x1080\n",
              hud.widgets, items, targets);
  std::printf("  layout + draw list per frame : %8.2f us\n", build_us);
  std::printf("  layout only per frame        : %8.2f us\n", layout_us);
  std::printf("  hit test (top-most target)   : %8.3f us  (%d of 200000 points hit)\n", hit_us, hits);
  std::printf("  event frame (2 held moves)   : %8.2f us  (both held: %s)\n", events_us, both_held ? "yes" : "no");
  return both_held ? 0 : 1;
}
