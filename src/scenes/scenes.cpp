#include "scenes/scenes.h"

#include "audio/audiopausecsharp.h"

namespace rf {
namespace {

// Every scene starts from the stored volumes, before anything in it plays.
// The start-up scene and the main menu write their own first-run defaults.
SceneBuilder with_stored_volumes(void (*build)(Engine&), bool store_first_run = true) {
  return [build, store_first_run](Engine& e) {
    read_stored_volumes(e, store_first_run);
    build(e);
  };
}

}  // namespace

void register_scenes(Engine& engine) {
  engine.scenes().add(startup_scene_name, with_stored_volumes(scenes::build_startup, false));
  engine.scenes().add("main_menu", with_stored_volumes(scenes::build_main_menu, false));
  engine.scenes().add("2", with_stored_volumes(scenes::build_race));
  engine.scenes().add("1", with_stored_volumes(scenes::build_carousel));
}

}  // namespace rf
