/*
 * Hands out one shared generator, built on first use from a fixed seed.
 */
#include "race/effects_random.h"

namespace rf {

Random& effects_random() {
  static Random r(0x5eed5eedull);
  return r;
}

}  // namespace rf
