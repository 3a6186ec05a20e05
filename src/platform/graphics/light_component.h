// The scene's directional light (its object's forward is the light's direction) and the
// ambient light of the scene. Behaviours; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace pf {

class Light : public Behaviour {
public:
    glm::vec4 color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
};

class RenderSettings : public Behaviour {
public:
    glm::vec4 ambientLight{0.4f, 0.42f, 0.48f, 1};
};

}  // namespace pf
