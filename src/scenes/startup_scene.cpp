// The start-up scene. For now it carries only the first-run defaults of the
// start-up component; the consent dialog, the timed bar and the background
// load of the menu are assembled here as they land.
#include "menus/preloadingscene.h"
#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "scenes/scenes.h"

namespace rf {
namespace {

class startup_defaults : public Component {
 public:
  void on_started() override {
    auto* pre = object().get<preloadingscene>();
    if (!pre) return;
    if (engine().app().development) pre->default_coins = pre->doNotIncreaseCoins ? 20 : 999999;
    keys::write_startup_defaults(player_prefs(), pre->default_coins, pre->can_show_direct_rate_us);
  }
};

}  // namespace

namespace scenes {

void build_startup(Engine& e) {
  GameObject* root = e.create("preloadingscene");
  root->add<preloadingscene>();
  root->add<startup_defaults>();
}

}  // namespace scenes

}  // namespace rf
