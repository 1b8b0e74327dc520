/*
 * Calls the page's copy hook in browser builds.
 */
#include "platform/prefs/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace rf::prefs {

void persist_data_dir() {
  // Does nothing if the page sets no rfPersist.
  EM_ASM({
    if (Module.rfPersist) Module.rfPersist();
  });
}

}  // namespace rf::prefs
#endif
