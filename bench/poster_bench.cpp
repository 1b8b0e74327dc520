// Downloaded posters: four 2048x2048 JPEG posters fetched at once from a
// server on 127.0.0.1, as the interstitial fetcher does over a run. Prints the
// longest single poll of the HTTP client (a frame's share of the work; the
// decoding belongs on a worker thread), the size each poster is kept at, and
// the resident memory before and after.
#include <httplib.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/http_client.h"

namespace {

using Clock = std::chrono::steady_clock;

double resident_mb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// A busy 2048x2048 picture (a gradient with noise), so the JPEG is close to
// what a real poster costs to decode.
std::string poster_jpeg(int seed) {
  constexpr int kSide = 2048;
  std::vector<unsigned char> px(std::size_t(kSide) * kSide * 3);
  unsigned state = 12345u + unsigned(seed);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      state = state * 1103515245u + 12345u;
      unsigned char* p = &px[(std::size_t(y) * kSide + x) * 3];
      p[0] = static_cast<unsigned char>(x / 8 + (state >> 28));
      p[1] = static_cast<unsigned char>(y / 8);
      p[2] = static_cast<unsigned char>((x + y) / 16 + seed * 40);
    }
  std::string out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, kSide, kSide, 3, px.data(), 80);
  return out;
}

}  // namespace

int main() {
  using namespace rf;
  log::set_quiet(true);
  std::vector<std::string> posters;
  for (int i = 0; i < 4; ++i) posters.push_back(poster_jpeg(i));
  httplib::Server server;
  server.Get(R"(/inst/(\d)\.jpg)", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(posters[std::size_t(std::stoi(req.matches[1])) % posters.size()], "image/jpeg");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto client = net::make_curl_client();
  const double before_mb = resident_mb();
  std::vector<net::RequestPtr> requests;
  for (int i = 0; i < 4; ++i)
    requests.push_back(client->get_image("http://127.0.0.1:" + std::to_string(port) + "/inst/" + std::to_string(i) + ".jpg"));
  double longest_ms = 0.0;
  const auto start = Clock::now();
  while (std::any_of(requests.begin(), requests.end(), [](const net::RequestPtr& r) { return !r->done(); })) {
    const auto t0 = Clock::now();
    client->poll();
    longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
    if (Clock::now() - start > std::chrono::seconds(30)) break;
  }
  const double total_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  int ok = 0;
  for (const auto& r : requests)
    if (r->ok()) {
      ++ok;
      std::printf("poster %s: kept at %dx%d\n", r->url().c_str(), r->image()->width, r->image()->height);
    } else {
      std::printf("poster %s: %s\n", r->url().c_str(), r->error().c_str());
    }
  std::printf("four 2048x2048 posters: %d received in %.0f ms, longest poll %.2f ms, resident %.1f MB before, %.1f MB after\n",
              ok, total_ms, longest_ms, before_mb, resident_mb());
  server.stop();
  listener.join();
  return ok == 4 ? 0 : 1;
}
