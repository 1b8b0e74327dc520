// The showroom of the car selection: the car models on their stand, one of
// them shown at a time. Found by the tag "characters" (and its models by
// "selection_cars").
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class characer_selection_env : public Component {
 public:
  /// Hides every model, then shows model `id` (when there is one).
  void make_charater_on(int id);
  void make_allcharater_off();
  /// The model on show (0 when none).
  int shown() const;

  /// The car models, by car number.
  std::vector<Handle<GameObject>> characters;
};

}  // namespace rf
