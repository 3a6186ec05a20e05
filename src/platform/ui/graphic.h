// Base of every drawn widget: a colour and whether the pointer hit test sees it.
// Behaviour (so widgets can be switched on and off); main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace pf::ui {

class Graphic : public Behaviour {
public:
    glm::vec4 color{1};
    bool raycast_target = true;
};

}  // namespace pf::ui
