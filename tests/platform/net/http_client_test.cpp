// The HTTP client against a server inside the test on 127.0.0.1: answers,
// errors, the address policy, caps, redirects, cancelling and waiting in a
// routine. Every hostile answer must fail its request, be logged and leave
// nothing behind.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "net_support/local_http_server.h"
#include "platform/net/http_client.h"
#include "platform/net/image_decode.h"
#include "support/harness.h"

namespace rf::net {
namespace {

using test::LocalHttpServer;

// A one-colour, fully opaque picture, so a test can compare a decoded pixel with r, g and b
// exactly; PNG loses nothing on the way.
std::vector<std::uint8_t> png_bytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  std::vector<std::uint8_t> out;
  // The writer hands over its output through a C callback. The lambda captures nothing, as it must
  // to become a plain function pointer, and so gets the output vector through ctx. Appending keeps
  // the result right even if the data comes in several pieces.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

// Flat mid-grey, with three components per pixel. JPEG is lossy, so the tests compare the size of
// these pictures and not their colours.
std::vector<std::uint8_t> jpeg_bytes(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 3), 128);
  std::vector<std::uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, 3, px.data(), 90);
  return out;
}

// The checksum a PNG chunk ends with, worked out one bit at a time. 0u - (c & 1u) is all ones when
// the low bit is set and zero otherwise, which applies the polynomial without a branch. Without a
// correct value, a decoder that checks it could refuse the header for the wrong reason.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Appends the highest byte first, the order PNG uses for its numbers: 13 becomes 0, 0, 0, 13.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

// A PNG that claims a size in its header and carries no pixel data at all.
std::vector<std::uint8_t> png_header_only(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
  put32(chunk, w);
  put32(chunk, h);
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  // The length counts the chunk's data alone, 4 + 4 + 5 = 13 bytes, and leaves out the four
  // letters of the chunk name. The checksum further down covers name and data together, which is
  // why both are gathered in chunk first.
  put32(v, 13);
  v.insert(v.end(), chunk.begin(), chunk.end());
  put32(v, crc32(chunk.data(), chunk.size()));
  return v;
}

// A baseline JPEG start claiming a size, without any scan data.
std::vector<std::uint8_t> jpeg_header_only(std::uint16_t w, std::uint16_t h) {
  std::vector<std::uint8_t> v = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8};
  // Height goes before width here, the reverse of the PNG header, and each is split into two bytes
  // with the high one first.
  v.push_back(static_cast<std::uint8_t>(h >> 8));
  v.push_back(static_cast<std::uint8_t>(h));
  v.push_back(static_cast<std::uint8_t>(w >> 8));
  v.push_back(static_cast<std::uint8_t>(w));
  v.insert(v.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  return v;
}

// Built from a pair of iterators, so zero bytes inside a picture do not end the string early.
std::string as_string(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

class HttpClientTest : public ::testing::Test {
 protected:
  // The time limits are short so that a stuck transfer fails by itself after 4 s, well before
  // wait() gives up at 8 s. Sizes and the other limits keep their defaults, which the tests on
  // caps depend on.
  HttpClientTest() {
    log::set_quiet(true);
    Limits l;
    l.connect_timeout_ms = 2000;
    l.total_timeout_ms = 4000;
    http = make_curl_client(l);
    http->set_application(&app);
  }
  ~HttpClientTest() override { log::set_quiet(false); }

  // Drives the client until the request is done, since transfers move forward in poll(). Holding r
  // by value keeps the request alive meanwhile; dropping the last handle would cancel it. Running
  // out of time is recorded as a failure, but the request is still returned and the test goes on.
  RequestPtr wait(RequestPtr r) {
    EXPECT_TRUE(test::pump_until([&] { return r->done(); }, [&] { http->poll(); }, 8.0)) << r->url();
    return r;
  }

  LocalHttpServer server;
  // Declared before the client, which is given a pointer to it: members are destroyed in reverse
  // order, so the client goes first.
  Application app;
  std::unique_ptr<HttpClient> http;
  test::LogCapture logs;
};

TEST(UrlPolicy, OnlyHttpsAndLoopbackHttpAreFetched) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://promo.example.org/inst/1.jpg", true},
      {"HTTPS://Promo.Example.org/x", true},
      {"http://127.0.0.1:8480/geo.json", true},
      {"http://127.9.8.7/x", true},
      {"http://localhost:9/x", true},
      {"http://[::1]:80/x", true},
      {"http://promo.example.org/x", false},
      {"http://10.0.0.1/x", false},
      {"http://127.0.0.1.attacker.example/x", false},
      {"http://128.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://127.0.0.1/x", false},
      {"data:text/plain,hello", false},
      {"gopher://127.0.0.1/", false},
      {"https://host/with space", false},
      {"not a url", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(url_allowed(c.url, &why), c.allowed) << c.url;
    // A refusal has to come with a reason, which the caller can log.
    if (!c.allowed) {
      EXPECT_FALSE(why.empty()) << c.url;
    }
  }
  EXPECT_FALSE(url_allowed("https://x.example/" + std::string(3000, 'a')));
}

// The link opener and the stored promotion links: plain http can be read and
// changed on the way, so it opens only this machine's server; the same
// length cap as fetching holds.
TEST(UrlPolicy, LinksOpenedFollowTheFetchingRules) {
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://store.example.org/app?id=x", true},
      {"market://details?id=com.roadfire.pixelkart", true},
      {"itms-apps://itunes.apple.com/app/id1", true},
      {"http://127.0.0.1:8480/inst/1.html", true},
      {"http://localhost/x", true},
      {"http://[::1]:80/x", true},
      {"HTTP://LOCALHOST:9/x", true},
      {"http://promo.example.org/x", false},
      {"http://10.0.0.1/x", false},
      {"http://127.0.0.1.attacker.example/x", false},
      {"http://127.0.0.1@attacker.example/x", false},
      {"http://attacker.example\\@127.0.0.1/x", false},
      {"http://attacker.example:80/127.0.0.1", false},
      {"http:127.0.0.1", false},
      {"https://store.example.org/" + std::string(2048, 'a'), false},
      {"https://store.example.org/" + std::string(2048 - 26, 'a'), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(link_scheme_allowed(c.url), c.allowed) << c.url.substr(0, 60);
    // A new Application for each row, so the list of opened links holds one entry or none and the
    // two checks agree.
    Application app;
    EXPECT_EQ(app.open_url(c.url), c.allowed) << c.url.substr(0, 60);
    EXPECT_EQ(app.opened_urls.size(), c.allowed ? 1u : 0u) << c.url.substr(0, 60);
  }
}

TEST_F(HttpClientTest, TextPageArrivesAndMarksTheNetworkReachable) {
  server.server().Get("/hello.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("a,b\nc", "text/plain");
  });
  // Starts out unreachable, so the change after the request can only come from the answer.
  EXPECT_EQ(app.internet, Reachability::not_reachable);
  auto r = wait(http->get_text(server.url("/hello.txt")));
  EXPECT_TRUE(r->ok());
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->text(), "a,b\nc");
  EXPECT_EQ(app.internet, Reachability::via_local_area);
  EXPECT_EQ(http->in_flight(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusIsAnHttpErrorAndTheServerStillCountsAsReachable) {
  // No handler is set for this path, so the server itself answers 404. The client treats that as
  // an answer: the error is of the HTTP kind, the text stays empty, and the network still counts
  // as reachable.
  auto r = wait(http->get_text(server.url("/missing.html")));
  EXPECT_TRUE(r->is_http_error());
  EXPECT_FALSE(r->is_network_error());
  EXPECT_EQ(r->status(), 404);
  EXPECT_TRUE(r->text().empty());
  EXPECT_EQ(app.internet, Reachability::via_local_area);
}

TEST_F(HttpClientTest, ClosedPortIsANetworkErrorAndMarksTheNetworkUnreachable) {
  // Set to reachable first, because the default is unreachable and the check at the end would then
  // prove nothing.
  app.internet = Reachability::via_local_area;
  int port = 0;
  {
    LocalHttpServer gone;  // a port that was just free, and is closed again
    port = gone.port();
  }
  auto r = wait(http->get_text("http://127.0.0.1:" + std::to_string(port) + "/x"));
  EXPECT_TRUE(r->is_network_error());
  EXPECT_EQ(r->failure(), Failure::network);
  EXPECT_EQ(app.internet, Reachability::not_reachable);
}

// A poster is drawn at most over the 1280x720 screen (either way up): a
// larger picture is kept at that size, its proportions and colours kept,
// instead of holding 16 MB of pixels no frame shows.
TEST_F(HttpClientTest, LargePicturesAreKeptAtTheSizeTheyAreDrawnAt) {
  const auto wide = png_bytes(2048, 1152, 200, 30, 10), tall = png_bytes(720, 2048, 5, 6, 7);
  server.server().Get("/wide.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(as_string(wide), "image/png");
  });
  server.server().Get("/tall.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(as_string(tall), "image/png");
  });
  struct Case {
    const char* path;
    int width, height;
    // Both shrink by 1280 / 2048 = 0.625: 1152 * 0.625 = 720 for the wide one, 720 * 0.625 = 450
    // for the tall one. The longer side decides, whichever way up the picture is.
    std::uint8_t r, g, b;
  } cases[] = {{"/wide.png", 1280, 720, 200, 30, 10}, {"/tall.png", 450, 1280, 5, 6, 7}};
  for (const Case& c : cases) {
    auto r = wait(http->get_image(server.url(c.path)));
    ASSERT_TRUE(r->ok()) << c.path << ": " << r->error();
    EXPECT_EQ(r->image()->width, c.width) << c.path;
    EXPECT_EQ(r->image()->height, c.height) << c.path;
    ASSERT_EQ(r->image()->rgba.size(), std::size_t(c.width) * std::size_t(c.height) * 4) << c.path;
    const std::size_t last = r->image()->rgba.size() - 4;
    // Looks at the first, a middle and the last pixel. The source is one solid colour, so
    // shrinking must not change it anywhere, and a blend with something outside the picture would
    // show at the corners.
    for (std::size_t at : {std::size_t(0), last / 2, last}) {
      // Half of the last offset may fall inside a pixel; this moves it back to the red byte. For
      // 1280x720 it is 1843198, which becomes 1843196.
      at -= at % 4;
      EXPECT_EQ(r->image()->rgba[at], c.r) << c.path << " at " << at;
      EXPECT_EQ(r->image()->rgba[at + 1], c.g) << c.path << " at " << at;
      EXPECT_EQ(r->image()->rgba[at + 2], c.b) << c.path << " at " << at;
      EXPECT_EQ(r->image()->rgba[at + 3], 255) << c.path << " at " << at;
    }
  }
  EXPECT_EQ(http->in_flight(), 0u);
}

TEST_F(HttpClientTest, PicturesAreDecodedToRgba) {
  const auto png = png_bytes(6, 4, 200, 30, 10);
  const auto jpg = jpeg_bytes(16, 8);
  server.server().Get("/a.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(as_string(png), "image/png");
  });
  server.server().Get("/b.jpg", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(as_string(jpg), "image/jpeg");
  });
  auto a = wait(http->get_image(server.url("/a.png")));
  ASSERT_TRUE(a->ok()) << a->error();
  ASSERT_NE(a->image(), nullptr);
  EXPECT_EQ(a->image()->width, 6);
  EXPECT_EQ(a->image()->height, 4);
  ASSERT_EQ(a->image()->rgba.size(), 6u * 4u * 4u);
  EXPECT_EQ(a->image()->rgba[0], 200);
  EXPECT_EQ(a->image()->rgba[1], 30);
  auto b = wait(http->get_image(server.url("/b.jpg")));
  ASSERT_TRUE(b->ok()) << b->error();
  EXPECT_EQ(b->image()->width, 16);
  EXPECT_EQ(b->image()->height, 8);
}

// Every hostile answer fails its own request with a reason, logged as a
// warning, and the client is left with nothing running.
TEST_F(HttpClientTest, HostileAnswersAreRejectedAndLogged) {
  auto& s = server.server();
  s.Get("/big.txt", [](const httplib::Request&, httplib::Response& res) {
    // One byte more than 64 KiB, to test the text cap right at its edge.
    res.set_content(std::string(64 * 1024 + 1, 'x'), "text/plain");
  });
  // Atomic because the server's handler counts it up while the test's own thread polls the client
  // and reads it at the end.
  std::atomic<int> endless_chunks{0};
  s.Get("/endless.txt", [&](const httplib::Request&, httplib::Response& res) {
    // Chunked replies announce no total length, so the client cannot refuse this one up front and
    // has to count bytes as they arrive. With chunks of 16 KiB, the fifth goes past 64 KiB.
    res.set_chunked_content_provider("text/plain", [&](std::size_t, httplib::DataSink& sink) {
      // Bounded on our side too, so a broken client cannot hang the test.
      if (endless_chunks++ > 4000) return false;
      const std::string chunk(16 * 1024, 'y');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  s.Get("/page.jpg", [](const httplib::Request&, httplib::Response& res) {
    // The content type claims a JPEG; what counts is the bytes.
    res.set_content("<html><body>not a picture</body></html>", "image/jpeg");
  });
  s.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
    // Decoded, this would need 10000 * 10000 * 4 bytes, 400 MB. The expected failure is the pixel
    // cap and not a damaged picture, so the size must be judged from the header, before the
    // missing data is noticed.
    res.set_content(as_string(png_header_only(10000, 10000)), "image/png");
  });
  s.Get("/huge.jpg", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(as_string(jpeg_header_only(10000, 10000)), "image/jpeg");
  });
  s.Get("/big.jpg", [](const httplib::Request&, httplib::Response& res) {
    // Begins with a sound JPEG and is then padded to just over 2 MiB, so it is the byte count that
    // gets it refused and not its content.
    std::string body = as_string(jpeg_bytes(8, 8));
    body.resize(2 * 1024 * 1024 + 10, '\0');
    res.set_content(body, "image/jpeg");
  });
  // A redirect target has to pass the same address policy as the first address; otherwise an
  // allowed page could lead to a local file or to plain http on another host.
  s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  s.Get("/to-plain-http", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://promo.example.org/inst_links.html");
  });
  // Redirects to itself without end. The target is allowed each time, so the request ends with an
  // HTTP status failure and not as a bad redirect.
  s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });

  struct Case {
    const char* path;
    BodyKind kind;
    Failure expected;
  };
  const Case cases[] = {
      {"/big.txt", BodyKind::text, Failure::too_large},
      {"/endless.txt", BodyKind::text, Failure::too_large},
      {"/page.jpg", BodyKind::image, Failure::not_an_image},
      {"/huge.png", BodyKind::image, Failure::too_many_pixels},
      {"/huge.jpg", BodyKind::image, Failure::too_many_pixels},
      {"/big.jpg", BodyKind::image, Failure::too_large},
      {"/to-file", BodyKind::text, Failure::bad_redirect},
      {"/to-plain-http", BodyKind::text, Failure::bad_redirect},
      {"/loop", BodyKind::text, Failure::http_status},
  };
  for (const Case& c : cases) {
    // The captured log keeps growing over the whole test, so only lines from here on may count for
    // this case.
    const std::size_t lines_before = logs.lines.size();
    RequestPtr r = c.kind == BodyKind::text ? http->get_text(server.url(c.path)) : http->get_image(server.url(c.path));
    wait(r);
    EXPECT_EQ(r->failure(), c.expected) << c.path << ": " << r->error();
    EXPECT_FALSE(r->error().empty()) << c.path;
    EXPECT_TRUE(r->text().empty()) << c.path;
    // Nothing of a failed body may be handed out, not even the part that arrived before the
    // failure.
    EXPECT_EQ(r->image(), nullptr) << c.path;
    bool logged = false;
    for (std::size_t i = lines_before; i < logs.lines.size(); ++i)
      logged = logged || logs.lines[i].text.find(c.path) != std::string::npos;
    EXPECT_TRUE(logged) << c.path;
  }
  EXPECT_EQ(http->in_flight(), 0u);
  // Reaching 4000 would mean that the handler ended the body and not the client.
  EXPECT_LT(endless_chunks.load(), 4000) << "the endless body was read to the server's own limit";
}

TEST_F(HttpClientTest, RefusedAddressesNeverReachTheNetwork) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://promo.example.org/x"}) {
    // A refused address still gives a request handle that finishes like any other, so callers need
    // no separate path for it.
    auto r = wait(http->get_text(url));
    EXPECT_EQ(r->failure(), Failure::refused_url) << url;
    EXPECT_TRUE(logs.contains("refused")) << url;
  }
  EXPECT_EQ(server.total_hits(), 0);
}

TEST_F(HttpClientTest, InvalidTopLevelNamesFailWithoutALookup) {
  // The address is https and passes the policy, so the failure is of the network kind and not a
  // refused address. The .invalid ending is reserved and never belongs to a real host.
  auto r = wait(http->get_text("https://promo.roadfire.invalid/inst/inst_links.html"));
  EXPECT_EQ(r->failure(), Failure::network);
  EXPECT_EQ(app.internet, Reachability::not_reachable);
}

TEST_F(HttpClientTest, RedirectsWithinThePolicyAreFollowed) {
  server.server().Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
  server.server().Get("/new", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("moved here", "text/plain");
  });
  auto r = wait(http->get_text(server.url("/old")));
  EXPECT_TRUE(r->ok()) << r->error();
  // The text is that of the last page; the redirect itself does not show to the caller.
  EXPECT_EQ(r->text(), "moved here");
}

TEST_F(HttpClientTest, SlowAnswerEndsAtTheTimeLimit) {
  Limits l;
  l.total_timeout_ms = 300;
  // Replaces the fixture's client, so the application has to be set again on the new one. The
  // answer takes 1500 ms against a limit of 300 ms.
  http = make_curl_client(l);
  http->set_application(&app);
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  auto r = wait(http->get_text(server.url("/slow")));
  EXPECT_EQ(r->failure(), Failure::timeout);
  EXPECT_TRUE(r->text().empty());
}

// Three hops each well inside the limit: together they are not.
TEST_F(HttpClientTest, TheTimeLimitCoversEveryRedirectHop) {
  Limits l;
  // Three hops of 450 ms make 1350 ms, over the limit of 1000, though a single hop is less than
  // half of it. A limit that started again at each hop would let "late" through.
  l.total_timeout_ms = 1000;
  http = make_curl_client(l);
  http->set_application(&app);
  // Each handler keeps its own copy of the target as a string, because it runs long after this
  // loop's variables are gone.
  for (const auto& [from, to] : {std::pair{"/hop1", "/hop2"}, std::pair{"/hop2", "/hop3"}, std::pair{"/hop3", "/end"}})
    server.server().Get(from, [to = std::string(to)](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(450));
      res.set_redirect(to);
    });
  server.server().Get("/end", [](const httplib::Request&, httplib::Response& res) { res.set_content("late", "text/plain"); });
  auto r = wait(http->get_text(server.url("/hop1")));
  EXPECT_EQ(r->failure(), Failure::timeout) << r->error();
  EXPECT_TRUE(r->text().empty());
}

// Compressed replies are asked for and decoded; the byte cap holds for what
// the body inflates to, not for what came over the wire.
TEST_F(HttpClientTest, CompressedRepliesAreDecodedUnderTheSameCaps) {
  auto gzip = [](const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own,
    // to match the Content-Encoding sent below.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // Enough room for the worst case, so that a single deflate call with Z_FINISH can complete the
    // stream; the string is then cut to the bytes written.
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  };
  const std::string links = "https://a.example/?id=a,https://b.example/?id=b";
  const std::string small = gzip(links), bomb = gzip(std::string(4 * 1024 * 1024, ','));
  // If the compressed form were itself over the cap, the request would fail for its size on the
  // wire and say nothing about the inflated size. 4 MiB of commas shrink to a few KiB.
  ASSERT_LT(bomb.size(), http->limits().text_cap) << "the bomb itself must fit the cap";
  std::string asked;
  server.server().Get("/links.html", [&](const httplib::Request& req, httplib::Response& res) {
    asked = req.get_header_value("Accept-Encoding");
    res.set_header("Content-Encoding", "gzip");
    res.set_content(small, "application/octet-stream");  // a type the server would not compress again
  });
  server.server().Get("/bomb.html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/octet-stream");
  });
  auto r = wait(http->get_text(server.url("/links.html")));
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->text(), links);
  // The client must have asked for gzip itself, since a server should not send an encoding that
  // was not offered.
  EXPECT_NE(asked.find("gzip"), std::string::npos) << asked;
  auto b = wait(http->get_text(server.url("/bomb.html")));
  EXPECT_EQ(b->failure(), Failure::too_large) << b->error();
  EXPECT_TRUE(b->text().empty());
}

TEST_F(HttpClientTest, DroppingTheLastHandleCancelsTheTransfer) {
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
  });
  {
    // r is the only handle the test holds. The first poll lets the transfer get going, and leaving
    // the block drops the handle while the server is still in its 300 ms sleep.
    auto r = http->get_text(server.url("/slow"));
    http->poll();
  }
  // The client notices the dropped handle on this poll, so the count is checked after it.
  http->poll();
  EXPECT_EQ(http->in_flight(), 0u);
}

TEST_F(HttpClientTest, JsonPostCarriesItsBody) {
  std::string got, type;
  server.server().Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    got = req.body;
    type = req.get_header_value("Content-Type");
    res.set_content("{}", "application/json");
  });
  auto r = wait(http->post_json(server.url("/events"), R"({"events":[]})"));
  EXPECT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(got, R"({"events":[]})");
  // Compared whole, so a content type with something added to it, such as a charset, would fail
  // here.
  EXPECT_EQ(type, "application/json");
}

TEST(NullClient, EveryRequestFailsAsOfflineAtTheNextPoll) {
  Application app;
  // Set to reachable first, so that the change to unreachable can be seen.
  app.internet = Reachability::via_local_area;
  auto c = make_null_client();
  c->set_application(&app);
  auto r = c->get_text("https://promo.example.org/x");
  // Not done right after the call: even a request bound to fail ends in poll(), so callers see the
  // same order of events as with a real client.
  EXPECT_FALSE(r->done());
  c->poll();
  EXPECT_EQ(r->failure(), Failure::offline);
  EXPECT_EQ(app.internet, Reachability::not_reachable);
}

// A routine owned by a component waits for its request with co_await.
class Fetcher : public Component {
 public:
  std::string url;
  std::string got;
  bool finished = false;
  // The address is read when the routine starts. The test fills it in after add() returns, so it
  // relies on this running no earlier than the first frame.
  void on_started() override { start_routine("fetch", fetch()); }
  Routine fetch() {
    // The handle lives in the suspended routine and keeps the request alive during the wait. If
    // the routine is ended early, this handle goes with it, and dropping the last one cancels the
    // transfer.
    RequestPtr r = engine().http().get_text(url);
    co_await r;
    got = r->ok() ? r->text() : "error";
    finished = true;
  }
};

TEST_F(HttpClientTest, RoutineAwaitsItsRequest) {
  server.server().Get("/links.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("one,two", "text/plain");
  });
  test::Harness h;
  // The engine owns the client from here on and the fixture's pointer is empty, so wait() cannot
  // be used in this test. Running frames drives the transfer instead.
  h.engine.set_http(std::move(http));
  auto* f = h.engine.create("fetcher")->add<Fetcher>();
  f->url = server.url("/links.html");
  EXPECT_TRUE(test::pump_until([&] { return f->finished; }, [&] { h.frames(1); }));
  EXPECT_EQ(f->got, "one,two");
}

TEST(PictureDecode, OnlyJpegAndPngWithinThePixelCapAreDecoded) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    Failure expected;
  };
  // Starts with a proper GIF signature, to show that a known picture format is still refused if it
  // is neither PNG nor JPEG.
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
  std::vector<std::uint8_t> truncated = png_bytes(4, 4, 1, 2, 3);
  // 40 bytes keep the signature (8) and the whole header chunk (4 + 4 + 13 + 4 = 25) and cut off
  // within the next chunk, so the size reads fine and the pixels are missing.
  truncated.resize(40);
  // The cap holds for each side and not for the area: 2049x1 is refused although it has far fewer
  // pixels than 2048x2048. The picture at the cap fails for its missing data instead, which shows
  // that 2048 itself is still allowed.
  const Case cases[] = {
      {"png", png_bytes(3, 2, 9, 9, 9), Failure::none},
      {"jpeg", jpeg_bytes(8, 8), Failure::none},
      {"at the cap", png_header_only(2048, 2048), Failure::not_an_image},  // passes the cap, then has no data
      {"one pixel too wide", png_header_only(2049, 1), Failure::too_many_pixels},
      {"one pixel too tall", png_header_only(1, 2049), Failure::too_many_pixels},
      {"10000x10000 png", png_header_only(10000, 10000), Failure::too_many_pixels},
      {"10000x10000 jpeg", jpeg_header_only(10000, 10000), Failure::too_many_pixels},
      {"gif", gif, Failure::not_an_image},
      {"truncated png", truncated, Failure::not_an_image},
      {"empty", {}, Failure::not_an_image},
      {"text", {'h', 'e', 'l', 'l', 'o'}, Failure::not_an_image},
  };
  for (const Case& c : cases) {
    DecodeResult d = decode_picture(c.bytes, 2048, 2048);
    EXPECT_EQ(d.failure, c.expected) << c.what << ": " << d.error;
    // An image is present exactly when there is no failure, so callers may test either one.
    EXPECT_EQ(d.image != nullptr, c.expected == Failure::none) << c.what;
  }
}

}  // namespace
}  // namespace rf::net
