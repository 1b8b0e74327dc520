// The main menu. A stand-in until the menus are assembled here: an empty
// scene that writes the menu's first-run defaults.
#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "scenes/scenes.h"

namespace rf::scenes {
namespace {
class menu_defaults : public Component {
 public:
  void on_started() override { keys::write_main_menu_defaults(player_prefs()); }
};
}  // namespace

void build_main_menu(Engine& e) { e.create("main_menu")->add<menu_defaults>(); }

}  // namespace rf::scenes
