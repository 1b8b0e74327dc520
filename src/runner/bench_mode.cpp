/*
 * Measures how fast the game runs and how quickly it starts, then prints the figures and can write
 * them as JSON. The race and physics modes run a race in this process under the autopilot, time
 * its frames and physics steps, and capture the final state with a hash; the physics mode then
 * runs the race again to compare the loop with Bullet's own step. The startup mode launches this
 * program again as a child, which writes timestamped marks to a pipe that the parent turns into
 * durations. Scene, hook and timers must be set up before the timed loop, and the hook and Bullet
 * timer must be detached before their targets go.
 */
#include "runner/bench_mode.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include "persistence/run_fields.h"
#include "platform/app/report.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/render/window.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/Vehicle_LevelScript.h"
#include "runner/game_run.h"
#include "scenes/car_templates.h"
#include "scenes/scenes.h"

// POSIX leaves this declaration to the program. It is passed on so that the child sees the same
// environment, display variables included.
extern char** environ;

namespace rf {
namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread only, so sleeping, waiting and work done on other threads do not
// show up in it.
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// This clock is shared by the processes of one machine, so a reading in the child can be
// subtracted from one in the parent.
double monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Under callgrind with --collect-atstart=no, only the race loop itself is
// counted: start-up, the scene build and the first frame are left out. Outside
// valgrind this is a few instructions and does nothing.
void toggle_instruction_count() {
#ifdef CALLGRIND_TOGGLE_COLLECT
  // A toggle, not a switch: race() calls it once before and once after its loop, and an unpaired
  // call would invert what is counted.
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Times every physics step the engine asks for, on the same world.
class TimedPhysics final : public PhysicsHook {
 public:
  // Keeps a reference, so the wrapped hook must outlive this object.
  explicit TimedPhysics(PhysicsHook& inner) : inner_(inner) {}
  void step(float dt) override {
    const double t0 = thread_cpu_ms();
    inner_.step(dt);
    const double ms = thread_cpu_ms() - t0;
    steps.push_back(ms);
    this_frame += ms;
  }
  // Grows by one entry per step. race() clears it after the first frame so that the statistics
  // cover the loop alone.
  std::vector<double> steps;
  // Sum over the steps of one frame, which may be none or several. It is not reset here: the race
  // loop sets it to zero before each frame.
  double this_frame = 0.0;

 private:
  PhysicsHook& inner_;
};

// FNV-1a over raw bytes.
struct Hasher {
  // Running state, so the result depends on the order in which values are fed in.
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the bit pattern, so the smallest difference in a float changes the result, and 0.0 and
  // -0.0 count as different.
  void f(float v) { bytes(&v, sizeof v); }
  // The closing zero byte marks where a string ends; without it "ab" then "c" would hash like "a"
  // then "bc".
  void s(std::string_view t) { bytes(t.data(), t.size()), bytes("\0", 1); }
};

// Extra computer cars spread along the route ahead of the start, woken like
// the level's own extra opponents when the race begins.
class ExtraCars {
 public:
  // Finds the route point nearest the player's start, then walks forward along the route and parks
  // a car at each wanted distance. Does nothing without a level script, a physics system, a
  // positive count or at least four route points. The cars stay parked until
  // wake_when_the_race_begins().
  void place(Engine& e, int count) {
    GameObject* level = e.find_with_tag(tags::Car_Level);
    auto* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
    PhysicsSystem* ps = e.physics();
    if (!ls || ls->route.size() < 4 || count <= 0 || !ps) return;
    level_ = ls;
    const auto& route = ls->route;
    glm::vec3 start = ls->player_start_pos ? ls->player_start_pos->position() : route.front();
    std::size_t first = 0;
    float best = 1e30f;
    for (std::size_t i = 0; i < route.size(); ++i)
      if (float d = glm::distance(route[i], start); d < best) best = d, first = i;
    // Cumulative distance along the route from the point nearest the start.
    std::vector<float> along(route.size(), 0.0f);
    // Points before the nearest one keep distance 0, and the distance does not wrap round at the
    // end of a closed route.
    for (std::size_t i = first + 1; i < route.size(); ++i) along[i] = along[i - 1] + glm::distance(route[i - 1], route[i]);
    // Without a layer of that name the ray below may hit any layer.
    const int ground = ps->layer_by_name("Ground");
    const physics::LayerMask mask = ground >= 0 ? physics::layer_bit(ground) : physics::kAllLayers;
    std::size_t at = first;
    for (int n = 0; n < count; ++n) {
      // Metres along the route: 30 for the first car, then 46, 62 and so on. Since the distances
      // rise, the search index carries over from car to car and never goes back.
      const float want = 30.0f + 16.0f * static_cast<float>(n);
      while (at + 2 < route.size() && along[at] < want) ++at;
      const glm::vec3 p = route[at], q = route[std::min(at + 1, route.size() - 1)];
      glm::vec3 fwd = q - p;
      // Drops the slope so that the car stands level and the side offset is horizontal.
      fwd.y = 0.0f;
      // Two points at the same place, or one straight above the other, give no direction, and
      // normalizing a zero vector would yield NaN.
      if (glm::length(fwd) < 1e-3f) fwd = glm::vec3(0, 0, -1);
      fwd = glm::normalize(fwd);
      const glm::vec3 right = glm::normalize(glm::cross(fwd, glm::vec3(0, 1, 0)));
      // Even cars go 2.5 m to the right of the route and odd ones 2.5 m to the left.
      glm::vec3 pos = p + right * ((n % 2 == 0) ? 2.5f : -2.5f);
      // The ray starts 6 m above the route point and is 30 m long, so it finds ground down to 24 m
      // below it. With no hit the route's own height stands.
      if (auto hit = ps->raycast(pos + glm::vec3(0, 6, 0), glm::vec3(0, -1, 0), 30.0f, mask)) pos.y = hit->point.y;
      // Starts the car a little above the ground so that it does not begin inside it.
      pos.y += 0.6f;
      const glm::quat rot = glm::quatLookAt(fwd, glm::vec3(0, 1, 0));
      // The second argument cycles through 1 to 4.
      GameObject* car = scenes::parked_opponent(e, 1 + n % 4, pos, rot);
      car->set_name("BenchOpponent_" + std::to_string(n + 1));
      if (auto* ai = car->get<AiDriver>()) {
        ai->route = route;
        ai->closed = ls->route_closed;
        // Five speed shares from 0.78 to 0.86, repeating every five cars, so neighbours do not all
        // drive alike.
        ai->speed_share = 0.78f + 0.02f * static_cast<float>(n % 5);
      }
      // The size is read before the car is appended, which makes it the index the car is about to
      // get. The waypoint is the one after the car's place, capped at the last route point.
      ids_.push_back({static_cast<int>(ls->Level_Ai_Cars.size()), static_cast<int>(std::min(at + 1, route.size() - 1))});
      ls->Level_Ai_Cars.emplace_back(car);
    }
  }

  // Called before every frame of the loop, but acts once: on the first call that finds the race
  // begun.
  void wake_when_the_race_begins() {
    if (woken_ || !GameStarterRunFields::is_Race_Begin || !level_) return;
    woken_ = true;
    if (Vehicle_LevelScript* ls = level_.get())
      for (auto [index, waypoint] : ids_) ls->Enable_Next_AI_Car(index, waypoint);
  }
  int count() const { return static_cast<int>(ids_.size()); }

 private:
  // A handle rather than a pointer, checked again at wake-up because the level script may be gone
  // by then.
  Handle<Vehicle_LevelScript> level_;
  std::vector<std::pair<int, int>> ids_;  // Level_Ai_Cars index, waypoint
  bool woken_ = false;
};

// Path length per car, for the report that they drove.
class Odometer {
 public:
  // Adds the straight line from the last sampled position, so a bend between two samples is cut
  // short. The first sample of a car only records where it is.
  void sample(Engine& e) {
    for (GameObject* c : e.find_all_with_tag(tags::car)) {
      auto& rec = by_id_[c->id()];
      const glm::vec3 p = c->position();
      if (rec.seen) rec.length += glm::distance(rec.last, p);
      rec.last = p;
      rec.seen = true;
      if (auto* st = c->get<CarStatus>()) rec.ai = st->Is_AiCar;
    }
  }
  /// Computer cars seen, and those of them that drove at least `m` metres.
  std::pair<int, int> computer_cars(float m) const {
    int seen = 0, drove = 0;
    // The comparison adds 1 or 0, so the second number can never exceed the first.
    for (const auto& [id, r] : by_id_)
      if (r.ai) ++seen, drove += r.length >= m;
    return {seen, drove};
  }

 private:
  struct Rec {
    glm::vec3 last{0.0f};
    float length = 0.0f;
    bool seen = false;
    bool ai = false;
  };
  // Keyed by object id and never pruned, so a car that is blown up still counts with the distance
  // it had covered.
  std::map<std::uint64_t, Rec> by_id_;
};

// Bullets and rockets in flight (their templates' names; finished ones are
// switched off and wait in their pool).
int count_projectiles(Engine& e) {
  int n = 0;
  for (GameObject* o : e.all_objects())
    if (o->active_in_hierarchy() && !o->destroyed() && (o->name() == "Bullet" || o->name() == "Rocket")) ++n;
  return n;
}

}  // namespace

// Percentiles are actual samples, picked by rounding q * (count - 1) to the nearest index. With
// 100 samples p50 is sorted index 50, p95 is 94 and p99 is 98. An empty input returns early,
// before the divisions by the count.
Stats Stats::of(const std::vector<double>& ms) {
  Stats s;
  s.count = ms.size();
  if (ms.empty()) return s;
  std::vector<double> v = ms;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * double(v.size() - 1) + 0.5))]; };
  s.p50 = at(0.50);
  s.p95 = at(0.95);
  s.p99 = at(0.99);
  s.max = v.back();
  double sum = 0;
  std::size_t over = 0;
  // Exactly 1.0 ms does not count as over.
  for (double x : v) sum += x, over += x > 1.0;
  s.mean = sum / double(v.size());
  s.share_over_1ms = double(over) / double(v.size());
  // Searched in the unsorted input, so it is the sample's position in time; the first one wins
  // when several share the maximum.
  s.max_at = static_cast<std::size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
  return s;
}

// The second number in statm is the resident size in pages; with 4096-byte pages 1000 pages give
// 4000 KB. If the file cannot be read the result is 0.
long resident_kb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Linux gives this in kilobytes. It is the high-water mark of the whole process, so in physics
// mode it covers both races.
long peak_resident_kb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

namespace {
// A car without a status counts as not computer-driven, and one without a controller keeps the
// default speed.
RaceEnd::Car car_now(GameObject& c) {
  RaceEnd::Car car;
  car.name = c.name();
  auto* st = c.get<CarStatus>();
  car.ai = st && st->Is_AiCar;
  const glm::vec3 p = c.position();
  const glm::quat q = c.rotation();
  car.x = p.x, car.y = p.y, car.z = p.z;
  car.qw = q.w, car.qx = q.x, car.qy = q.y, car.qz = q.z;
  if (auto* cc = c.get<CarController>()) car.speed_kmh = cc->speed();
  return car;
}

// Remembers every car's last pose, so one that is blown up (its object goes,
// a wreck takes its place) still counts at the race's end.
class DestroyedCars {
 public:
  // Stamps the cars present with the current round; a record left with an older stamp belongs to a
  // car that has vanished since the last call. That car moves to the gone list once, with its last
  // pose and the frame in which it was missed.
  void sample(Engine& e, long frame) {
    ++round_;
    for (GameObject* c : e.find_all_with_tag(tags::car)) {
      Rec& r = live_[c->id()];
      r.car = car_now(*c);
      r.round = round_;
    }
    for (auto it = live_.begin(); it != live_.end();) {
      if (it->second.round == round_) {
        ++it;
        continue;
      }
      it->second.car.destroyed = true;
      it->second.car.destroyed_frame = frame;
      gone_.push_back(it->second.car);
      it = live_.erase(it);
    }
  }
  const std::vector<RaceEnd::Car>& gone() const { return gone_; }

 private:
  struct Rec {
    RaceEnd::Car car;
    long round = 0;
  };
  // Ordered by id, so cars that vanish in the same frame are listed in a fixed order, which the
  // end hash depends on.
  std::map<std::uint64_t, Rec> live_;
  std::vector<RaceEnd::Car> gone_;
  long round_ = 0;
};
}  // namespace

// Hashes the living cars, then the destroyed ones, the visible texts, the active scene and the
// game time. Two runs get the same hash only if these agree in value and order, barring a
// collision, so a changed order here changes the hashes.
RaceEnd capture_race_end(Engine& e, const std::vector<RaceEnd::Car>& destroyed) {
  RaceEnd out;
  Hasher h;
  for (GameObject* c : e.find_all_with_tag(tags::car)) out.cars.push_back(car_now(*c));
  out.cars.insert(out.cars.end(), destroyed.begin(), destroyed.end());
  for (const RaceEnd::Car& car : out.cars) {
    h.s(car.name);
    for (float v : {car.x, car.y, car.z, car.qw, car.qx, car.qy, car.qz, car.speed_kmh}) h.f(v);
    // Frames are never negative, so -1 cannot be mistaken for a frame of destruction.
    h.f(car.destroyed ? static_cast<float>(car.destroyed_frame) : -1.0f);
  }
  std::ostringstream hud;
  for (GameObject* o : e.all_objects()) {
    if (!o->active_in_hierarchy() || o->destroyed()) continue;
    if (auto* t = o->get<ui::Text>(); t && t->enabled()) hud << o->name() << " = " << t->text << "\n";
  }
  out.hud = hud.str();
  h.s(out.hud);
  h.s(e.scenes().active());
  h.f(static_cast<float>(e.time().game));
  out.hash = h.h;
  return out;
}

// Builds the race scene, adds cars, runs one uncounted frame, then times the loop and gathers the
// results while the run still exists. When the scene cannot be built it returns early with ok not
// set to true.
RaceResult race(const RaceConfig& config) {
  RaceResult r;
  // The log's counter runs for the whole process, so the race's own errors are the difference.
  const int errors_before = log::error_count();
  RunConfig rc;
  if (!config.data_dir.empty()) rc.prefs = prefs::SqliteStore::open(prefs::store_path(config.data_dir));
  rc.seed = config.seed;
  // Set before the scene is built, as the level number travels in this static field and not as an
  // argument.
  GameManagerRunFields::level_no = config.level;
  {
    // The inner block ends the run before the log errors are counted, so errors logged during
    // shutdown are included.
    GameRun run(rc);
    Engine& e = run.engine();
    // Declared after the run and so destroyed before it. That is why both ways out of this block
    // put the run's own physics hook back.
    TimedPhysics timed(run.physics());
    if (config.time_steps) e.set_physics_hook(&timed);

    const auto build0 = Clock::now();
    if (!run.start("2")) {
      e.set_physics_hook(&run.physics());
      return r;
    }
    r.scene_ms = ms_since(build0);
    ExtraCars extra;
    // One of the configured cars is not added here, so a value of 1 or less adds none.
    extra.place(e, config.cars - 1);
    run.enable_autopilot();
    // The first frame runs the start callbacks of everything the build made
    // and gives the level's colliders their bodies.
    const auto first0 = Clock::now();
    run.frame();
    r.first_frame_ms = ms_since(first0);
    r.build_ms = ms_since(build0);
    // Drops the steps of the first frame, which has its own figure.
    timed.steps.clear();

    // Without a set length the race runs until the autopilot is finished, or at most 600 simulated
    // seconds.
    const double limit = config.seconds > 0 ? config.seconds : 600.0;
    std::vector<double> frame_ms, physics_ms;
    // Room for the longest loop up front (600 s gives 36002 entries), so that growing the vectors
    // does not disturb the timed loop.
    frame_ms.reserve(static_cast<std::size_t>(limit * 60.0) + 2);
    physics_ms.reserve(frame_ms.capacity());
    Odometer odo;
    DestroyedCars destroyed;
    double loop_real = 0.0;
    double bullet_ms = 0.0;
    // Hands over the address of a local variable, which is why it is taken back with a null
    // pointer after the loop.
    if (config.time_bullet) run.physics().world().time_bullet_steps(&bullet_ms);
    const double game0 = e.time().game;
    const auto loop0 = Clock::now();
    const double cpu0 = thread_cpu_ms();
    toggle_instruction_count();
    // Adding 1/60 again and again rounds, and the sum can end a hair below the limit; the small
    // margin prevents an extra frame. Ten seconds should give 600 frames.
    while (!e.app().quit_requested && loop_real + 1e-9 < limit) {
      if (config.seconds <= 0 && run.autopilot()->finished()) break;
      extra.wake_when_the_race_begins();
      timed.this_frame = 0.0;
      run.frame();
      frame_ms.push_back(run.last_frame_ms());
      physics_ms.push_back(timed.this_frame);
      loop_real += 1.0 / 60.0;
      // Every tenth of a simulated second is enough for path lengths.
      if (frame_ms.size() % 6 == 0) odo.sample(e);
      // Done every frame, so that the recorded frame of destruction is exact and the last pose is
      // at most one frame old.
      destroyed.sample(e, static_cast<long>(frame_ms.size()));
      // Looks twice per simulated second, so the maximum is that of the samples and a shorter peak
      // can slip by.
      if (frame_ms.size() % 30 == 0) r.bullets_max = std::max(r.bullets_max, count_projectiles(e));
    }
    toggle_instruction_count();
    r.wall_seconds = ms_since(loop0) / 1000.0;
    r.cpu_seconds = (thread_cpu_ms() - cpu0) / 1000.0;
    run.physics().world().time_bullet_steps(nullptr);
    r.bullet_seconds = bullet_ms / 1000.0;
    // Loop CPU time per unit of time in Bullet's step: 3 s against 2 s gives 1.5. Stays 0 when
    // Bullet was not timed.
    r.per_bullet = r.bullet_seconds > 0 ? r.cpu_seconds / r.bullet_seconds : 0.0;
    if (config.time_bullet) r.bullet_loop_cpu_seconds = r.cpu_seconds;
    r.game_seconds = e.time().game - game0;
    r.frames = static_cast<long>(frame_ms.size());
    r.speed_ratio = r.wall_seconds > 0 ? r.game_seconds / r.wall_seconds : 0.0;
    r.cpu_speed_ratio = r.cpu_seconds > 0 ? r.game_seconds / r.cpu_seconds : 0.0;
    r.frame = Stats::of(frame_ms);
    r.physics_step = Stats::of(timed.steps);
    r.physics_per_frame = Stats::of(physics_ms);
    r.end = capture_race_end(e, destroyed.gone());
    // A computer car counts as driving from 20 m on, so one merely nudged or settling on its
    // wheels does not.
    std::tie(r.computer_cars, r.cars_woken) = odo.computer_cars(20.0f);
    nlohmann::json rep = nlohmann::json::object();
    e.own<report::Report>().fill(rep);
    if (rep.contains("race") && rep["race"].contains("outcome") && rep["race"]["outcome"].is_string())
      r.outcome = rep["race"]["outcome"].get<std::string>();
    if (rep.contains("race")) r.race_report = rep["race"].dump();
    r.autopilot = run.autopilot()->report().dump();
    e.set_physics_hook(&run.physics());
    r.ok = true;
  }
  r.log_errors = log::error_count() - errors_before;
  return r;
}

}  // namespace bench

namespace {

void print_stats(const char* what, const bench::Stats& s) {
  std::printf("%-22s p50 %.3f  p95 %.3f  p99 %.3f  max %.3f ms  (mean %.3f, %zu samples, %.2f%% above 1 ms)\n", what,
              s.p50, s.p95, s.p99, s.max, s.mean, s.count, s.share_over_1ms * 100.0);
}

nlohmann::json stats_json(const bench::Stats& s) {
  return {{"p50", s.p50}, {"p95", s.p95},   {"p99", s.p99},
          {"max", s.max}, {"mean", s.mean}, {"share_over_1ms", s.share_over_1ms}, {"samples", s.count}};
}

// An empty path means no report was asked for and counts as success; "-" writes to standard
// output. A file that cannot be opened gives false, which callers turn into exit code 1.
bool write_json(const std::string& where, const nlohmann::json& j) {
  if (where.empty()) return true;
  const std::string text = j.dump(2) + "\n";
  if (where == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return true;
  }
  std::ofstream f(where);
  f << text;
  return bool(f);
}

// Returns 0 when the race ran and the report was written, otherwise 1.
int bench_race_mode(const Options& opt, bool physics) {
  bench::RaceConfig c;
  c.level = opt.level.value_or(1);
  c.cars = opt.cars;
  c.seconds = opt.seconds.value_or(0.0);
  c.seed = opt.seed;
  c.data_dir = opt.data_dir;
  log::set_development(opt.dev);
  bench::RaceResult r = bench::race(c);
  if (!r.ok) {
    std::fprintf(stderr, "roadfire: the race scene could not be built\n");
    return 1;
  }
  if (physics) {
    // A second race of the same level, cars and seed for the ratio to bare
    // stepSimulation, with Bullet's step timed and the step timers above left
    // out: their clock reads are the benchmark's, not the loop's, and would be
    // counted against it.
    bench::RaceConfig bare = c;
    bare.time_bullet = true;
    bare.time_steps = false;
    const bench::RaceResult b = bench::race(bare);
    // With the same seed both races should take the same number of frames. If they differ, the
    // second did other work and its ratio would say nothing about the first.
    if (!b.ok || b.frames != r.frames) {
      std::fprintf(stderr, "roadfire: the race timed against stepSimulation did not run its frames\n");
      return 1;
    }
    // Just the Bullet figures come from the second race; the frame and step statistics stay those
    // of the first.
    r.bullet_seconds = b.bullet_seconds;
    r.per_bullet = b.per_bullet;
    r.bullet_loop_cpu_seconds = b.cpu_seconds;
  }
  std::printf("bench %s: level %d, %d computer cars (%d of them drove), seed %llu\n", physics ? "physics" : "race",
              c.level, r.computer_cars, r.cars_woken, static_cast<unsigned long long>(c.seed));
  std::printf("%ld frames, %.1f s simulated in %.3f s: %.0fx real time (%.0fx on the loop's own CPU time); race %s; "
              "projectiles in flight at most %d\n",
              r.frames, r.game_seconds, r.wall_seconds, r.speed_ratio, r.cpu_speed_ratio,
              r.outcome.empty() ? "not over" : r.outcome.c_str(),
              r.bullets_max);
  if (physics) {
    print_stats("physics step:", r.physics_step);
    print_stats("physics per frame:", r.physics_per_frame);
    print_stats("whole frame:", r.frame);
    const double q50 = r.physics_step.p50 > 0 ? r.frame.p50 / r.physics_step.p50 : 0;
    const double q99 = r.physics_step.p99 > 0 ? r.frame.p99 / r.physics_step.p99 : 0;
    std::printf("whole frame / physics step: %.2fx at p50, %.2fx at p99\n", q50, q99);
    std::printf("race loop / bare stepSimulation (thread CPU, a second race without the step timers): %.2fx "
                "(%.3f s of %.3f s in Bullet's step)\n",
                r.per_bullet, r.bullet_seconds, r.bullet_loop_cpu_seconds);
  } else {
    print_stats("frame:", r.frame);
    print_stats("physics step:", r.physics_step);
  }
  std::printf("race scene build and first frame: %.1f ms (scene %.1f, first frame %.1f); peak resident memory %.1f MB; "
              "log errors %d\n",
              r.build_ms, r.scene_ms, r.first_frame_ms, double(bench::peak_resident_kb()) / 1024.0, r.log_errors);
  // An empty race or autopilot report is parsed as the text null, because parsing an empty string
  // would throw.
  nlohmann::json j = {{"mode", physics ? "physics" : "race"},
                      {"level", c.level},
                      {"computer_cars", r.computer_cars},
                      {"cars_driving", r.cars_woken},
                      {"frames", r.frames},
                      {"game_seconds", r.game_seconds},
                      {"wall_seconds", r.wall_seconds},
                      {"speed_ratio", r.speed_ratio},
                      {"cpu_seconds", r.cpu_seconds},
                      {"cpu_speed_ratio", r.cpu_speed_ratio},
                      {"bullet_seconds", r.bullet_seconds},
                      {"loop_per_bullet_step", r.per_bullet},
                      {"bullet_loop_cpu_seconds", r.bullet_loop_cpu_seconds},
                      {"outcome", r.outcome},
                      {"frame_ms", stats_json(r.frame)},
                      {"physics_step_ms", stats_json(r.physics_step)},
                      {"physics_per_frame_ms", stats_json(r.physics_per_frame)},
                      {"build_ms", r.build_ms},
                      {"scene_ms", r.scene_ms},
                      {"first_frame_ms", r.first_frame_ms},
                      {"bullets_max", r.bullets_max},
                      {"peak_rss_mb", double(bench::peak_resident_kb()) / 1024.0},
                      {"log_errors", r.log_errors},
                      {"race", nlohmann::json::parse(r.race_report.empty() ? "null" : r.race_report)},
                      {"autopilot", nlohmann::json::parse(r.autopilot.empty() ? "null" : r.autopilot)}};
  nlohmann::json cars = nlohmann::json::array();
  for (const auto& car : r.end.cars)
    cars.push_back({{"name", car.name},
                    {"ai", car.ai},
                    {"position", {car.x, car.y, car.z}},
                    {"rotation", {car.qw, car.qx, car.qy, car.qz}},
                    {"speed_kmh", car.speed_kmh},
                    {"destroyed", car.destroyed},
                    {"destroyed_frame", car.destroyed_frame}});
  // Sent as 16 hex digits in a string, since many JSON readers hold numbers as doubles and would
  // lose bits above 2^53.
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.end.hash));
  j["end"] = {{"hash", hash}, {"cars", cars}, {"hud", r.end.hud}};
  return write_json(opt.report, j) ? 0 : 1;
}

// A variable that is set but empty counts as no display.
bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The timed child of the start-up benchmark: the runner's own start, marks
// on stdout with the monotonic clock (comparable across processes).
int startup_child(const Options& opt) {
  // Writes straight to the descriptor rather than through buffered stdio, so a mark leaves at once
  // and in order. The parent parses this exact form: the word mark, a name, a time.
  auto mark = [](const char* what) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, "mark %s %.3f\n", what, bench::monotonic_ms());
    if (write(1, line, static_cast<std::size_t>(n)) < 0) return;
  };
  mark("main");
  log::set_development(opt.dev);
  RunConfig rc;
  rc.seed = opt.seed;
  rc.prefs = prefs::SqliteStore::open(prefs::store_path(opt.data_dir));
  // Falls back to headless without a display, even when that was not asked for.
  rc.window = !opt.headless && display_available();
  rc.development = opt.dev;
  rc.on_step = [&mark](const char* what) { mark((std::string("step_") + what).c_str()); };
  GameRun run(rc);
  render::Window* window = run.window();
  // The parent uses this name both as the display mode and as the key for the time at which
  // services were ready.
  mark(window ? "window" : "headless");
  run.enable_autopilot();  // answers the consent question as a player would
  if (!run.start(startup_scene_name)) return 2;
  mark("scene_built");
  bool bar_seen = false;
  long frames = 0;
  auto last = std::chrono::steady_clock::now();
  const double limit = opt.seconds.value_or(30.0);
  double loop_real = 0.0;
  while (!run.engine().app().quit_requested && loop_real < limit) {
    // Headless frames advance by a fixed 1/60 s however fast they run; with a window the real time
    // since the last frame is used.
    double dt = 1.0 / 60.0;
    if (window) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    const std::string before = run.engine().scenes().active();
    run.frame(dt);
    // Taken before the swap, while first_frame comes after it, so the difference between the two
    // is the cost of the swap.
    if (frames == 0) mark("first_built");
    if (window) window->swap();
    loop_real += dt;
    ++frames;
    if (frames == 1) mark("first_frame");
    GameObject* bar = run.engine().find("loading_panel");
    if (!bar_seen && bar && bar->active_in_hierarchy()) {
      bar_seen = true;
      mark("bar_shown");
    }
    const std::string now_scene = run.engine().scenes().active();
    if (now_scene != before && before == startup_scene_name) mark("startup_left");
    // The menu must be active both before and after the frame, so this marks the first frame that
    // belongs wholly to the menu, not the one that switched to it.
    if (now_scene == "main_menu" && before == "main_menu") {
      mark("menu_frame");
      break;
    }
    if (now_scene == "main_menu" && frames > 0 && before != "main_menu") {
      // The frame that activated the menu ended the start-up scene; the next
      // one is the menu's first.
    }
  }
  // Reports how far the loop came even when the menu was not reached; the parent judges that from
  // the marks.
  char line[96];
  const int n = std::snprintf(line, sizeof line, "frames %ld loop %.3f\n", frames, loop_real);
  if (write(1, line, static_cast<std::size_t>(n)) < 0) return 1;
  return 0;
}

// Spawns the child with its output on a pipe, reads until it ends, then turns the marks into
// milliseconds since just before the spawn. Returns 0 only if the menu was reached and the report
// written.
int startup_mode(const Options& opt, const std::string& self) {
  std::string dir = opt.data_dir;
  std::filesystem::path made;
  // Without a data directory the child gets a fresh temporary one, so saved state does not affect
  // the start. Only a directory made here is removed afterwards; one given by the user is kept.
  if (dir.empty()) {
    char tmpl[] = "/tmp/roadfire-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    dir = made = tmpl;
  }
  std::vector<std::string> args = {self, "--bench", "startup-child", "--data-dir", dir, "--seed", std::to_string(opt.seed)};
  if (opt.headless) args.push_back("--headless");
  if (opt.dev) args.push_back("--dev");
  if (opt.seconds) args.insert(args.end(), {"--seconds", std::to_string(*opt.seconds)});
  // These pointers lead into the strings of args, which must not be changed until the spawn is
  // done. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return 1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  const double t0 = bench::monotonic_ms();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must close its copy of the write end, or the read loop below would never see the
  // end of the pipe.
  close(out[1]);
  if (rc != 0) {
    std::fprintf(stderr, "roadfire: cannot start %s: %s\n", self.c_str(), std::strerror(rc));
    return 1;
  }
  std::string text;
  char buf[4096];
  // Reads to the end before waiting for the child: waiting first could hang both, with the child
  // blocked on a full pipe.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!made.empty()) std::filesystem::remove_all(made);

  std::map<std::string, double> at;
  std::string mode = "headless";
  long frames = 0;
  double loop = 0;
  std::istringstream in(text);
  // Words other than mark and frames are skipped, so other output on the child's stdout is passed
  // over.
  for (std::string word; in >> word;) {
    if (word == "mark") {
      std::string what;
      double t;
      in >> what >> t;
      at[what] = t - t0;
      if (what == "window") mode = "window";
    } else if (word == "frames") {
      std::string l;
      in >> frames >> l >> loop;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !at.count("first_frame")) {
    std::fprintf(stderr, "roadfire: the timed start-up did not reach its first frame\n");
    return 1;
  }
  std::printf("bench startup (%s): process start to main() %.1f ms, services ready %.1f ms, start-up scene built %.1f ms\n",
              mode.c_str(), at["main"], at[mode], at["scene_built"]);
  // Where the time to the first frame goes, step by step.
  std::printf("  steps (ms):");
  double prev = at["main"];
  // Each figure is the time since the previous mark present. A missing mark is skipped and its
  // time falls to the next one: without step_window, step_renderer counts from main.
  for (const char* s : {"step_window", "step_renderer", "step_interface", "step_audio", "step_scenes", "scene_built",
                        "first_built", "first_frame"}) {
    if (!at.count(s)) continue;
    // Cuts the five characters of "step_" off the printed name; the tested letters are enough to
    // tell these names apart.
    const char* name = s[0] == 's' && s[1] == 't' && s[4] == '_' ? s + 5 : s;
    std::printf(" %s %.1f,", name, at[s] - prev);
    prev = at[s];
  }
  std::printf(" (first_built: the first frame's logic, interface and GL calls; first_frame: its swap)\n");
  std::printf("start to the first interactive frame: %.1f ms\n", at["first_frame"]);
  const bool menu = at.count("menu_frame") && at.count("startup_left");
  double bar_ms = 0, menu_ms = 0;
  if (menu) {
    // With first_frame at 400 ms, startup_left at 3400 and menu_frame at 3450, the bar takes 3000
    // ms and the menu time without it is 450 ms.
    bar_ms = at["startup_left"] - at["first_frame"];
    menu_ms = at["menu_frame"] - bar_ms;
    std::printf("start-up scene after its first frame (the timed bar%s): %.1f ms\n",
                mode == "window" ? ", real time" : ", simulated at 1/60 s a frame", bar_ms);
    std::printf("start to the first menu frame, the bar left out: %.1f ms (with it %.1f ms)\n", menu_ms, at["menu_frame"]);
  } else {
    std::printf("the menu was not reached in %.1f s of loop time\n", loop);
  }
  nlohmann::json j = {{"mode", "startup"},          {"display", mode},         {"main_ms", at["main"]},
                      {"first_frame_ms", at["first_frame"]}, {"bar_ms", bar_ms}, {"menu_ms_without_bar", menu_ms},
                      {"menu_reached", menu},       {"frames", frames}};
  if (!write_json(opt.report, j)) return 1;
  // A menu that was not reached is a failure for the caller, though the report has been written by
  // then.
  return menu ? 0 : 1;
}

}  // namespace

// Exit code 2 stands for an unknown mode. The startup-child mode is the one startup_mode()
// launches, and its output is meant for that parent.
int run_bench(const Options& opt) {
  if (opt.bench == "race") return bench_race_mode(opt, false);
  if (opt.bench == "physics") return bench_race_mode(opt, true);
  // On Linux this path leads to the running program itself, whatever name or working directory it
  // was started with.
  if (opt.bench == "startup") return startup_mode(opt, "/proc/self/exe");
  if (opt.bench == "startup-child") return startup_child(opt);
  std::fprintf(stderr, "roadfire: --bench wants race, physics or startup, got '%s'\n", opt.bench.c_str());
  return 2;
}

}  // namespace rf
