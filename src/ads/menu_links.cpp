/*
 * Stores a reader function on the engine and calls it anew for each request, so no links are
 * cached here between calls.
 */
#include "ads/menu_links.h"

#include <utility>

namespace rf {
namespace {
struct MenuLinksSource {
  std::function<MenuLinks()> read;
};
}  // namespace

void set_menu_links_source(Engine& engine, std::function<MenuLinks()> s) {
  engine.own<MenuLinksSource>().read = std::move(s);
}

MenuLinks menu_links(Engine& engine) {
  const MenuLinksSource& s = engine.own<MenuLinksSource>();
  return s.read ? s.read() : MenuLinks{};
}

}  // namespace rf
