// The game's one logger. Lines go to standard error and to any attached sink
// (tests capture them). Content problems use `problem`: an error line in
// development builds, a plain line otherwise.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rf::log {

enum class Level { info, warning, error };

/// A plain line.
void info(std::string_view text);
/// A warning line (never counted as an error).
void warn(std::string_view text);
/// An error line; counted in `error_count`.
void error(std::string_view text);
/// A content or data problem: `error` in development builds, `info` otherwise.
void problem(std::string_view text);

/// `text` made safe for a log line: control characters (terminal escapes
/// among them), DEL and backslashes written as \xNN, so text from outside
/// cannot forge lines or drive the terminal.
std::string printable(std::string_view text);

/// Number of error lines written since start or the last `reset_counts`.
int error_count();
void reset_counts();

/// Development-build flag that decides the tier of `problem`.
void set_development(bool dev);
bool development();

/// Silences standard error output (sinks still receive lines).
void set_quiet(bool quiet);

using Sink = std::function<void(Level, std::string_view)>;
/// Adds a sink; returns an id for `remove_sink`.
int add_sink(Sink sink);
void remove_sink(int id);

}  // namespace rf::log
