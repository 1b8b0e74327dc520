// Engine core figures: a frame over many objects, a named message, a tag
// lookup and resuming many waiting routines.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using namespace rf;

// Does next to nothing, so the frame time is mostly the engine's cost of reaching 10,000
// components.
struct Spinner : Component {
  float angle = 0.0f;
  void update() override { angle += engine().time().delta; }
};

struct Hit : Component {
  int hits = 0;
  void make_damage(int d) { hits += d; }
  RF_MESSAGES(on<&Hit::make_damage>(Message<int>{"make_damage"}))
};
struct Quiet : Component {};

void BM_FrameOver10kObjects(benchmark::State& st) {
  Engine e;
  for (int i = 0; i < 10000; ++i) e.create("o")->add<Spinner>();
  // One frame before timing, so work done only on the first frame stays out of the result.
  e.frame(1.0 / 60.0);
  for (auto _ : st) e.frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameOver10kObjects)->Unit(benchmark::kMillisecond);

// One component of the four handles the message; the three Quiet ones show what passing over the
// others costs.
void BM_MessageToFourComponents(benchmark::State& st) {
  Engine e;
  GameObject* o = e.create("car");
  o->add<Quiet>();
  o->add<Hit>();
  o->add<Quiet>();
  o->add<Quiet>();
  constexpr Message<int> make_damage{"make_damage"};
  for (auto _ : st) e.send(o, make_damage, 10);
}
BENCHMARK(BM_MessageToFourComponents);

void BM_TagLookupAmong10k(benchmark::State& st) {
  Engine e;
  // The tag sought goes to the last object made; the rest share t0 to t49. A search in creation
  // order would have to pass 9,999 objects first.
  for (int i = 0; i < 10000; ++i) e.create("o")->set_tag(i == 9999 ? "ingamegui" : "t" + std::to_string(i % 50));
  for (auto _ : st) benchmark::DoNotOptimize(e.find_with_tag("ingamegui"));
}
BENCHMARK(BM_TagLookupAmong10k);

struct Waiter : Component {
  int resumed = 0;
  Routine wait_loop() {
    for (;;) {
      co_await next_frame();
      ++resumed;
    }
  }
};

// All 10,000 routines belong to one component and wait for the next frame, so each frame has to
// wake them all.
void BM_Resume10kRoutines(benchmark::State& st) {
  Engine e;
  GameObject* o = e.create("o");
  auto* w = o->add<Waiter>();
  for (int i = 0; i < 10000; ++i) w->start_routine(w->wait_loop());
  e.frame(1.0 / 60.0);
  for (auto _ : st) e.frame(1.0 / 60.0);
  // The + 1 is the untimed frame above. The counter reads 10,000 when every routine resumes once a
  // frame.
  st.counters["resumed_per_frame"] = double(w->resumed) / double(st.iterations() + 1);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rf::log::set_quiet(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
