/*
 * Funnels log lines through one `write`, which counts errors, prints to standard error unless
 * quiet, then calls each sink in the order added. The flags, error count and sinks live in a
 * single process-wide `State`. Text is written as given, so callers run outside text through
 * `printable` first.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace rf::log {
namespace {

struct State {
  bool dev = false;
  bool quiet = false;
  int errors = 0;
  int next_sink = 1;
  std::vector<std::pair<int, Sink>> sinks;
};

State& state() {
  static State s;
  return s;
}

void write(Level level, std::string_view text) {
  State& s = state();
  if (level == Level::error) ++s.errors;
  if (!s.quiet) {
    const char* prefix = level == Level::error ? "error: " : level == Level::warning ? "warning: " : "";
    // A string_view need not end in a null, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  for (auto& [id, sink] : s.sinks) sink(level, text);
}

}  // namespace

void info(std::string_view text) { write(Level::info, text); }
void warn(std::string_view text) { write(Level::warning, text); }
void error(std::string_view text) { write(Level::error, text); }
void problem(std::string_view text) { write(state().dev ? Level::error : Level::info, text); }

std::string printable(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // A newline, 0x0a, comes out as \x0a (high nibble 0, low nibble 10). Bytes from 0x80 up pass
    // unchanged, so UTF-8 survives.
    if (c < 0x20 || c == 0x7f || c == '\\') {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int error_count() { return state().errors; }
void reset_counts() { state().errors = 0; }

void set_development(bool dev) { state().dev = dev; }
bool development() { return state().dev; }
void set_quiet(bool quiet) { state().quiet = quiet; }

int add_sink(Sink sink) {
  State& s = state();
  s.sinks.emplace_back(s.next_sink, std::move(sink));
  // Removing a sink does not free its id for reuse.
  return s.next_sink++;
}

void remove_sink(int id) {
  auto& v = state().sinks;
  std::erase_if(v, [id](const auto& p) { return p.first == id; });
}

}  // namespace rf::log
