// Renderer benchmark: a race-like frame (a few hundred road segments, 8 cars,
// about 100 props, particles, a minimap camera and a 40-quad HUD) drawn in a
// 1280x720 window. Prints the CPU time to build and submit a frame, the whole
// frame time (GPU finished, swapped), the draw calls and the core count.
// Runs under Xvfb: uses DISPLAY, or starts an Xvfb of its own.
//   bench_render_bench [--frames N] [--env 1..4] [--msaa SAMPLES] [--render-scale S] [--screenshot FILE]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#include "persistence/car_table.h"
#include "platform/render/car_meshes.h"
#include "platform/render/renderer.h"
#include "platform/render/road_strip.h"
#include "platform/render/shapes.h"
#include "platform/render/window.h"

using namespace rf::render;
using Clock = std::chrono::steady_clock;

namespace {

// Process id of the Xvfb that ensure_display started, or 0 when the bench uses a DISPLAY it was
// given; stop_display ends a server only when this is set.
pid_t g_xvfb = 0;

// CPU time of this thread: what building and submitting costs the game's
// thread, without the time other processes on a busy machine take from it.
double thread_cpu_ms() {
  // The clock counts the calling thread alone, so work the GL driver does on its own threads is
  // left out. A reading means nothing by itself; callers subtract two taken on the same thread.
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Any failure of stat, a missing permission included, reads as "not there".
bool exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

// Use DISPLAY, or start Xvfb on a free number.
bool ensure_display() {
  // A DISPLAY that is set but empty counts as none.
  const char* d = std::getenv("DISPLAY");
  if (d && *d) return true;
  for (const char* xvfb : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
    if (access(xvfb, X_OK) != 0) continue;
    // The first number tried depends on the process id, so benches started side by side seldom
    // compete for one: pid 4217 starts at 140 + 17 = 157. The search ends at 499.
    for (int n = 140 + static_cast<int>(getpid() % 100); n < 500; ++n) {
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      // Either the socket or the lock file marks a number as taken, so a file left behind by a
      // dead server skips that number too.
      if (exists(sock) || exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const std::string disp = ":" + std::to_string(n);
      const pid_t pid = fork();
      if (pid == 0) {
        // execl returns only on failure. The child then leaves through _exit, which runs no exit
        // handlers and does not flush the stdio buffers it copied from the parent.
        execl(xvfb, "Xvfb", disp.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      // Waits up to 100 x 50 ms = 5 s for the server's socket, and stops early once the child has
      // exited.
      for (int i = 0; i < 100 && !exists(sock); ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      // The socket alone does not prove the server is ours, since another one may have taken the
      // number meanwhile. Only a waitpid result of 0 says that our child is still running; an
      // exited child gives its pid, or -1 if the loop above already reaped it.
      if (exists(sock) && waitpid(pid, nullptr, WNOHANG) == 0) {
        g_xvfb = pid;
        setenv("DISPLAY", disp.c_str(), 1);
        return true;
      }
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  return false;
}

// Waiting after the signal reaps the child, so the bench does not end before its server has. Call
// it once the window is closed, as the window is a client of that server.
void stop_display() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
  }
}

// The GL_RENDERER string of the current context.
std::string gl_renderer_name() {
  using GetString = const unsigned char* (*)(unsigned int);
  // The function is looked up at run time, so the bench needs no GL header. A GL context must be
  // current, which is why main calls this while the window is still open.
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(0x1F01) : nullptr;  // GL_RENDERER
  return s ? reinterpret_cast<const char*>(s) : "?";
}

struct Stats {
  double median, p95, mean;
};
// Sorts its own copy, so the caller's samples keep their order. The list must not be empty: the
// indexing and the mean both need a sample. With 300 samples the median is v[150], the upper of
// the two middle ones, and p95 is v[285].
Stats summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], sum / static_cast<double>(v.size())};
}

// Layer numbers are bit positions in a camera's layer_mask: the minimap's mask is (1 << 1) | (1 <<
// 3) = 10, which leaves out the car bodies on layer 2.
constexpr std::uint8_t kRoadLayer = 1, kCarLayer = 2, kMapLayer = 3;

// The race scene: resources made once, a draw list rebuilt every frame.
struct RaceScene {
  // Held by reference, so the renderer must outlive the scene. The handles below come from this
  // renderer, which is why main builds a second scene for the null renderer instead of sharing
  // one.
  Renderer& r;
  int env;
  RoadStrip road;
  std::vector<MeshHandle> road_meshes;
  MeshHandle ground, wheel, arch, finish, ramp, marker, shadow;
  // Runs parallel to car_models: car_bodies[c] is the mesh of car_models[c], and index 0 is the
  // player's car.
  std::vector<MeshHandle> car_bodies;
  std::vector<cars::CarModel> car_models;
  struct Prop {
    glm::mat4 world;
    MeshHandle mesh;
  };
  std::vector<Prop> props;
  MaterialHandle plain, sky, checked, shadow_mat, flash;
  TextureHandle atlas;
  ParticleEmitter smoke{particle_presets::smoke_trail(), 2};
  ParticleEmitter sparks{particle_presets::hit_sparks(), 3};
  std::vector<GlyphQuad> glyphs;

  // Makes all meshes, materials and the atlas up front, so the timed build only refills a draw
  // list. Environments 2, 3 and 4 replace the default colours and props; another number keeps the
  // defaults.
  RaceScene(Renderer& renderer, int environment) : r(renderer), env(environment) {
    // A winding road of a few hundred 2-unit segments.
    std::vector<RoadPoint> line;
    // 61 points, 10 units apart along z, run from z = 30 to z = -570. The sideways swing repeats
    // about every 52 points (2 pi / 0.12), while the height covers 3 radians, so the road climbs
    // one 3-unit hill and comes back down.
    for (int i = 0; i <= 60; ++i) {
      const float z = -10.0f * static_cast<float>(i) + 30.0f;
      line.push_back({glm::vec3(std::sin(i * 0.12f) * 28.0f, std::sin(i * 0.05f) * 3.0f, z), 12.0f,
                      -std::cos(i * 0.12f) * 0.06f});
    }
    RoadStyle style;
    style.chunk_steps = 32;
    if (env == 2) style.shoulder = rgb255(170, 128, 84);
    if (env == 3) style.shoulder = rgb255(96, 96, 102);
    if (env == 4) style.shoulder = rgb255(210, 216, 228);
    road = build_road(line, style);
    // Each chunk becomes a mesh and a draw-list instance of its own, so chunk_steps also sets how
    // many road instances a frame carries.
    for (const MeshData& c : road.chunks) road_meshes.push_back(r.create_mesh(c));

    Colour ga = rgb255(104, 134, 88), gb = rgb255(118, 146, 94);
    if (env == 2) ga = rgb255(176, 124, 74), gb = rgb255(190, 140, 86);
    if (env == 3) ga = rgb255(70, 70, 76), gb = rgb255(80, 80, 86);
    if (env == 4) ga = rgb255(232, 236, 244), gb = rgb255(222, 228, 240);
    ground = r.create_mesh(shapes::ground(1400.0f, 20, ga, gb, 5));
    wheel = r.create_mesh(shapes::wheel(0.35f, 0.26f));
    arch = r.create_mesh(shapes::checkpoint_arch(14.0f, 6.0f));
    finish = r.create_mesh(shapes::finish_arch(14.0f, 6.5f));
    ramp = r.create_mesh(shapes::ramp(6.0f, 9.0f, 1.6f));
    marker = r.create_mesh(shapes::marker(1.0f, rgb255(80, 200, 255)));
    shadow = r.create_mesh(shapes::blob_shadow(1.2f, 2.4f));
    // The car table goes in first, because build takes entry 0 as the player's car and reads its
    // exhaust position; the opponents follow.
    for (const rf::CarFacts& c : rf::car_table()) car_models.push_back(c.model());
    for (int i = 0; i < 4; ++i) car_models.push_back(cars::opponent_car(i));
    for (const auto& m : car_models) car_bodies.push_back(r.create_mesh(m.body));

    plain = r.create_material("Standard");
    checked = r.create_material("Standard", rgb255(60, 220, 90));
    shadow_mat = r.create_material("Transparent");
    flash = r.create_material("Character/Ghost Shader");
    r.set_float(flash, "_Brightness", 1.5f);
    sky = r.create_material(sky_preset(env));

    // Props along both sides, kinds by environment.
    std::vector<MeshHandle> kinds;
    // Each case must give exactly four kinds, since the loop below picks one with % 4. Their order
    // matters too: the spacing rules there treat index 3 as the fence or mesa and index 2 as the
    // street lamp.
    switch (env) {
      case 2:
        kinds = {r.create_mesh(shapes::cactus(4.5f, 1)), r.create_mesh(shapes::cactus(3.5f, 2)),
                 r.create_mesh(shapes::rock(2.5f, 3, rgb255(170, 100, 64))), r.create_mesh(shapes::mesa({40, 22, 30}, 4))};
        break;
      case 3:
        kinds = {r.create_mesh(shapes::building({14, 26, 12}, rgb255(120, 110, 140), 1)),
                 r.create_mesh(shapes::building({12, 18, 14}, rgb255(150, 130, 130), 2)),
                 r.create_mesh(shapes::street_lamp(6.5f)), r.create_mesh(shapes::building({10, 34, 10}, rgb255(96, 100, 124), 3))};
        break;
      case 4:
        kinds = {r.create_mesh(shapes::fir(10.0f, 1, true)), r.create_mesh(shapes::fir(7.0f, 2, true)),
                 r.create_mesh(shapes::snow_bank(8.0f, 3)), r.create_mesh(shapes::rock(2.0f, 4, rgb255(110, 116, 130)))};
        break;
      default:
        kinds = {r.create_mesh(shapes::pine_tree(9.0f, 1)), r.create_mesh(shapes::pine_tree(7.0f, 2)),
                 r.create_mesh(shapes::rock(2.0f, 3)), r.create_mesh(shapes::fence(10.0f))};
        break;
    }
    for (int i = 0; i < 100; ++i) {
      // Spreads the props evenly along the road: with 301 centres, prop 50 stands at 50 * 300 /
      // 100 = 150. The last prop, 99, stays short of the final centre.
      const std::size_t k = static_cast<std::size_t>(i) * (road.centres.size() - 1) / 100;
      const float side = (i % 2) ? 1.0f : -1.0f;
      // The i / 3 term shifts the pattern every three props, so the kinds do not simply repeat
      // every four: i = 3 gives (21 + 1) % 4 = 2.
      const int kind = (i * 7 + i / 3) % 4;
      // Offsets range from 12 to 28 units from the centre line, scattered but the same on each
      // run: i = 1 gives 12 + 37 % 17 = 15. The rules below then override or widen them by kind.
      float off = 12.0f + static_cast<float>((i * 37) % 17);
      if (kind == 3 && (env == 1 || env == 0)) off = 10.0f;  // fences hug the road
      if (kind == 3 && env == 2) off += 40.0f;               // mesas far off
      if (env == 3 && kind == 2) off = 8.5f;                 // lamps at the kerb
      if (env == 3 && kind != 2) off += 8.0f;
      // Dropping the y part keeps a prop's offset level where the road tilts. It also shortens the
      // vector, hence the normalize.
      const glm::vec3 right = glm::normalize(glm::vec3(road.rights[k].x, 0, road.rights[k].z));
      const glm::vec3 pos = road.centres[k] + right * side * off + glm::vec3(0, -0.3f, 0);
      // The yaw turns a prop's local +z onto the road's right vector; props on the left get
      // another half turn, so on both sides +z points away from the road.
      const float yaw = std::atan2(right.x, right.z) + (side < 0 ? 3.14159f : 0.0f);
      props.push_back({glm::rotate(glm::translate(glm::mat4(1.0f), pos), yaw, glm::vec3(0, 1, 0)),
                       kinds[static_cast<std::size_t>(kind)]});
    }

    // A stand-in glyph atlas: round blobs in a 16x16 grid.
    std::vector<std::uint8_t> px(256 * 256);
    // Each 16x16 cell holds a disc centred at 7.5, 7.5: opaque up to 6 pixels from the centre,
    // faded out at 7. A distance of 6.5 gives 0.5 * 255, stored as 127.
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const float dx = static_cast<float>(x % 16) - 7.5f, dy = static_cast<float>(y % 16) - 7.5f;
        px[static_cast<std::size_t>(y * 256 + x)] = static_cast<std::uint8_t>(std::clamp(7.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) * 255);
      }
    atlas = r.create_alpha_texture(256, 256, px);
    // Twelve glyphs, 12 pixels apart from x = 570, take the first twelve cells of the atlas's top
    // row.
    for (int i = 0; i < 12; ++i)
      glyphs.push_back({{570.0f + 12.0f * static_cast<float>(i), 30, 10, 14}, {static_cast<float>(i % 16) / 16.0f, 0, 1.0f / 16, 1.0f / 16}});
    // The smoke is started once here; the sparks are started by build, again and again as they die
    // out.
    smoke.play();
  }

  glm::mat4 frame_at(float d, float lateral) const {
    // Pose on the road at distance d (units) and a lateral offset.
    const float step = road.length / static_cast<float>(road.centres.size() - 1);
    // Clamped at both ends: a negative distance gives the first segment and one past the end the
    // last, so centres[k + 1] exists. The pose snaps to the start of a segment and is not
    // interpolated: with 2-unit steps, d = 5 gives k = 2.
    const std::size_t k = std::min(road.centres.size() - 2, static_cast<std::size_t>(std::max(0.0f, d / step)));
    const glm::vec3 fwd = glm::normalize(road.centres[k + 1] - road.centres[k]);
    const glm::vec3 right = road.rights[k];
    // Right cross forward gives up in these right-handed axes, so a car leans with the slope of
    // the road.
    const glm::vec3 up = glm::normalize(glm::cross(right, fwd));
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(right, 0);
    m[1] = glm::vec4(up, 0);
    // The third column is the reversed direction of travel, so a model's front is its local -z.
    // The camera and spark offsets in build count on this: positive z is behind the car.
    m[2] = glm::vec4(-fwd, 0);
    m[3] = glm::vec4(road.centres[k] + right * lateral, 1);
    return m;
  }

  // Refills the list from nothing for scene time t, while dt only moves the particles on. Emitters
  // keep their state between calls, so the same t can still give different particles; the probes
  // in main pass dt = 0.
  void build(DrawList& list, float t, float dt) {
    list.clear();
    list.settings = environment_settings(env);
    // Must follow the line above, which replaces the whole settings block and would discard the
    // sky.
    list.settings.sky = sky;
    r.set_float(sky, "_Rotation", t * 2.0f);

    for (MeshHandle m : road_meshes) list.add(glm::mat4(1.0f), m, plain, kRoadLayer);
    // The road's centre line starts at y = 0 and does not dip below it, so ground placed at -0.3
    // lies just under it instead of level with it.
    list.add(glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.3f, -250.0f)), ground, plain);
    for (const Prop& p : props) list.add(p.world, p.mesh, plain);
    for (int i = 0; i < 3; ++i) list.add(frame_at(90.0f + 140.0f * i, 0), arch, i == 0 ? checked : plain, 0,
                                         i == 0 ? Colour(1) : rgb255(230, 50, 40));
    list.add(frame_at(road.length - 20.0f, 0), finish, plain);
    list.add(frame_at(60.0f, -2.5f), ramp, plain);
    for (int i = 0; i < 10; ++i)
      list.add(frame_at(90.0f + 50.0f * i, 0) * glm::translate(glm::mat4(1.0f), glm::vec3(0, 8.0f + std::sin(t * 3 + i) * 0.3f, 0)),
               marker, plain);

    // Eight cars in a pack, wheels turning.
    const float lead = 20.0f + std::fmod(t * 25.0f, road.length - 80.0f);
    glm::mat4 player(1.0f);
    // lead, set above, runs from 20 up to 60 units short of the road's end and then wraps, so the
    // pack never drives off. Car 0 trails it by 31 units and car c by 9c, which puts the player
    // between cars 3 (27) and 4 (36).
    for (std::size_t c = 0; c < car_models.size(); ++c) {
      // The player drives in the middle of the pack, opponents ahead and behind.
      const float d = c == 0 ? lead - 31.0f : lead - 9.0f * static_cast<float>(c);
      // Three lanes: c % 3 of 0, 1, 2 gives -3.2, 0, 3.2. Subtracting a float matters, as c is
      // unsigned and 0 - 1 in integers would wrap.
      const float lat = ((c % 3) - 1.0f) * 3.2f;
      // Soon after a start or a wrap the rear cars would have negative distances; at lead = 20 the
      // player is at -11. They wait at 1 until the pack has moved on.
      const glm::mat4 w = frame_at(std::max(d, 1.0f), lat);
      if (c == 0) player = w;
      list.add(w, car_bodies[c], c == 5 ? flash : plain, kCarLayer);
      list.add(w, shadow, shadow_mat);
      // The minimap shows cars as pins, not as bodies.
      list.add(w * glm::scale(glm::mat4(1.0f), glm::vec3(5.0f)), marker, plain, kMapLayer,
               c == 0 ? rgb255(255, 60, 40) : Colour(1.0f));
      const cars::CarModel& m = car_models[c];
      // Distance over radius, at the same 25 units a second as lead, so the wheels roll instead of
      // sliding. The angle is negated below because a turn of -spin about x carries the top of the
      // wheel towards -z, the front.
      const float spin = t * 25.0f / m.wheel_radius;
      for (const glm::vec3& wc : m.wheel_centres)
        list.add(w * glm::translate(glm::mat4(1.0f), wc) * glm::rotate(glm::mat4(1.0f), -spin, glm::vec3(1, 0, 0)), wheel,
                 plain);
    }
    // The exhaust is a point in the car's own axes; the player's pose takes it into the world.
    // This has to come after the loop, which sets that pose.
    smoke.set_position(glm::vec3(player * glm::vec4(car_models[0].exhaust, 1)));
    smoke.update(dt);
    // A burst is started again, at the player's current place, once the last one has died out, so
    // sparks keep feeding the particle load through a long run.
    if (!sparks.alive()) {
      sparks.set_position(glm::vec3(player * glm::vec4(0, 1, -3, 1)));
      sparks.play();
    }
    sparks.update(dt);
    list.add_particles(smoke);
    list.add_particles(sparks);

    // Chase camera and a minimap from above without fog.
    Camera cam;
    // The eye sits 7.5 units behind and 3 above the player in the car's own axes and aims at a
    // point 6 ahead. The world's up vector is used for the rotation, so the horizon stays level
    // when the car leans.
    const glm::vec3 back = glm::vec3(player * glm::vec4(0, 3.0f, 7.5f, 1));
    cam.position = back;
    const glm::vec3 look = glm::vec3(player * glm::vec4(0, 1.0f, -6.0f, 1));
    cam.rotation = glm::quatLookAt(glm::normalize(look - back), glm::vec3(0, 1, 0));
    cam.fov_y_degrees = 60.0f;
    cam.far_clip = 700.0f;
    // All layers but the map's, which hides the oversized car pins from the chase view.
    cam.layer_mask = ~(1u << kMapLayer);
    list.add_camera(cam);
    Camera mini;
    mini.position = glm::vec3(player[3]) + glm::vec3(0, 170, 0);
    // A quarter turn about x points the camera's -z straight down and leaves world -z, the way the
    // road runs, at the top of the map.
    mini.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    // The left edge, 0.80 x 1280 = 1024, is where hud draws the map's border lines. At 1280x720
    // the view is 230.4 pixels each way, so the half height of 60 below shows a square of 120 x
    // 120 units.
    mini.viewport = {0.80f, 0.62f, 0.18f, 0.32f};
    mini.depth = 1;
    mini.fog = false;
    mini.clear = ClearMode::colour;
    mini.clear_colour = rgb255(40, 60, 50);
    mini.far_clip = 400.0f;
    mini.orthographic = true;
    mini.ortho_half_height = 60.0f;
    mini.layer_mask = (1u << kRoadLayer) | (1u << kMapLayer);  // the map shows the road and car pins
    // Must stay the last camera added: the "main camera only" probe in main drops the minimap with
    // cameras.pop_back().
    list.add_camera(mini);

    hud(list.ui, t);
  }

  // About 40 quads: top bar, coins, pause, the driving controls, item buttons
  // with badges, a countdown ring and a nitro bar.
  void hud(UiDrawList& ui, float t) {
    // Positions are written for a 1280x720 picture: the pause button ends at 1196 + 64 = 1260, a
    // 20-pixel margin. A radius of half the side makes a circle, as with the 130-pixel steering
    // pads and their 65.
    const Colour panel = rgb255(16, 20, 32, 190), bright = rgb255(255, 196, 40), white(1.0f);
    ui.rounded_rect({500, 14, 280, 56}, 16, panel);
    ui.glyphs(atlas, glyphs, white);
    ui.rounded_rect({20, 16, 190, 48}, 14, panel);
    ui.rounded_rect({30, 24, 32, 32}, 16, bright);
    ui.rounded_rect({38, 32, 16, 16}, 8, rgb255(230, 160, 20));
    ui.rounded_rect({1196, 16, 64, 64}, 14, panel);
    ui.rect({1214, 32, 10, 32}, white);
    ui.rect({1232, 32, 10, 32}, white);
    for (int i = 0; i < 2; ++i) {  // steering
      ui.rounded_rect({30.0f + 150.0f * i, 560, 130, 130}, 65, rgb255(255, 255, 255, 60));
      ui.rounded_rect({55.0f + 150.0f * i, 585, 80, 80}, 40, rgb255(255, 255, 255, 120));
    }
    for (int i = 0; i < 2; ++i) {  // gas and brake
      ui.rounded_rect({1010.0f + 130.0f * i, 570, 110, 120}, 20, rgb255(255, 255, 255, 60));
      ui.rounded_rect({1025.0f + 130.0f * i, 585, 80, 90}, 14, i ? rgb255(60, 220, 90, 200) : rgb255(230, 60, 50, 200));
    }
    for (int i = 0; i < 3; ++i) {  // item buttons with count badges
      const float y = 250.0f + 100.0f * i;
      ui.rounded_rect({1180, y, 84, 84}, 18, panel);
      ui.rounded_rect({1196, y + 16, 52, 52}, 12, rgb255(80, 160, 255));
      ui.rounded_rect({1238, y - 6, 30, 30}, 15, rgb255(230, 40, 40));
      ui.rounded_rect({1246, y + 2, 14, 14}, 7, white);
    }
    ui.rounded_rect({440, 120, 400, 60}, 20, panel);  // air-time pop-up
    ui.rect({460, 140, 360, 20}, rgb255(255, 255, 255, 40));
    // The fill swings with t but stays between 0 and 1, so the bar's geometry changes from frame
    // to frame.
    ui.image({460, 140, 360, 20}, {}, {0, 0, 1, 1}, bright,
             {FillMethod::horizontal, 0.5f + 0.5f * std::sin(t), 0, true});
    ui.rounded_rect({590, 300, 100, 100}, 50, rgb255(0, 0, 0, 90));  // countdown ring
    // The radial fill starts over every 5 seconds (t * 0.2 reaches 1). The 60-pixel disc drawn
    // after it covers the middle and leaves a ring 20 pixels wide.
    ui.image({590, 300, 100, 100}, {}, {0, 0, 1, 1}, rgb255(255, 255, 255, 230),
             {FillMethod::radial, std::fmod(t * 0.2f, 1.0f), 0, true}, 50);
    ui.rounded_rect({610, 320, 60, 60}, 30, rgb255(20, 24, 36));
    ui.rounded_rect({20, 80, 220, 22}, 11, panel);  // nitro bar
    ui.image({24, 84, 212, 14}, {}, {0, 0, 1, 1}, rgb255(80, 200, 255),
             {FillMethod::horizontal, 0.7f, 0, true}, 7);
    ui.line({1024, 114}, {1280, 114}, 2, rgb255(255, 255, 255, 120));
    ui.line({1024, 114}, {1024, 250}, 2, rgb255(255, 255, 255, 120));
  }
};

}  // namespace

// Missed goals are only printed. The exit code is 1 when the window or the GL renderer cannot be
// made, and 0 otherwise, also when there is no display to measure on.
int main(int argc, char** argv) {
  int frames = 300, env = 1, msaa = 0;
  float render_scale = 1.0f;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    // At least 10 frames, which keeps the sample lists from being empty for summarise; text that
    // is not a number reads as 0 and so becomes 10.
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--env") && i + 1 < argc) env = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--msaa") && i + 1 < argc) msaa = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
    else if (!std::strcmp(argv[i], "--render-scale") && i + 1 < argc) render_scale = std::strtof(argv[++i], nullptr);
  }
  // Has to come before open_window, since the display to connect to is taken from the DISPLAY
  // variable this may set.
  if (!ensure_display()) {
    std::printf("render bench: no display and no Xvfb; nothing measured\n");
    return 0;
  }
  WindowConfig wc;
  // With vsync on, the swap would wait for the screen's refresh and the whole-frame time would
  // measure the display.
  wc.vsync = false;
  wc.title = "render bench";
  wc.msaa = msaa;
  auto window = open_window(wc);
  if (!window) {
    std::printf("render bench: no window could be opened\n");
    // Each early return from here on must stop an Xvfb of our own, or it would go on running after
    // the bench.
    stop_display();
    return 1;
  }
  auto renderer = create_gl_renderer(window->gles() ? GlApi::es3 : GlApi::desktop_core);
  if (!renderer) {
    std::printf("render bench: no GL renderer\n");
    stop_display();
    return 1;
  }
  renderer->set_render_scale(render_scale);
  {
    // The scene lives in an inner block, so it is gone before the renderer it refers to is reset
    // at the end.
    RaceScene scene(*renderer, env);
    DrawList list;
    std::vector<double> build_cpu, submit_cpu, cpu, cpu_wall, whole;
    FrameStats fs;
    const glm::ivec2 size = window->drawable_size();
    // The first 20 frames are drawn but not recorded, which keeps one-time costs of first use out
    // of the figures.
    const int warmup = 20;
    for (int f = 0; f < frames + warmup; ++f) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) window->handle_event(e);
      // Scene time follows the frame number, not the clock, so frame f asks for the same moment on
      // a fast machine and a slow one.
      const float t = static_cast<float>(f) / 60.0f;
      const auto t0 = Clock::now();
      const double c0 = thread_cpu_ms();
      scene.build(list, t, 1.0f / 60.0f);
      const double c1 = thread_cpu_ms();
      renderer->render(list, size);
      // Read before finish, so the CPU figure covers handing the frame over and not the wait for
      // it to be drawn.
      const double c2 = thread_cpu_ms();
      const auto t1 = Clock::now();
      const bool last = f == frames + warmup - 1;
      // Saved before the swap, after which GL no longer guarantees what the back buffer holds.
      if (last && !screenshot.empty()) renderer->save_screenshot(screenshot);
      // Blocks until the drawing is done, so t2 covers the rendering itself and not just the
      // queueing of it.
      renderer->finish();
      window->swap();
      const auto t2 = Clock::now();
      if (f >= warmup) {
        build_cpu.push_back(c1 - c0);
        submit_cpu.push_back(c2 - c1);
        cpu.push_back(c2 - c0);
        cpu_wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        whole.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
      }
      fs = renderer->stats();
    }
    // The same frames through the null renderer: the renderer's own CPU work
    // (culling, sorting, batching, 2D and particle streams) without the driver.
    auto null_renderer = create_null_renderer();
    std::vector<double> own;
    {
      // A second scene, because mesh and material handles belong to the renderer that made them.
      // It starts again at t = 0 with fresh emitters.
      RaceScene twin(*null_renderer, env);
      DrawList l2;
      for (int f = 0; f < frames; ++f) {
        const float t = static_cast<float>(f) / 60.0f;
        const double a = thread_cpu_ms();
        twin.build(l2, t, 1.0f / 60.0f);
        null_renderer->render(l2, size);
        // Covers building and rendering together, so this figure compares with the build+submit
        // time, not with the submit time alone.
        own.push_back(thread_cpu_ms() - a);
      }
    }
    // Where the GL submit time goes: the same frame cut down step by step.
    struct Probe {
      const char* name;
      // Removes parts of a freshly built list before it is submitted.
      std::function<void(DrawList&)> cut;
    };
    // Each entry cuts less than the one before, so the difference between two neighbouring rows is
    // roughly the cost of the part added: "+ particles" less "both cameras" is the particles'
    // share.
    const Probe probes[] = {
        {"cameras and sky only", [](DrawList& l) { l.instances.clear(); l.particles.clear(); l.ui.clear(); }},
        {"+ meshes, main camera only", [](DrawList& l) { l.particles.clear(); l.ui.clear(); l.cameras.pop_back(); }},
        {"+ meshes, both cameras", [](DrawList& l) { l.particles.clear(); l.ui.clear(); }},
        {"+ particles", [](DrawList& l) { l.ui.clear(); }},
        {"+ 2D (the full frame)", [](DrawList&) {}},
    };
    std::vector<std::pair<const char*, double>> probe_ms;
    for (const Probe& p : probes) {
      std::vector<double> v;
      for (int f = 0; f < 60; ++f) {
        // Built at one fixed moment and outside the timed part, so only the submit is measured and
        // the probes differ by their cut alone.
        scene.build(list, 1.0f, 0.0f);
        p.cut(list);
        const double a = thread_cpu_ms();
        renderer->render(list, size);
        v.push_back(thread_cpu_ms() - a);
        // Draining the GPU after the reading keeps one sample's queued work from slowing the next
        // submit.
        renderer->finish();
        window->swap();
      }
      probe_ms.emplace_back(p.name, summarise(v).median);
    }
    const Stats c = summarise(cpu), cw = summarise(cpu_wall), bc = summarise(build_cpu), sc = summarise(submit_cpu),
                w = summarise(whole), o = summarise(own);
    const char* lp = std::getenv("LP_NUM_THREADS");
    double load = 0;
    // The first number in the file is the one-minute load average; it is printed so that a slow
    // result can be set against a busy machine. It stays 0 if the file cannot be read.
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(f, "%lf", &load) != 1) load = 0;
      std::fclose(f);
    }
    auto verdict = [](bool ok) { return ok ? "met" : "NOT met"; };
    std::printf("render bench: %dx%d, 3D at scale %.2f, environment %d, %d frames, MSAA %d, %u cores%s%s, load average %.1f\n",
                size.x, size.y, renderer->render_scale(), env, frames, msaa, std::thread::hardware_concurrency(), lp ? ", LP_NUM_THREADS=" : "",
                lp ? lp : "", load);
    std::printf("  GL renderer: %s\n", gl_renderer_name().c_str());
  {
    // With Mesa's submission thread the driver's vertex work runs beside the
    // game's thread; the figures below are the game thread's share.
    const char* gt = std::getenv("mesa_glthread");
    std::printf("  GL submission thread (mesa_glthread): %s\n", gt && std::string(gt) == "true" ? "on" : "off");
  }
    // The HUD vertices come from the last list built, which belongs to the final probe; that one
    // cuts nothing, so the count is for a full frame. The particle count is from the last frame of
    // the main loop.
    std::printf("  scene: %zu road chunks (%zu segments), 8 cars, %zu props, %d particles, %zu HUD vertices\n",
                scene.road_meshes.size(), scene.road.centres.size() - 1, scene.props.size(), fs.particles,
                list.ui.vertices().size());
    std::printf("  draw calls %d (mesh %d, particles %d, 2D %d; goal <= 300: %s), cameras %d, instances %d drawn / %d culled, %d triangles\n",
                fs.draw_calls, fs.mesh_draws, fs.particle_draws, fs.ui_draws, verdict(fs.draw_calls <= 300),
                fs.cameras, fs.instances_drawn, fs.instances_culled, fs.triangles);
    // The goal is judged on the median, so a few slow frames show in p95 without changing the
    // verdict.
    std::printf("  build+submit, CPU time of the game's thread: median %.3f ms, p95 %.3f ms, mean %.3f ms (goal <= 2 ms: %s)\n",
                c.median, c.p95, c.mean, verdict(c.median <= 2.0));
    std::printf("    of which building the draw list %.3f ms, the renderer and its GL calls %.3f ms (medians)\n",
                bc.median, sc.median);
    std::printf("    the same in wall time: median %.3f ms, p95 %.3f ms (includes time other processes took)\n",
                cw.median, cw.p95);
    std::printf("    the same frames on the null device (the renderer's own work): median %.3f ms, p95 %.3f ms\n",
                o.median, o.p95);
    for (const auto& [name, ms] : probe_ms) std::printf("    GL submit, %s: median %.3f ms CPU\n", name, ms);
    // The frame rate is 1000 over the median: 12.5 ms gives 80 fps, and the goal of 60 is met up
    // to about 16.7 ms.
    std::printf("  whole frame (build, submit, GL finished, swapped; wall): median %.3f ms, p95 %.3f ms, mean %.3f ms\n"
                "    = %.1f fps by the median (goal >= 60: %s)\n",
                w.median, w.p95, w.mean, 1000.0 / w.median, verdict(1000.0 / w.median >= 60.0));
  }
  // The order matters: the renderer needs the window's GL context to release its objects, and the
  // window needs the X server, so the server goes last.
  renderer.reset();
  window.reset();
  stop_display();
  return 0;
}
