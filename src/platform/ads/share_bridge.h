// The bridge to the phone's share sheet: a plugin class with a static share
// call taking a headline, a subject and a text. Only Android has one; the
// desktop build installs a recording bridge that logs what would be shared,
// so the share flow can be followed (and tested) without a phone.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rf {
class Engine;
}

namespace rf::share {

class Bridge {
 public:
  virtual ~Bridge() = default;
  /// Hands the message to the share sheet.
  virtual void share(const std::string& headline, const std::string& subject, const std::string& text) = 0;
};

/// Logs and keeps every message instead of opening a share sheet.
class RecordingBridge final : public Bridge {
 public:
  struct Message {
    std::string headline, subject, text;
  };
  void share(const std::string& headline, const std::string& subject, const std::string& text) override;
  std::vector<Message> shared;
};

/// The plugin class of this name on `engine`, or null when the platform has none.
Bridge* find_plugin(Engine& engine, const std::string& class_name);
/// Installs the bridge that `find_plugin` returns on `engine` (null: none).
void set_plugin(Engine& engine, std::unique_ptr<Bridge> bridge);

}  // namespace rf::share
