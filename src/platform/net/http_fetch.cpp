// The HTTP client in a browser: the same interface and rules as the curl
// client, on Emscripten's fetch. The browser runs the transfers between our
// frames and calls back on the main thread; a callback only notes what
// happened, and `poll` completes the requests, as the curl client does.
//
// What the browser decides for itself: it follows redirects without showing
// them (the https rule is checked on the address asked for), sets its own
// User-Agent, needs the server to allow the page's origin (CORS), and has no
// connect time limit of its own (the total one applies).
#include "platform/net/http_client.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/log.h"
#include "platform/net/image_decode.h"

// The scheme (without its colon) and host name of an address as the browser
// reads it; false when it is no absolute address.
EM_JS(int, rf_browser_split_url, (const char* url, char* out, int size), {
  try {
    const u = new URL(UTF8ToString(url));
    stringToUTF8(u.protocol.slice(0, -1) + "\n" + u.hostname, out, size);
    return 1;
  } catch (e) {
    return 0;
  }
});

// Stops a transfer for good. Closing a fetch frees it without stopping the
// browser's request, whose handlers would then write into the freed fetch
// and call back with a freed transfer: they are dropped, then it is aborted.
EM_JS(void, rf_fetch_abort, (unsigned int id), {
  const x = Fetch.xhrs[id - 1];
  if (!x) return;
  x.onload = x.onerror = x.ontimeout = x.onprogress = x.onreadystatechange = null;
  x.abort();
});

namespace rf::net {

bool browser_split_url(std::string_view url, std::string& scheme, std::string& host) {
  const std::string u(url);
  std::string out(u.size() * 3 + 64, '\0');
  if (!rf_browser_split_url(u.c_str(), out.data(), static_cast<int>(out.size()))) return false;
  out.resize(std::strlen(out.c_str()));
  const auto nl = out.find('\n');
  if (nl == std::string::npos) return false;
  scheme = out.substr(0, nl);
  host = out.substr(nl + 1);
  return true;
}

namespace {

std::string clip(std::string_view s) { return std::string(s.substr(0, 200)); }

void log_failure(const Request& r) {
  const std::string line = "http: " + clip(r.url()) + ": " + r.error();
  switch (r.failure()) {
    case Failure::refused_url:
    case Failure::too_large:
    case Failure::not_an_image:
    case Failure::too_many_pixels: log::warn(line); break;
    default: log::info(line); break;
  }
}

std::string host_of(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
  std::string host(rest.substr(0, rest.find(':')));
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return host;
}

class FetchClient final : public HttpClient {
 public:
  explicit FetchClient(const Limits& limits) : limits_(limits) {}
  ~FetchClient() override {
    for (auto& t : transfers_) close(*t);
  }

  RequestPtr get_text(std::string url) override { return start(std::move(url), BodyKind::text, nullptr); }
  RequestPtr get_image(std::string url) override { return start(std::move(url), BodyKind::image, nullptr); }
  RequestPtr post_json(std::string url, std::string body) override {
    return start(std::move(url), BodyKind::text, &body);
  }
  std::size_t in_flight() const override { return transfers_.size() + deferred_.size(); }
  const Limits& limits() const override { return limits_; }

  void poll() override {
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& d : deferred)
      if (auto r = d.req.lock()) {
        r->finish_failed(d.failure, d.error);
        log_failure(*r);
      }
    const auto now = Clock::now();
    std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& t) {
      RequestPtr r = t->req.lock();
      if (!r) {  // nobody waits for it any more
        close(*t);
        return true;
      }
      if (t->state == State::running) {
        if (t->over_cap) {
          fail(*r, Failure::too_large, "the body is larger than " + std::to_string(t->cap) + " bytes");
        } else if (now - t->started > std::chrono::milliseconds(limits_.total_timeout_ms)) {
          note_reachability(Reachability::not_reachable);
          fail(*r, Failure::timeout, "no complete answer within the time limit");
        } else {
          return false;
        }
      } else {
        finish(*t, *r);
      }
      close(*t);
      return true;
    });
  }

 private:
  using Clock = std::chrono::steady_clock;
  enum class State { running, succeeded, failed };
  struct Transfer {
    std::weak_ptr<Request> req;
    emscripten_fetch_t* fetch = nullptr;
    BodyKind kind = BodyKind::text;
    std::string post_body;
    std::size_t cap = 0;
    Clock::time_point started;
    State state = State::running;
    bool over_cap = false;
    unsigned short status = 0;
    std::string body;
  };
  struct Deferred {
    std::weak_ptr<Request> req;
    Failure failure;
    std::string error;
  };

  static void on_success(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    t->status = f->status;
    if (std::size_t(f->numBytes) > t->cap) t->over_cap = true;
    else t->body.assign(f->data, std::size_t(f->numBytes));
    t->state = State::succeeded;
  }
  static void on_error(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    t->status = f->status;
    // An error status still carries an answer; status 0 means none came.
    t->state = f->status > 0 ? State::succeeded : State::failed;
  }
  // The browser keeps receiving until the next poll stops it; the cap is
  // checked against what it has and what it announced.
  static void on_progress(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    if (std::size_t(f->dataOffset + f->numBytes) > t->cap || std::size_t(f->totalBytes) > t->cap) t->over_cap = true;
  }

  RequestPtr start(std::string url, BodyKind kind, const std::string* post_body) {
    auto r = std::make_shared<Request>(url, kind);
    std::string why;
    if (!url_allowed(url, &why)) {
      deferred_.push_back({r, Failure::refused_url, "refused: " + why});
      return r;
    }
    const std::string host = host_of(url);
    if (host.ends_with(".invalid") || host == "invalid") {
      deferred_.push_back({r, Failure::network, "the host " + host + " does not exist"});
      note_reachability(Reachability::not_reachable);
      return r;
    }
    auto t = std::make_unique<Transfer>();
    t->req = r;
    t->kind = kind;
    t->cap = kind == BodyKind::image ? limits_.image_cap : limits_.text_cap;
    t->started = Clock::now();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    static const char* const json_headers[] = {"Content-Type", "application/json", nullptr};
    if (post_body) {
      std::strcpy(attr.requestMethod, "POST");
      t->post_body = *post_body;
      attr.requestData = t->post_body.data();
      attr.requestDataSize = t->post_body.size();
      attr.requestHeaders = json_headers;
    } else {
      std::strcpy(attr.requestMethod, "GET");
    }
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(limits_.total_timeout_ms);
    attr.onsuccess = &FetchClient::on_success;
    attr.onerror = &FetchClient::on_error;
    attr.onprogress = &FetchClient::on_progress;
    attr.userData = t.get();
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
      deferred_.push_back({r, Failure::network, "the transfer could not be started"});
      return r;
    }
    transfers_.push_back(std::move(t));
    return r;
  }

  void fail(Request& r, Failure f, std::string why, long status = 0) {
    r.finish_failed(f, std::move(why), status);
    log_failure(r);
  }

  void finish(Transfer& t, Request& r) {
    if (t.state == State::failed) {
      note_reachability(Reachability::not_reachable);
      return fail(r, Failure::network, "no answer (network, or the server does not allow this page's origin)");
    }
    note_reachability(Reachability::via_local_area);
    if (t.over_cap) return fail(r, Failure::too_large, "the body is larger than " + std::to_string(t.cap) + " bytes");
    const long status = t.status;
    if (status >= 400 || status < 200) return fail(r, Failure::http_status, "HTTP " + std::to_string(status), status);
    if (t.kind == BodyKind::text) return r.finish_ok(status, std::move(t.body), nullptr);
    DecodeResult d = decode_picture(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(t.body.data()), t.body.size()),
        limits_.max_width, limits_.max_height);
    if (!d.image) return fail(r, d.failure, d.error, status);
    r.finish_ok(status, {}, std::move(d.image));
  }

  static void close(Transfer& t) {
    if (!t.fetch) return;
    if (t.state == State::running) rf_fetch_abort(t.fetch->id);
    emscripten_fetch_close(t.fetch);
    t.fetch = nullptr;
  }

  Limits limits_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<Deferred> deferred_;
};

}  // namespace

std::unique_ptr<HttpClient> make_fetch_client(const Limits& limits) { return std::make_unique<FetchClient>(limits); }

}  // namespace rf::net

#endif  // __EMSCRIPTEN__

namespace rf::net {

std::unique_ptr<HttpClient> make_network_client(const Limits& limits) {
#ifdef __EMSCRIPTEN__
  return make_fetch_client(limits);
#else
  return make_curl_client(limits);
#endif
}

}  // namespace rf::net
