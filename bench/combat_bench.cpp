// Combat cost in a real race: level 1 headless with 8 cars driving (the
// autopilot's car and seven opponents) while 300 bullets stay in flight,
// fired through the bullet pool as the guns fire them, a third of them at the
// opponents (hits, flashes and sparks included) and the rest past them.
// Prints the race frame's time (p50, p99, max; goal p99 <= 0.1 ms) and the
// allocations per second, with the same race without bullets beside it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "combat/ProjectilePool.h"
#include "combat/checkAI.h"
#include "combat/combat_templates.h"
#include "combat/enemy_bullet_mover.h"
#include "platform/core/log.h"
#include "platform/ui/event_system.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/Vehicle_LevelScript.h"
#include "race/game_starter.h"
#include "runner/game_run.h"
#include "scenes/car_templates.h"

namespace {
// Heap allocations counted since the process started. It is never reset, so race() takes the
// difference of two readings around its measured frames.
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

// Replaces the program's global allocator. The standard library's default array and nothrow forms
// call this one, so they are counted too. A zero size asks malloc for one byte, because malloc(0)
// may return null and would then look like a failure.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace rf;

struct Figures {
  double p50 = 0, p99 = 0, max = 0;
  double allocations_per_second = 0;
  double bullets_in_flight = 0;
  std::uint64_t pool_made = 0, pool_reused = 0;
  int cars = 0;
};

// Takes the vector by value so that sorting leaves the caller's samples in frame order. The rank
// is rounded to the nearest sample: with 1200 samples, q = 0.99 gives 1187.51, so index 1187, and
// q = 1.0 gives the largest. Needs at least one sample.
double at(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

Figures race(bool bullets, int warm_seconds, int measure_seconds) {
  GameManager::level_no = 1;
  // Static state outlives a run: left true by the first race, it would end the wait below before
  // the second race had begun.
  game_starter::is_Race_Begin = false;
  Figures f;
  {
    RunConfig rc;
    rc.seed = 5;
    GameRun run(rc);
    run.start("2");
    run.enable_autopilot();
    Engine& e = run.engine();
    // Up to the race's start, then the seven opponents on the road ahead.
    for (int i = 0; i < 60 * 12 && !game_starter::is_Race_Begin; ++i) run.frame();
    GameObject* level = e.find_with_tag("Car_Level");
    auto* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
    GameObject* player = nullptr;
    for (GameObject* c : e.find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) player = c;
    if (!ls || !player) {
      std::printf("the race did not start\n");
      return f;
    }
    // The player's own gun stays quiet: the bench fires the bullets itself.
    if (auto* zone = player->find_child("AimZone")) zone->set_active(false);
    std::vector<Handle<GameObject>> opponents;
    for (GameObject* c : e.find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && st->Is_AiCar && st->enabled()) opponents.emplace_back(c);
    // Opponents already enabled count towards the seven, and only the shortfall is created. Each
    // new car stands three route points beyond the last, from point 6, at x offsets of -3 and 3 in
    // turn: i = 0 takes point 6, i = 1 point 9. It faces the following point, which is also its
    // first waypoint.
    for (int i = 0; opponents.size() < 7 && i < 12; ++i) {
      const std::size_t k = std::min(ls->route.size() - 1, static_cast<std::size_t>(6 + 3 * i));
      const glm::vec3 p = ls->route[k] + glm::vec3((i % 2 ? 3.0f : -3.0f), 1.0f, 0.0f);
      const glm::vec3 d = ls->route[std::min(ls->route.size() - 1, k + 1)] - ls->route[k];
      GameObject* car = e.instantiate(scenes::opponent_car(1 + i % 4), p, glm::quatLookAt(glm::normalize(d), glm::vec3(0, 1, 0)));
      if (auto* ai = car->get<AiDriver>()) {
        ai->set_enabled(true);
        ai->set_waypoint(static_cast<int>(k + 1));
      }
      opponents.emplace_back(car);
    }
    for (auto& o : opponents)
      if (o) o->get<CarStatus>()->Ai_CarHealth = 1 << 30;  // hit all the time, never destroyed

    const ObjectTemplate bullet = combat::bullet();
    ProjectilePool& pool = ProjectilePool::of(e);
    std::vector<Handle<GameObject>> flying;
    flying.reserve(400);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    // Runs before each frame: forgets bullets that are gone or inactive, then spawns until 300 are
    // held. In the race without bullets the list stays empty.
    auto top_up = [&] {
      std::erase_if(flying, [](const Handle<GameObject>& h) { return !h || !h->active_self(); });
      const glm::vec3 from = player->position() + glm::vec3(0, 1.4f, 0);
      while (bullets && flying.size() < 300) {
        glm::vec3 to = from + glm::vec3(u(rng) * 200.0f, u(rng) * 10.0f, u(rng) * 200.0f);
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
          // The aim is the opponent's position at this moment. If that car no longer exists, the
          // random point chosen above stands.
          GameObject* target = opponents[std::uniform_int_distribution<std::size_t>(0, opponents.size() - 1)(rng)].get();
          if (target) to = target->position();
        }
        const glm::vec3 muzzle = from + glm::vec3(u(rng) * 30.0f, 0.0f, u(rng) * 30.0f);
        GameObject* b = pool.spawn(bullet, muzzle, glm::quat(1, 0, 0, 0));
        auto* m = b->get<enemy_bullet_mover>();
        m->set_enabled(true);
        m->target = to;
        flying.emplace_back(b);
      }
    };

    // The first top-up spawns all 300 bullets at once; warming up keeps that burst out of the
    // figures.
    for (int i = 0; i < 60 * warm_seconds; ++i) {
      top_up();
      run.frame();
    }
    const std::uint64_t made0 = pool.made(), reused0 = pool.reused();
    std::vector<double> ms;
    double live = 0.0;
    // Read last, after the other baselines, so the window holds just the loop: the frames, the
    // top-ups and the growth of ms, which is the same in both races.
    const std::uint64_t a0 = g_allocations.load();
    for (int i = 0; i < 60 * measure_seconds; ++i) {
      top_up();
      live += static_cast<double>(flying.size());
      run.frame();
      ms.push_back(run.last_frame_ms());
    }
    // Taken before the percentiles, since each at() call copies the samples and would add an
    // allocation.
    const std::uint64_t allocations = g_allocations.load() - a0;
    f.p50 = at(ms, 0.5);
    f.p99 = at(ms, 0.99);
    f.max = at(ms, 1.0);
    // Divides by race time at 60 frames a second, not by wall-clock time, so a faster machine
    // doesn't show a higher rate.
    f.allocations_per_second = static_cast<double>(allocations) / measure_seconds;
    f.bullets_in_flight = live / static_cast<double>(ms.size());
    f.pool_made = pool.made() - made0;
    f.pool_reused = pool.reused() - reused0;
    for (auto& o : opponents) f.cars += o ? 1 : 0;
    // The player's car, which isn't in the opponents list.
    f.cars += 1;
  }
  return f;
}

void print(const char* what, const Figures& f) {
  std::printf("%-22s cars %d  bullets in flight %6.1f  frame p50 %.3f ms  p99 %.3f ms  max %.3f ms  allocations %8.0f/s"
              "  pool built %llu reused %llu\n",
              what, f.cars, f.bullets_in_flight, f.p50, f.p99, f.max, f.allocations_per_second,
              static_cast<unsigned long long>(f.pool_made), static_cast<unsigned long long>(f.pool_reused));
}

}  // namespace

int main() {
  log::set_quiet(true);
  // Both races use the same seed and lengths, so subtracting their allocation rates leaves what
  // the bullets add.
  const Figures quiet = race(false, 3, 20);
  const Figures busy = race(true, 3, 20);
  print("race, no bullets", quiet);
  print("race, 300 bullets", busy);
  std::printf("race frame p99 with 300 bullets: %.3f ms (goal <= 0.1 ms): %s\n", busy.p99, busy.p99 <= 0.1 ? "met" : "MISSED");
  std::printf("allocations the bullets add: %.0f/s\n", busy.allocations_per_second - quiet.allocations_per_second);
  return 0;
}
