// The HTTP client: GETs of text pages and pictures and small JSON posts,
// asynchronous, advanced by `poll` on the main thread once per frame; the
// only work off that thread is decoding a received picture, one at a time. Every network input is bounded: only https, and plain
// http to a loopback address; redirects are followed only to such addresses;
// connect and total time limits; byte caps enforced while receiving; pictures
// are JPEG or PNG no larger than the pixel cap, checked from the header
// before decoding. Reachability follows the last results.
//
// A routine waits for a request with `co_await request;`. Dropping the last
// handle of a request that is still running cancels it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/routine.h"

namespace rf::net {

/// Bounds on what one request may take.
struct Limits {
  long connect_timeout_ms = 5000;
  long total_timeout_ms = 15000;
  std::size_t text_cap = 64 * 1024;         ///< bytes of a text body
  std::size_t image_cap = 2 * 1024 * 1024;  ///< bytes of a picture file
  int max_width = 2048;                     ///< pixels
  int max_height = 2048;                    ///< pixels
  int max_redirects = 3;
  /// A larger picture is scaled down (proportions kept) to fit this box: the
  /// most a poster is drawn at, the 1280x720 screen either way up.
  int fit_width = 1280;   ///< pixels
  int fit_height = 1280;  ///< pixels
};

/// A decoded picture: RGBA8 rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  /// The id a RawImage shows it by, once bound (see texture_binder.h); 0 before.
  mutable std::uint32_t ui_texture = 0;
  /// Which installed binder gave `ui_texture` (a picture kept across runs binds again in each).
  mutable std::uint32_t ui_texture_binder = 0;
};

enum class BodyKind { text, image };

enum class Failure {
  none,
  refused_url,    ///< the address is not one this client may fetch
  network,        ///< no connection, name not found, TLS failure
  timeout,
  too_large,      ///< the body went past its byte cap
  http_status,    ///< the server answered with a status of 400 or more (or a 3xx it could not follow)
  bad_redirect,   ///< a redirect to an address this client may not fetch
  not_an_image,   ///< not a JPEG or PNG, or undecodable
  too_many_pixels,
  cancelled,
  offline,        ///< the null client
};

class Request {
 public:
  Request(std::string url, BodyKind kind) : url_(std::move(url)), kind_(kind) {}

  const std::string& url() const { return url_; }
  BodyKind kind() const { return kind_; }
  bool done() const { return done_; }
  /// Finished without any error.
  bool ok() const { return done_ && failure_ == Failure::none; }
  /// Failed before a usable answer arrived (refused, no network, timeout, caps, bad redirect).
  bool is_network_error() const { return done_ && failure_ != Failure::none && failure_ != Failure::http_status; }
  /// The server answered with an error status.
  bool is_http_error() const { return done_ && failure_ == Failure::http_status; }
  Failure failure() const { return failure_; }
  /// What went wrong, for logs ("" when nothing did).
  const std::string& error() const { return error_; }
  /// HTTP status of the final answer (0 when none came).
  long status() const { return status_; }
  /// The body of a text request (empty on failure).
  const std::string& text() const { return text_; }
  /// The picture of an image request (null on failure).
  std::shared_ptr<const Image> image() const { return image_; }

  // Filled by the client.
  void finish_ok(long status, std::string text, std::shared_ptr<const Image> image);
  void finish_failed(Failure f, std::string error, long status = 0);

 private:
  std::string url_;
  BodyKind kind_;
  bool done_ = false;
  Failure failure_ = Failure::none;
  std::string error_;
  long status_ = 0;
  std::string text_;
  std::shared_ptr<const Image> image_;
};

using RequestPtr = std::shared_ptr<Request>;

/// Waits in a routine until `r` is done (`co_await wait_for(r)`); a null request resumes next frame.
detail::WaitAwaiter wait_for(const RequestPtr& r);
/// Lets `co_await request_ptr;` read like the request itself.
inline detail::WaitAwaiter operator co_await(const RequestPtr& r) { return wait_for(r); }

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// GETs a text page (body capped at Limits::text_cap bytes).
  virtual RequestPtr get_text(std::string url) = 0;
  /// GETs a JPEG or PNG picture and decodes it (capped at Limits::image_cap bytes and the pixel cap).
  virtual RequestPtr get_image(std::string url) = 0;
  /// POSTs a JSON body; the answer is read as text.
  virtual RequestPtr post_json(std::string url, std::string body) = 0;
  /// Advances every transfer and completes those that ended.
  virtual void poll() = 0;
  /// Transfers still running.
  virtual std::size_t in_flight() const = 0;
  virtual const Limits& limits() const = 0;

  /// Polls unless engine frame `frame` was polled already.
  void poll_for_frame(std::uint64_t frame);
  /// What the last finished transfer says about the network.
  Reachability reachability() const { return reachability_; }
  /// Copied into this application's `internet` whenever it changes (may be null).
  void set_application(Application* app) { app_ = app; }

 protected:
  void note_reachability(Reachability r);

 private:
  Reachability reachability_ = Reachability::not_reachable;
  Application* app_ = nullptr;
  std::uint64_t polled_frame_ = ~std::uint64_t(0);
};

/// The libcurl client.
std::unique_ptr<HttpClient> make_curl_client(const Limits& limits = {});
/// The browser's fetch (web build): the same rules, but the browser follows
/// redirects itself and sets its own User-Agent; servers must allow CORS.
std::unique_ptr<HttpClient> make_fetch_client(const Limits& limits = {});
/// The client a build talks to the network with: curl, or fetch in a browser.
std::unique_ptr<HttpClient> make_network_client(const Limits& limits = {});
/// A client with no network: every request fails as offline at the next poll.
std::unique_ptr<HttpClient> make_null_client();


/// Whether this client may fetch `url`: https to any host, http only to a
/// loopback address (127.0.0.0/8, ::1, localhost). `why` says why not.
bool url_allowed(std::string_view url, std::string* why = nullptr);

}  // namespace rf::net
