/*
 * Ties scene names to build functions: "2" is the race, "1" the carousel car selection.
 */
#include "scenes/scenes.h"

namespace rf {

void register_scenes(Engine& engine) {
  engine.scenes().add(startup_scene_name, scenes::build_startup);
  engine.scenes().add("main_menu", scenes::build_main_menu);
  engine.scenes().add("2", scenes::build_race);
  engine.scenes().add("1", scenes::build_carousel);
}

}  // namespace rf
