// The local cross-promotion server: serves a folder (by default the sample
// content in assets/promo/server) on 127.0.0.1 only, for demos and manual
// checks. Point the game at it with
//   roadfire --settings tools/promo_server/local_settings.json
// Usage: promo_server [--root DIR] [--port N]
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

httplib::Server* g_server = nullptr;

void stop(int) {
  if (g_server) g_server->stop();
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = std::string(PROMO_DEFAULT_ROOT);
  int port = 8480;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: promo_server [--root DIR] [--port N]\n");
      return 2;
    }
  }
  if (port <= 0 || port > 65535 || !std::filesystem::is_directory(root)) {
    std::fprintf(stderr, "promo_server: need an existing folder and a port 1..65535\n");
    return 2;
  }
  httplib::Server server;
  g_server = &server;
  if (!server.set_mount_point("/", root)) {
    std::fprintf(stderr, "promo_server: cannot serve %s\n", root.c_str());
    return 1;
  }
  server.set_file_extension_and_mimetype_mapping("html", "text/plain");
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("%d %s %s\n", res.status, req.method.c_str(), req.path.c_str());
    std::fflush(stdout);
  });
  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  std::printf("promo_server: serving %s on http://127.0.0.1:%d\n", root.c_str(), port);
  std::fflush(stdout);
  // Loopback only: nothing outside this machine can reach it.
  if (!server.listen("127.0.0.1", port)) {
    std::fprintf(stderr, "promo_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  return 0;
}
