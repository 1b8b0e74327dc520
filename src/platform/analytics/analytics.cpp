/*
 * Collects analytics events, gives each an id and a wall-clock time, and holds them oldest first,
 * dropping the oldest above a cap. One service keeps them in a memory list; the other writes them
 * to an SQLite table and turns to a memory list when no database can be opened. Sending needs
 * repeated calls of `pump`: one call posts a batch, a later one sees the result and either deletes
 * those rows or plans another try. A separate dump opens the same file read-only and prints one
 * JSON object per line.
 */
#include "platform/analytics/analytics.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "platform/core/log.h"

namespace rf::analytics {
namespace {

// Used for event times and file names, which must mean something after the program ends.
double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Used for the pauses between sends, so that a change of the system clock neither blocks nor
// hurries them.
double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

nlohmann::json data_json(const Data& d) {
  // Starting from an object makes empty data come out as "{}" rather than "null".
  nlohmann::json j = nlohmann::json::object();
  for (const auto& kv : d) std::visit([&](const auto& x) { j[kv.first] = x; }, kv.second);
  return j;
}

// Keeps integers and strings only; other value types are dropped, and anything that is not an
// object gives empty data.
Data data_from_json(const nlohmann::json& j) {
  Data d;
  if (!j.is_object()) return d;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_number_integer())
      d[it.key()] = static_cast<std::int32_t>(it.value().get<long long>());
    else if (it.value().is_string())
      d[it.key()] = it.value().get<std::string>();
  }
  return d;
}

EventKind kind_from(std::string_view s) {
  if (s == "standard_custom") return EventKind::standard_custom;
  if (s == "store_opened") return EventKind::store_opened;
  return EventKind::custom;
}

const char* store_name(StoreType t) { return t == StoreType::soft ? "soft" : "hard"; }

// A prepared statement that finalizes itself.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    // A failed prepare leaves `s` null, which callers test through the bool conversion; finalizing
    // null does nothing.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Stmt() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

std::string column_text(sqlite3_stmt* s, int col) {
  // SQLite returns null for a NULL column, and building a string from a null pointer is undefined.
  const unsigned char* t = sqlite3_column_text(s, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

std::vector<Event> read_events(sqlite3* db, std::size_t limit) {
  std::vector<Event> out;
  Stmt st(db, "SELECT id, kind, name, data, time FROM events ORDER BY id LIMIT ?");
  if (!st) return out;
  sqlite3_bind_int64(st.s, 1, static_cast<sqlite3_int64>(limit));
  while (sqlite3_step(st.s) == SQLITE_ROW) {
    Event e;
    e.id = sqlite3_column_int64(st.s, 0);
    e.kind = kind_from(column_text(st.s, 1));
    e.name = column_text(st.s, 2);
    // With exceptions switched off, broken JSON parses to a discarded value, which is no object,
    // so the event is still returned with empty data.
    e.data = data_from_json(nlohmann::json::parse(column_text(st.s, 3), nullptr, false));
    e.time = sqlite3_column_double(st.s, 4);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

// These words are stored in the `kind` column and read back by `kind_from`. Changing one makes
// rows already queued read as custom events.
std::string_view kind_name(EventKind k) {
  switch (k) {
    case EventKind::custom: return "custom";
    case EventKind::standard_custom: return "standard_custom";
    case EventKind::store_opened: return "store_opened";
  }
  return "custom";
}

nlohmann::json to_json(const Event& e) {
  return {{"id", e.id}, {"kind", kind_name(e.kind)}, {"name", e.name}, {"data", data_json(e.data)}, {"time", e.time}};
}

// Memory service ------------------------------------------------------------

void MemoryService::add(Event e) {
  // The id 0 and time 0.0 passed in by the callers are overwritten here.
  e.id = next_id_++;
  e.time = wall_seconds();
  events_.push_back(std::move(e));
  // Cuts from the front: with a cap of 3 and 4 events held, the first one goes.
  if (events_.size() > cap_) events_.erase(events_.begin(), events_.begin() + static_cast<long>(events_.size() - cap_));
}

void MemoryService::custom_event(std::string_view name, const Data& data) {
  add({0, EventKind::custom, std::string(name), data, 0.0});
}
void MemoryService::standard_custom_event(std::string_view name, const Data& data) {
  add({0, EventKind::standard_custom, std::string(name), data, 0.0});
}
void MemoryService::store_opened(StoreType type) {
  add({0, EventKind::store_opened, "store_opened", Data{{"store_type", std::string(store_name(type))}}, 0.0});
}

// Queue service -------------------------------------------------------------

QueueService::QueueService(const std::filesystem::path& path, QueueConfig config)
    : config_(std::move(config)), memory_(config_.cap) {
  if (!open(path)) {
    // Set the unusable file aside and start a new one.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      auto aside = path;
      // The time in seconds keeps files set aside at different moments from replacing each other.
      aside += ".unreadable-" + std::to_string(static_cast<long long>(wall_seconds()));
      std::filesystem::rename(path, aside, ec);
      if (ec)
        log::error("analytics: the queue " + path.string() + " cannot be set aside: " + ec.message());
      else
        log::error("analytics: the queue " + path.string() + " was unusable and is kept as " + aside.string());
      // SQLite finds these side files by name, so leftovers of the old database would be taken as
      // belonging to the new one.
      for (const char* extra : {"-wal", "-shm"}) {
        auto p = path;
        p += extra;
        std::filesystem::remove(p, ec);
      }
    }
    if (!open(path)) log::error("analytics: no queue file can be written; events are kept in memory for this run");
  }
  if (!config_.endpoint.empty()) {
    std::string why;
    if (!net::url_allowed(config_.endpoint, &why)) {
      log::warn("analytics: the endpoint is refused (" + why + "); events stay queued");
      // The endpoint is checked once, here; `pump` looks only at this flag.
      endpoint_refused_ = true;
    }
  }
}

QueueService::~QueueService() { close(); }

void QueueService::close() {
  // Also needed after a failed open, because SQLite usually hands back a handle even then. A null
  // `db_` is what switches the other methods to the memory list.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool QueueService::open(const std::filesystem::path& path) {
  close();
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (sqlite3_open_v2(path.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  // Waits up to 200 milliseconds for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 200);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS events ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " kind TEXT NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL, time REAL NOT NULL);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  Stmt check(db_, "PRAGMA quick_check");
  if (!check || sqlite3_step(check.s) != SQLITE_ROW || column_text(check.s, 0) != "ok") {
    close();
    return false;
  }
  Stmt count(db_, "SELECT COUNT(*) FROM events");
  if (!count || sqlite3_step(count.s) != SQLITE_ROW) {
    close();
    return false;
  }
  // Rows left by earlier runs count too. From here `count_` is kept by hand, so code that inserts
  // or deletes rows must adjust it.
  count_ = static_cast<std::size_t>(sqlite3_column_int64(count.s, 0));
  return true;
}

void QueueService::add(EventKind kind, std::string_view name, const Data& data) {
  if (!db_) {
    if (kind == EventKind::custom) memory_.custom_event(name, data);
    else if (kind == EventKind::standard_custom) memory_.standard_custom_event(name, data);
    else memory_.store_opened(StoreType::soft);
    return;
  }
  Stmt st(db_, "INSERT INTO events (kind, name, data, time) VALUES (?, ?, ?, ?)");
  const std::string k(kind_name(kind));
  const std::string n(name);
  const std::string d = data_json(data).dump();
  bool ok = static_cast<bool>(st);
  if (ok) {
    sqlite3_bind_text(st.s, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 3, d.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st.s, 4, wall_seconds());
    ok = sqlite3_step(st.s) == SQLITE_DONE;
  }
  if (!ok) {
    log::error("analytics: event " + n + " could not be queued: " + sqlite3_errmsg(db_));
    return;
  }
  ++count_;
  trim();
}

void QueueService::trim() {
  if (count_ <= config_.cap) return;
  Stmt st(db_, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?)");
  if (!st) return;
  // With a cap of 100 and 103 rows the limit is 3, and the three lowest ids, the oldest events,
  // are deleted.
  sqlite3_bind_int64(st.s, 1, static_cast<sqlite3_int64>(count_ - config_.cap));
  if (sqlite3_step(st.s) == SQLITE_DONE) count_ -= static_cast<std::size_t>(sqlite3_changes(db_));
}

void QueueService::custom_event(std::string_view name, const Data& data) { add(EventKind::custom, name, data); }
void QueueService::standard_custom_event(std::string_view name, const Data& data) {
  add(EventKind::standard_custom, name, data);
}
void QueueService::store_opened(StoreType type) {
  add(EventKind::store_opened, "store_opened", Data{{"store_type", std::string(store_name(type))}});
}

std::vector<Event> QueueService::read(std::size_t limit) const {
  if (!db_) {
    auto v = memory_.events();
    // Keeps the front of the list, so the oldest events are returned, as the query does with its
    // ordering by id.
    if (v.size() > limit) v.resize(limit);
    return v;
  }
  return read_events(db_, limit);
}

std::vector<Event> QueueService::queued() const { return read(config_.cap); }

std::size_t QueueService::size() const { return db_ ? count_ : memory_.events().size(); }

void QueueService::pump(net::HttpClient& http) {
  if (config_.endpoint.empty() || endpoint_refused_ || !db_) return;
  const double now = steady_seconds();
  if (in_flight_) {
    // One request at a time: nothing new is sent until this one has finished and been dealt with.
    if (!in_flight_->done()) return;
    if (in_flight_->ok()) {
      // Acknowledged: exactly the events of this batch leave the queue.
      sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
      Stmt del(db_, "DELETE FROM events WHERE id = ?");
      for (std::int64_t id : batch_ids_) {
        // Without the statement the rows stay in the table and go out again with a later batch.
        if (!del) break;
        sqlite3_reset(del.s);
        sqlite3_bind_int64(del.s, 1, id);
        // `trim` may have removed a row while the request was out; the delete then changes 0 rows,
        // so it is not subtracted twice. The minimum keeps the unsigned count from wrapping below
        // zero.
        if (sqlite3_step(del.s) == SQLITE_DONE) count_ -= std::min<std::size_t>(count_, sqlite3_changes(db_));
      }
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      ++acked_;
      backoff_ = 0.0;
      next_send_ = now + config_.send_interval;
    } else {
      // Failures in a row give 5, 10, 20 seconds and so on up to `max_backoff`; a success resets
      // this to 0. The wait set below is at least `send_interval`.
      backoff_ = backoff_ <= 0.0 ? 5.0 : std::min(config_.max_backoff, backoff_ * 2.0);
      next_send_ = now + std::max(backoff_, config_.send_interval);
      log::info("analytics: a batch was not acknowledged (" + in_flight_->error() + "); trying again later");
    }
    in_flight_.reset();
    batch_ids_.clear();
    // The next batch waits for a later call, once `next_send_` has passed.
    return;
  }
  if (count_ == 0 || now < next_send_) return;
  std::vector<Event> batch = read(config_.batch_size);
  if (batch.empty()) return;
  nlohmann::json body = {{"events", nlohmann::json::array()}};
  for (const Event& e : batch) {
    body["events"].push_back(to_json(e));
    batch_ids_.push_back(e.id);
  }
  // The rows stay in the table while the request is out. If the program ends before the reply is
  // handled, the next run sends them again with the same ids.
  in_flight_ = http.post_json(config_.endpoint, body.dump());
}

std::filesystem::path queue_path(const std::filesystem::path& data_dir) { return data_dir / "analytics.db"; }

int analytics_dump(const std::filesystem::path& data_dir, std::ostream& out) {
  const auto path = queue_path(data_dir);
  std::error_code ec;
  // No file counts as an empty queue and a success, and nothing is created.
  if (!std::filesystem::exists(path, ec)) return 0;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    log::error("analytics: the queue " + path.string() + " cannot be opened");
    sqlite3_close(db);
    return 1;
  }
  {
    // Preparing the query is enough to show whether the table and its columns exist; it is never
    // run. The block finalizes it before the database is closed.
    Stmt probe(db, "SELECT id, kind, name, data, time FROM events LIMIT 0");
    if (!probe) {
      log::error("analytics: " + path.string() + " is not an analytics queue");
      sqlite3_close(db);
      return 1;
    }
  }
  // Half the largest `size_t` serves as "no limit" and stays positive when bound as a signed
  // 64-bit number.
  for (const Event& e : read_events(db, static_cast<std::size_t>(-1) >> 1)) out << to_json(e).dump() << "\n";
  sqlite3_close(db);
  return 0;
}

}  // namespace rf::analytics
