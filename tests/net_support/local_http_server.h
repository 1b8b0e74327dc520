// An HTTP server inside the test program, on 127.0.0.1 and a port the system
// picks, for tests of everything that downloads. Requests are counted by path.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace rf::test {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++hits_[req.path];
      ++total_;
    });
    // One request per connection: a client's kept-alive connection would
    // otherwise hold the server's stop for its whole keep-alive time.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalHttpServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return server_; }
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>" + path.
  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  /// Serves the files of `dir` under "/".
  bool serve_folder(const std::string& dir) { return server_.set_mount_point("/", dir); }
  /// Requests that reached `path` so far.
  int hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  int total_hits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return total_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mutex_;
  std::map<std::string, int> hits_;
  int total_ = 0;
};

/// Calls `step` until `done` is true or `seconds` of wall time pass; returns `done()`.
inline bool pump_until(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 5.0) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

}  // namespace rf::test
