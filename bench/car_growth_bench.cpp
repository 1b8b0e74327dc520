// How the race loop's cost grows with the number of cars: level 1 headless
// with the autopilot and 8, 16, 32 and 64 cars (counted as the race
// benchmarks' --cars counts them), each for the same stretch of race from
// the first frame. Prints the loop's thread CPU time per frame at each count
// and the exponent k of cost ~ n^k from 8 to 64 cars (goal: k <= 1, linear or
// better) beside the least-squares fit over all four.
//
//   bench_car_growth_bench [--seconds S] [--repeat R] [--level N]
// Each count runs R times and keeps its cheapest run: on a shared machine the
// load only ever adds time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "runner/bench_mode.h"

int main(int argc, char** argv) {
  double seconds = 30.0;
  int repeat = 2, level = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::max(1.0, std::atof(argv[i + 1]));
    if (!std::strcmp(argv[i], "--repeat")) repeat = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--level")) level = std::max(1, std::atoi(argv[i + 1]));
  }
  rf::log::set_quiet(true);
  const int counts[] = {8, 16, 32, 64};
  std::vector<double> xs, ys;
  std::printf("%-6s %10s %12s %9s %8s\n", "cars", "AI drove", "CPU us/frame", "speed", "frames");
  for (int n : counts) {
    double best_us = 0.0, best_speed = 0.0;
    long frames = 0;
    int driving = 0;
    for (int r = 0; r < repeat; ++r) {
      rf::bench::RaceConfig c;
      c.level = level;
      c.cars = n;  // as the race benchmarks' --cars
      c.seconds = seconds;
      const rf::bench::RaceResult got = rf::bench::race(c);
      if (!got.ok || got.frames == 0) {
        std::fprintf(stderr, "the race scene of level %d could not be built\n", level);
        return 1;
      }
      const double us = got.cpu_seconds * 1e6 / static_cast<double>(got.frames);
      if (r == 0 || us < best_us) {
        best_us = us;
        best_speed = got.speed_ratio;
        frames = got.frames;
        driving = got.cars_woken;
      }
    }
    xs.push_back(std::log(static_cast<double>(n)));
    ys.push_back(std::log(best_us));
    std::printf("%-6d %10d %12.1f %8.0fx %8ld\n", n, driving, best_us, best_speed, frames);
  }
  const double k_ends = (ys.back() - ys.front()) / (xs.back() - xs.front());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) mx += xs[i], my += ys[i];
  mx /= double(xs.size());
  my /= double(xs.size());
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) sxy += (xs[i] - mx) * (ys[i] - my), sxx += (xs[i] - mx) * (xs[i] - mx);
  std::printf("cost growth 8 -> 64 cars: n^%.2f (fit over all counts n^%.2f; goal <= n^1.00): %s\n", k_ends, sxy / sxx,
              k_ends <= 1.0 ? "met" : "MISSED");
  return 0;
}
