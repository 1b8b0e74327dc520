// An SQLite file system over the default one whose writes can be made to
// fail on purpose: one chosen write, or that one and every later one, as a
// failing or full disk fails them. Installed as the default for its lifetime,
// so every connection opened meanwhile goes through it.
#pragma once

namespace rf::quality {

class FailingVfs {
 public:
  FailingVfs();
  ~FailingVfs();
  FailingVfs(const FailingVfs&) = delete;
  FailingVfs& operator=(const FailingVfs&) = delete;

  /// Counts writes (data, truncation and sync calls) from zero again; the
  /// `n`-th one from now (0-based) fails, and with `and_later` every one after it.
  void fail_at(long n, bool and_later);
  /// Lets every write through again (the count goes on).
  void heal();
  /// Writes seen since the last fail_at.
  long writes() const;
  /// Writes refused since the last fail_at.
  long refused() const;
};

}  // namespace rf::quality
