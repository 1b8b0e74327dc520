// A button's texture choice passed on: sends "change_tex" with the number to
// `obj`, whose receiver belongs to that scene.
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace msg {
inline constexpr Message<int> change_tex{"change_tex"};
}

class texture_no : public Component {
 public:
  void texture_is(int no);

  Handle<GameObject> obj;
};

}  // namespace rf
