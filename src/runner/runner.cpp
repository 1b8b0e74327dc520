#include "runner/runner.h"

#include "platform/core/engine.h"

namespace rf {

int run_game(int, char**) {
  Engine engine;
  for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60.0);
  return 0;
}

}  // namespace rf
