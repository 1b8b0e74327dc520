// The analytics service: custom events with a key/value map, the standard
// custom events and the standard store-opened event. The queue service keeps
// every event in a SQLite queue in the data folder (bounded: the oldest go
// first past the cap) and, when an endpoint is configured, sends them in JSON
// batches and removes a batch once the endpoint acknowledged it (any 2xx).
// The memory service keeps events in memory only (tests, runs without a data folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"

struct sqlite3;

namespace rf::analytics {

/// A value of an event's data map: a 32-bit integer or a string.
using Value = std::variant<std::int32_t, std::string>;
using Data = std::map<std::string, Value>;

enum class EventKind { custom, standard_custom, store_opened };
enum class StoreType { soft, hard };

struct Event {
  std::int64_t id = 0;  ///< queue order (0 for events never queued)
  EventKind kind = EventKind::custom;
  std::string name;
  Data data;
  double time = 0.0;  ///< seconds since 1970 (UTC)
};

/// "custom", "standard_custom" or "store_opened".
std::string_view kind_name(EventKind k);
/// One event as the JSON object the queue dump and the batches use.
nlohmann::json to_json(const Event& e);

class Service {
 public:
  virtual ~Service() = default;
  /// A custom event.
  virtual void custom_event(std::string_view name, const Data& data) = 0;
  /// A custom event of the service's standard-event set.
  virtual void standard_custom_event(std::string_view name, const Data& data) = 0;
  /// The standard store-opened event (no data beyond the store type).
  virtual void store_opened(StoreType type) = 0;
  /// Sends what is due through `http`; called once per frame.
  virtual void pump(net::HttpClient& /*http*/) {}
  /// Events waiting in the queue, oldest first.
  virtual std::vector<Event> queued() const = 0;
};

/// Keeps events in memory (bounded like the queue).
class MemoryService final : public Service {
 public:
  explicit MemoryService(std::size_t cap = 10000) : cap_(cap) {}
  void custom_event(std::string_view name, const Data& data) override;
  void standard_custom_event(std::string_view name, const Data& data) override;
  void store_opened(StoreType type) override;
  std::vector<Event> queued() const override { return events_; }
  /// Every event received, oldest first (tests read this).
  const std::vector<Event>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  void add(Event e);
  std::vector<Event> events_;
  std::size_t cap_;
  std::int64_t next_id_ = 1;
};

struct QueueConfig {
  std::size_t cap = 10000;        ///< events kept; the oldest are dropped past it
  std::string endpoint;           ///< where batches go; empty: nothing is sent
  std::size_t batch_size = 50;
  double send_interval = 10.0;    ///< real seconds between batches
  double max_backoff = 300.0;     ///< real seconds between tries after failures, at most
};

/// The persistent queue, in `<data_dir>/analytics.db`.
class QueueService final : public Service {
 public:
  /// Opens (or creates) the queue. A file that is not a usable queue is set
  /// aside (renamed) and a new one started; when nothing can be written the
  /// events live in memory for the run. Every such step is logged.
  QueueService(const std::filesystem::path& db_path, QueueConfig config);
  ~QueueService() override;
  QueueService(const QueueService&) = delete;
  QueueService& operator=(const QueueService&) = delete;

  void custom_event(std::string_view name, const Data& data) override;
  void standard_custom_event(std::string_view name, const Data& data) override;
  void store_opened(StoreType type) override;
  void pump(net::HttpClient& http) override;
  std::vector<Event> queued() const override;

  /// Events in the queue now.
  std::size_t size() const;
  /// False when the queue fell back to memory for this run.
  bool persistent() const { return db_ != nullptr; }
  /// A batch is on its way.
  bool sending() const { return in_flight_ != nullptr; }
  /// Batches acknowledged so far.
  int batches_acknowledged() const { return acked_; }
  /// Lets the next pump send at once (tests, a flush before quitting).
  void send_now() { next_send_ = 0.0; }

 private:
  void add(EventKind kind, std::string_view name, const Data& data);
  bool open(const std::filesystem::path& path);
  void close();
  void trim();
  std::vector<Event> read(std::size_t limit) const;

  QueueConfig config_;
  sqlite3* db_ = nullptr;
  MemoryService memory_;
  std::size_t count_ = 0;
  net::RequestPtr in_flight_;
  std::vector<std::int64_t> batch_ids_;
  double next_send_ = 0.0;
  double backoff_ = 0.0;
  int acked_ = 0;
  bool endpoint_refused_ = false;
};


/// The queue file inside a data folder: `<data_dir>/analytics.db`.
std::filesystem::path queue_path(const std::filesystem::path& data_dir);

/// Prints the queue of `data_dir` to `out`, one JSON object per line, oldest
/// first. Returns 0, or 1 when a queue file exists but cannot be read.
int analytics_dump(const std::filesystem::path& data_dir, std::ostream& out);

}  // namespace rf::analytics
