/*
 * Hands every caller one shared generator, built on first use with seed 1.
 */
#include "platform/core/random.h"

namespace rf {

Random& random() {
  static Random r(1);
  return r;
}

}  // namespace rf
