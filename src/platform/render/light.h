// The scene's lighting: one directional light and an ambient colour. Plain values.
#pragma once

#include <glm/glm.hpp>

namespace pf::render {

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels, world space
    glm::vec3 color{1, 0.96f, 0.9f};
    float intensity = 1;
};

struct Lighting {
    DirectionalLight sun;
    glm::vec3 ambient{0.4f, 0.42f, 0.48f};
};

}  // namespace pf::render
