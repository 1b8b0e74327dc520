/*
 * Gives each engine its own hook table, owned by the engine.
 */
#include "persistence/game_hooks.h"

#include "platform/core/engine.h"

namespace rf {

GameHooks& game_hooks(Engine& engine) { return engine.own<GameHooks>(); }

}  // namespace rf
