// Shows a widget image in the world: copies the image's colour to its object's mesh renderer
// and, for a horizontally filled image, shrinks the mesh towards its left edge by the fill
// amount. Used by the floating health bar. Behaviour; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class ImageMeshSync : public pf::Behaviour {
public:
    void Start() override;
    void LateUpdate() override;

private:
    glm::vec3 _scale{1};
    glm::vec3 _position{0};
};
