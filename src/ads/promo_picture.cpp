/*
 * Loads bundled promotion pictures from disk and puts a picture, bundled or downloaded, into an
 * interface widget. Bundled ones are looked up by name in a cache the engine owns, decoded on the
 * first request and then shared by pointer with later callers. The show functions turn the decoded
 * image into a texture id for the widget.
 */
#include "ads/promo_picture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "ads/ads_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/image_decode.h"
#include "platform/net/texture_binder.h"

namespace rf::promo {
namespace {
// Decoded once per run: the presenters ask for the same few pictures on every
// panel they build.
struct BuiltinPictures {
  std::map<std::string, Picture, std::less<>> by_name;
};
}  // namespace

Picture builtin_picture(Engine& engine, const std::string& name) {
  std::map<std::string, Picture, std::less<>>& cache = engine.own<BuiltinPictures>().by_name;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  Picture p;
  for (const char* ext : {".png", ".jpg"}) {
    const std::filesystem::path path = asset_path("promo/builtin/" + name + ext);
    std::ifstream f(path, std::ios::binary);
    if (!f) continue;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    net::DecodeResult d = net::decode_picture(bytes, 2048, 2048);
    if (!d.image) log::problem(path.string() + ": " + d.error);
    p = d.image;
    // The first file that opens decides the result: when a .png fails to decode, the .jpg of the
    // same name is not tried.
    break;
  }
  if (!p) log::problem("built-in promotion picture '" + name + "' is missing");
  // A null result is cached as well, so a missing or undecodable picture is not searched for or
  // logged again.
  cache[name] = p;
  return p;
}

void show_picture(ui::RawImage* target, const Picture& p) {
  if (!target || !p) return;
  target->texture = net::ui_texture(target->engine(), p.get());
}

void show_picture(ui::Image* target, const Picture& p) {
  if (!target || !p) return;
  target->texture = net::ui_texture(target->engine(), p.get());
}

}  // namespace rf::promo
