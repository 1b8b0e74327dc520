/*
 * Runs HTTP requests that are handed out at once and completed later, during a poll. Outside
 * browser builds, CurlClient checks each address, drives its transfers through one libcurl multi
 * handle, follows redirects itself and hands pictures to a worker thread for decoding. NullClient
 * ends its requests as offline. Both clients hold requests by weak pointer, so the caller's
 * RequestPtr keeps one alive, and a routine in wait_for() both holds it and polls the client until
 * it is done.
 */
#include "platform/net/http_client.h"

#ifndef __EMSCRIPTEN__  // a browser fetches through http_fetch.cpp
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <deque>
#include <future>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/image_decode.h"

namespace rf::net {

// Requests ------------------------------------------------------------------

void Request::finish_ok(long status, std::string text, std::shared_ptr<const Image> image) {
  done_ = true;
  failure_ = Failure::none;
  status_ = status;
  text_ = std::move(text);
  image_ = std::move(image);
}

// Drops text and image, so a failed request has no body to read. The status stays 0 where no HTTP
// answer was the cause.
void Request::finish_failed(Failure f, std::string error, long status) {
  done_ = true;
  failure_ = f;
  error_ = std::move(error);
  status_ = status;
  text_.clear();
  image_.reset();
}

// A null request waits a single frame. Otherwise the condition owns a copy of the pointer, so the
// request cannot expire while the routine waits, and each check moves the transfers on before it
// asks for done().
detail::WaitAwaiter wait_for(const RequestPtr& r) {
  if (!r) return next_frame();
  return until_on_engine([r](Engine& engine) {
    // The engine running the routine carries the request in its client.
    engine.http().poll_for_frame(engine.time().frame);
    return r->done();
  });
}

// Address policy ------------------------------------------------------------

namespace {

std::string lower(std::string s) {
  // The parameter is unsigned because std::tolower is undefined for negative values, which a plain
  // char can hold for bytes from 0x80 up.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

struct UrlParts {
  std::string scheme, host;
};

#ifdef __EMSCRIPTEN__
}  // namespace
// http_fetch.cpp: the browser's own parser, the one its fetch reads the address with.
bool browser_split_url(std::string_view url, std::string& scheme, std::string& host);
namespace {

bool split_url(std::string_view url, UrlParts& out) {
  if (!browser_split_url(url, out.scheme, out.host)) return false;
  out.scheme = lower(out.scheme);
  out.host = lower(out.host);
  return !out.host.empty();
}
#else
// Reads the address with libcurl's own parser, so the policy check sees the same host the transfer
// will use. With flags 0 an address without a scheme fails instead of having one guessed.
bool split_url(std::string_view url, UrlParts& out) {
  CURLU* u = curl_url();
  if (!u) return false;
  std::string s(url);
  bool ok = curl_url_set(u, CURLUPART_URL, s.c_str(), 0) == CURLUE_OK;
  // Both start as null because a failed step leaves them unset, and the frees below run on every
  // path.
  char* scheme = nullptr;
  char* host = nullptr;
  ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
       curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  if (ok) {
    out.scheme = lower(scheme);
    out.host = lower(host);
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return ok && !out.host.empty();
}
#endif

}  // namespace

// Decides whether an address may be fetched; it is asked for the first address and again for each
// redirect target. `why` may be null and is written only on refusal.
bool url_allowed(std::string_view url, std::string* why) {
  auto no = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  if (url.size() > kMaxLinkLength)
    return no("the address is longer than " + std::to_string(kMaxLinkLength) + " characters");
  // Bytes from 0x80 up pass. A zero byte is refused here, before the libcurl parser, which would
  // read the string only up to it.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; }))
    return no("the address holds spaces or control characters");
  UrlParts p;
  if (!split_url(url, p)) return no("the address cannot be read");
  if (p.scheme == "https") return true;
  if (p.scheme == "http") {
    if (is_loopback_host(p.host)) return true;
    return no("plain http is only used for this machine's own server");
  }
  return no("the scheme '" + p.scheme + "' is not fetched");
}

// Shared parts --------------------------------------------------------------

void HttpClient::poll_for_frame(std::uint64_t frame) {
  // Several routines may wait in the same frame; the first one polls and the others find the
  // number already noted.
  if (polled_frame_ == frame) return;
  polled_frame_ = frame;
  poll();
}

void HttpClient::note_reachability(Reachability r) {
  // The value is kept even when no app is attached, and copied to the app when there is one.
  reachability_ = r;
  if (app_) app_->internet = r;
}

namespace {

// Cuts to 200 bytes so that a long address cannot fill the log line.
std::string clip(std::string_view s) { return std::string(s.substr(0, 200)); }

// Answers that were refused for what they held are warnings; a missing
// network is an ordinary state and only noted.
void log_failure(const Request& r) {
  // The address and the reason can hold what a server sent (a redirect's target).
  const std::string line = log::printable("http: " + clip(r.url()) + ": " + r.error());
  switch (r.failure()) {
    case Failure::refused_url:
    case Failure::too_large:
    case Failure::bad_redirect:
    case Failure::not_an_image:
    case Failure::too_many_pixels: log::warn(line); break;
    default: log::info(line); break;
  }
}

// Requests that end without a transfer (refused addresses, the null client)
// still end on a poll, like every other request.
struct Deferred {
  // Weak, so a request its caller has let go of is skipped at the poll without a log line.
  std::weak_ptr<Request> req;
  Failure failure;
  std::string error;
};

// The null client -----------------------------------------------------------

class NullClient final : public HttpClient {
 public:
  RequestPtr get_text(std::string url) override { return add(std::move(url), BodyKind::text); }
  RequestPtr get_image(std::string url) override { return add(std::move(url), BodyKind::image); }
  RequestPtr post_json(std::string url, std::string) override { return add(std::move(url), BodyKind::text); }
  void poll() override {
    // The list is moved out first, so anything queued from here on waits for the next poll. The
    // clear() puts the moved-from vector into a known empty state.
    auto list = std::move(pending_);
    pending_.clear();
    if (!list.empty()) note_reachability(Reachability::not_reachable);
    for (auto& d : list)
      if (auto r = d.req.lock()) {
        r->finish_failed(d.failure, d.error);
        log_failure(*r);
      }
  }
  std::size_t in_flight() const override { return pending_.size(); }
  const Limits& limits() const override { return limits_; }

 private:
  RequestPtr add(std::string url, BodyKind kind) {
    auto r = std::make_shared<Request>(std::move(url), kind);
    // The result is not set here: the caller first receives a request that is not done, as with a
    // real transfer.
    pending_.push_back({r, Failure::offline, "no network in this run"});
    return r;
  }
  std::vector<Deferred> pending_;
  Limits limits_;
};

#ifndef __EMSCRIPTEN__
// The libcurl client --------------------------------------------------------

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

class CurlClient final : public HttpClient {
 public:
  explicit CurlClient(const Limits& limits) : limits_(limits) {
    // The static is built with the first client and lives until the program exits, so libcurl's
    // global setup happens once however many clients are made.
    static CurlGlobal global;
    multi_ = curl_multi_init();
  }
  ~CurlClient() override {
    // Each easy handle leaves the multi handle before the multi handle itself is cleaned up, the
    // order libcurl asks for.
    for (auto& t : transfers_) drop(*t);
    curl_multi_cleanup(multi_);
  }

  RequestPtr get_text(std::string url) override { return start(std::move(url), BodyKind::text, nullptr); }
  RequestPtr get_image(std::string url) override { return start(std::move(url), BodyKind::image, nullptr); }
  RequestPtr post_json(std::string url, std::string body) override {
    return start(std::move(url), BodyKind::text, &body);
  }
  // A request counts in exactly one of the lists: a picture moves from transfers_ to decodes_ when
  // its bytes are complete.
  std::size_t in_flight() const override { return transfers_.size() + deferred_.size() + decodes_.size(); }
  const Limits& limits() const override { return limits_; }

  // Works in a fixed order: refused requests, abandoned transfers, finished decodes, then network
  // progress. It does not wait for the network; curl_multi_perform() does what is possible now and
  // returns.
  void poll() override {
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& d : deferred)
      if (auto r = d.req.lock()) {
        r->finish_failed(d.failure, d.error);
        log_failure(*r);
      }
    // Transfers nobody waits for any more are stopped.
    for (auto& t : transfers_)
      if (t->req.expired()) t->cancelled = true;
    std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& t) {
      if (!t->cancelled) return false;
      drop(*t);
      return true;
    });
    // Has to come before the early return, or a picture still decoding would never finish once the
    // last transfer is gone.
    finish_decodes();
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(transfers_.begin(), transfers_.end(),
                             [&](const std::unique_ptr<Transfer>& t) { return t->easy == m->easy_handle; });
      if (it == transfers_.end()) continue;
      // The result is passed by value because finish() and drop() may remove the handle, after
      // which the message must not be read. A followed redirect keeps its entry, and its next hop
      // starts with the next poll.
      if (!finish(**it, m->data.result)) {
        drop(**it);
        transfers_.erase(it);
      }
    }
    // A second pass, so a picture that just arrived starts decoding in this poll and not a frame
    // later.
    finish_decodes();
  }

 private:
  // Must stay at one address while it runs: libcurl keeps pointers to the struct itself, its error
  // buffer and the POST body. The list therefore holds unique_ptrs and can grow or shrink freely.
  struct Transfer {
    std::weak_ptr<Request> req;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    BodyKind kind = BodyKind::text;
    bool post = false;
    std::string post_body;
    std::string body;
    std::size_t cap = 0;
    bool over_cap = false;
    bool cancelled = false;
    int redirects = 0;
    std::chrono::steady_clock::time_point started;  ///< the first hop's start: the time limit covers every hop
    char errbuf[CURL_ERROR_SIZE] = {};
  };

  // A received picture waiting for, or under, decoding on a worker thread: a
  // 2048x2048 poster takes a good part of a frame to decode. One runs at a
  // time, so at most one full-size picture is held at once.
  struct Decode {
    std::weak_ptr<Request> req;
    long status = 0;
    std::string body;
    std::future<DecodeResult> result;
  };

  // Only the front entry is looked at, so pictures complete in the order they were received. An
  // entry goes from waiting (no valid future) to running to finished, and the loop then starts the
  // next one.
  void finish_decodes() {
    while (!decodes_.empty()) {
      Decode& d = *decodes_.front();
      if (!d.result.valid()) {
        if (d.req.expired()) {  // nobody waits for it any more
          decodes_.pop_front();
          continue;
        }
        // The body and a copy of the limits move into the worker, which therefore shares no data
        // with this client.
        d.result = std::async(std::launch::async, [body = std::move(d.body), l = limits_] {
          return decode_picture(
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
              l.max_width, l.max_height, l.fit_width, l.fit_height);
        });
      }
      // A zero wait only asks whether the worker is finished; if not, the poll goes on and asks
      // again next time.
      if (d.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      DecodeResult r = d.result.get();
      // A decode that has started is not interrupted when its request expires; its result is
      // simply dropped here.
      if (RequestPtr req = d.req.lock()) {
        if (r.image) {
          req->finish_ok(d.status, {}, std::move(r.image));
        } else {
          req->finish_failed(r.failure, r.error, d.status);
          log_failure(*req);
        }
      }
      decodes_.pop_front();
    }
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never grows past the cap: with a cap of 1000 and 900
    // held, a chunk of 100 fits and one of 101 stops the transfer.
    if (t->body.size() + n > t->cap) {
      t->over_cap = true;
      return 0;  // stops the transfer at once
    }
    t->body.append(data, n);
    return n;
  }

  // Returns a request in every case. A refusal or a failed start is queued in deferred_, so the
  // caller learns of it at a poll and needs no separate error path.
  RequestPtr start(std::string url, BodyKind kind, const std::string* post_body) {
    auto r = std::make_shared<Request>(url, kind);
    std::string why;
    if (!url_allowed(url, &why)) {
      deferred_.push_back({r, Failure::refused_url, "refused: " + why});
      return r;
    }
    UrlParts p;
    split_url(url, p);
    // Names under .invalid never exist: no lookup is made for them.
    if (p.host.ends_with(".invalid") || p.host == "invalid") {
      deferred_.push_back({r, Failure::network, "the host " + p.host + " does not exist"});
      note_reachability(Reachability::not_reachable);
      return r;
    }
    auto t = std::make_unique<Transfer>();
    t->req = r;
    // The request took its own copy above, so the string can be moved now.
    t->url = std::move(url);
    t->kind = kind;
    t->cap = kind == BodyKind::image ? limits_.image_cap : limits_.text_cap;
    if (post_body) {
      t->post = true;
      t->post_body = *post_body;
    }
    t->started = std::chrono::steady_clock::now();
    if (!begin(*t)) {
      deferred_.push_back({r, Failure::network, "the transfer could not be started"});
      // The transfer was never listed, so its handle and headers have to be released here.
      drop(*t);
      return r;
    }
    transfers_.push_back(std::move(t));
    return r;
  }

  // Returns false if the handle cannot be made or added. What was created until then stays in `t`
  // for the caller to drop().
  bool begin(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are checked and followed here
    // Keeps libcurl from using signals for timeouts, which do not mix with the decoding threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits_.total_timeout_ms);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Lets libcurl refuse a reply whose announced length is over the cap before the body arrives;
    // on_body() covers replies that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Roadfire/1.0");
    // Every encoding this libcurl decodes is asked for; the body callback sees
    // the decoded bytes, so the byte caps hold for what a reply inflates to.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlClient::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    if (t.post) {
      t.headers = curl_slist_append(t.headers, "Content-Type: application/json");
      curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
      // The size is given because libcurl would otherwise measure the body up to its first zero
      // byte. The data is not copied and must live as long as the transfer.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.post_body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.post_body.data());
    }
    return curl_multi_add_handle(multi_, e) == CURLM_OK;
  }

  // Can be called twice, or after a begin() that failed halfway, because released pointers are set
  // to null. The headers go last, since the easy handle refers to them.
  void drop(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  // Completes a transfer; true when it goes on (a redirect was followed).
  bool finish(Transfer& t, CURLcode code) {
    RequestPtr r = t.req.lock();
    if (!r) return false;
    auto fail = [&](Failure f, std::string why, long status = 0) {
      r->finish_failed(f, std::move(why), status);
      log_failure(*r);
      return false;
    };
    // Comes before the general error test: a body stopped by on_body() ends with a write error,
    // which would otherwise be reported as a network failure.
    if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED)
      return fail(Failure::too_large, "the body is larger than " + std::to_string(t.cap) + " bytes");
    if (code == CURLE_OPERATION_TIMEDOUT) {
      note_reachability(Reachability::not_reachable);
      return fail(Failure::timeout, "no complete answer within the time limit");
    }
    if (code != CURLE_OK) {
      note_reachability(Reachability::not_reachable);
      std::string why = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
      return fail(Failure::network, why);
    }
    // A complete HTTP answer proves the network works, so even a 404 counts as reachable.
    note_reachability(Reachability::via_local_area);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
      char* location = nullptr;
      curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
      // A POST is not sent on to another address; its redirect ends as a failure with that status.
      if (!location || t.post) return fail(Failure::http_status, "HTTP " + std::to_string(status), status);
      std::string why;
      if (!url_allowed(location, &why))
        return fail(Failure::bad_redirect, "redirect to " + clip(location) + " refused: " + why, status);
      // With a limit of 3, the third redirect is still followed and the fourth fails.
      if (t.redirects >= limits_.max_redirects) return fail(Failure::http_status, "too many redirects", status);
      // The next hop gets what is left of the request's time, not a fresh limit.
      const long left_ms = limits_.total_timeout_ms -
                           static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - t.started)
                                                 .count());
      if (left_ms <= 0) {
        note_reachability(Reachability::not_reachable);
        return fail(Failure::timeout, "no complete answer within the time limit");
      }
      std::string next = location;  // owned by the easy handle, which is reset below
      ++t.redirects;
      // A finished handle must leave the multi handle and be added again to run once more. The
      // options not set below, such as the callback and the accepted encodings, stay as begin()
      // made them.
      curl_multi_remove_handle(multi_, t.easy);
      t.url = next;
      // The redirect reply's own body must not be put in front of the next one or count toward its
      // cap.
      t.body.clear();
      t.over_cap = false;
      t.errbuf[0] = '\0';
      curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
      curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, left_ms);
      curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(left_ms, limits_.connect_timeout_ms));
      if (curl_multi_add_handle(multi_, t.easy) != CURLM_OK) return fail(Failure::network, "redirect failed");
      return true;
    }
    if (status >= 400 || status < 200) return fail(Failure::http_status, "HTTP " + std::to_string(status), status);
    if (t.kind == BodyKind::text) {
      r->finish_ok(status, std::move(t.body), nullptr);
      return false;
    }
    // The request stays unfinished until finish_decodes() has its result. The transfer can be
    // dropped now, since the bytes have moved into the queue.
    auto d = std::make_unique<Decode>();
    d->req = r;
    d->status = status;
    d->body = std::move(t.body);
    decodes_.push_back(std::move(d));
    return false;
  }

  Limits limits_;
  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<Deferred> deferred_;
  std::deque<std::unique_ptr<Decode>> decodes_;
};

#endif  // __EMSCRIPTEN__

}  // namespace

#ifndef __EMSCRIPTEN__
std::unique_ptr<HttpClient> make_curl_client(const Limits& limits) { return std::make_unique<CurlClient>(limits); }
#endif
std::unique_ptr<HttpClient> make_null_client() { return std::make_unique<NullClient>(); }


}  // namespace rf::net
