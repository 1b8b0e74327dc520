// A notice of the ad package: a list of parameterless subscribers held for the
// whole run. Raising it calls every subscriber in the order of subscription;
// one that left the list while the notice was being raised is not called.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rf::ads {

class Notice {
 public:
  using Fn = std::function<void()>;

  /// Adds a subscriber; returns its id (never 0) for `unsubscribe`.
  std::uint64_t subscribe(Fn f) {
    subs_.emplace_back(next_, std::move(f));
    return next_++;
  }
  /// Removes a subscriber; an unknown id or 0 is ignored.
  void unsubscribe(std::uint64_t id) {
    std::erase_if(subs_, [id](const auto& s) { return s.first == id; });
  }
  /// Calls the subscribers in order of subscription.
  void raise() const {
    std::vector<std::uint64_t> ids;
    ids.reserve(subs_.size());
    for (const auto& s : subs_) ids.push_back(s.first);
    for (std::uint64_t id : ids) {
      Fn f;
      for (const auto& s : subs_)
        if (s.first == id) f = s.second;
      if (f) f();
    }
  }
  /// Subscribers now.
  std::size_t size() const { return subs_.size(); }

 private:
  std::vector<std::pair<std::uint64_t, Fn>> subs_;
  std::uint64_t next_ = 1;
};

}  // namespace rf::ads
