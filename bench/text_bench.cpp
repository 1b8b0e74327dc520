// Label layout cost with every glyph already in the atlas (the per-frame
// case for a label whose text changed), plus shaping on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/arabic_shaper.h"
#include "platform/text/font_library.h"
#include "platform/text/text_layout.h"

namespace {

using namespace rf::text;

// Times text layout and, separately, the Arabic shaping and reordering steps. All layout
// benchmarks go through run_layout(), which lays the text out once to fill the glyph atlas and
// then times repeated layouts. The library and font set are function-local statics, created on
// first use and shared, so glyphs cached by one benchmark remain for the next.
FontLibrary& library() {
  static FontLibrary lib;
  return lib;
}

const FontSet& fonts() {
  static const FontSet set = library().interface_fonts(FontWeight::bold);
  return set;
}

// 40 code points each.
constexpr const char* kLatin40 = "Select your car and start the race: 1500";
constexpr const char* kArabic40 = "اختر سيارتك وابدأ السباق الآن مع أصدقائك";

void run_layout(benchmark::State& state, const char* text, LayoutParams p) {
  // SkipWithError() does not leave the function, so the return is needed to avoid laying out text
  // without fonts.
  if (fonts().empty()) {
    state.SkipWithError("interface fonts not installed");
    return;
  }
  TextLayout warm = layout_text(text, fonts(), library().atlas(), p);  // rasterise once
  // The version is compared again after the loop. A change means that the atlas was altered during
  // timing, so the run is marked as failed.
  const auto version = library().atlas().version();
  for (auto _ : state) {
    TextLayout l = layout_text(text, fonts(), library().atlas(), p);
    // Keeps the compiler from dropping a layout whose result is otherwise unused.
    benchmark::DoNotOptimize(l.quads.data());
  }
  if (library().atlas().version() != version) state.SkipWithError("glyphs were not cached");
  state.counters["quads"] = static_cast<double>(warm.quads.size());
  state.counters["lines"] = warm.line_count;
}

LayoutParams one_line() {
  LayoutParams p;
  p.pixel_size = 28;
  p.box_width = 900;
  p.box_height = 60;
  return p;
}

LayoutParams fitted_box() {
  // Larger text in a narrower box than one_line(), with best_fit on, so that the size search is
  // measured too.
  LayoutParams p;
  p.pixel_size = 48;
  p.box_width = 300;
  p.box_height = 90;
  p.best_fit = true;
  return p;
}

void BM_Layout40Latin(benchmark::State& s) { run_layout(s, kLatin40, one_line()); }
void BM_Layout40Arabic(benchmark::State& s) { run_layout(s, kArabic40, one_line()); }
void BM_Layout40LatinBestFit(benchmark::State& s) { run_layout(s, kLatin40, fitted_box()); }
void BM_Layout40ArabicBestFit(benchmark::State& s) { run_layout(s, kArabic40, fitted_box()); }

void BM_ShapeArabic40(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(shape_arabic(kArabic40));
}

void BM_DisplayOrderArabic40(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(to_display_order(kArabic40));
}

BENCHMARK(BM_Layout40Latin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout40Arabic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout40LatinBestFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout40ArabicBestFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeArabic40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayOrderArabic40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
