#include "ads/menu_links.h"

#include <utility>

namespace rf {
namespace {
std::function<MenuLinks()>& source() {
  static std::function<MenuLinks()> s;
  return s;
}
}  // namespace

void set_menu_links_source(std::function<MenuLinks()> s) { source() = std::move(s); }

MenuLinks menu_links() { return source() ? source()() : MenuLinks{}; }

}  // namespace rf
