// One merged face rectangle: four corners in grid units (cell centres on integers) and the face
// entry it was made from. Plain value, any thread.
#pragma once

#include <glm/vec3.hpp>

#include "voxel/temp_block.h"

struct MeshQuad {
    glm::vec3 bottomLeft{0.0f};
    glm::vec3 topLeft{0.0f};
    glm::vec3 topRight{0.0f};
    glm::vec3 bottomRight{0.0f};
    TempBlock mask;

    MeshQuad() = default;
    MeshQuad(const glm::vec3& bl, const glm::vec3& tl, const glm::vec3& tr, const glm::vec3& br,
             const TempBlock& m)
        : bottomLeft(bl), topLeft(tl), topRight(tr), bottomRight(br), mask(m) {}
};
