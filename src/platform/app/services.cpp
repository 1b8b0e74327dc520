#include "platform/app/services.h"

#include "platform/prefs/memory_store.h"

namespace rf {
namespace {
std::unique_ptr<prefs::Store>& slot() {
  static std::unique_ptr<prefs::Store> s = std::make_unique<prefs::MemoryStore>();
  return s;
}
}  // namespace

prefs::Store& player_prefs() { return *slot(); }

void set_prefs(std::unique_ptr<prefs::Store> store) {
  slot() = store ? std::move(store) : std::make_unique<prefs::MemoryStore>();
}

}  // namespace rf
