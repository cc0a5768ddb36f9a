#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace eng {

// Marks its object, as soon as it is attached, to survive scene changes.
//
//   go->AddComponent<eng::DontDestroy>();
class DontDestroy : public Component {
 protected:
  void OnAttach() override { gameObject()->DontDestroyOnLoad(); }
};

}  // namespace eng
