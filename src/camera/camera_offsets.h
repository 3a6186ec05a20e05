// The two views of the path-drawing camera: positions in metres, rotations as Euler degrees,
// vertical fields of view in degrees. Plain record authored on the camera controller.
#pragma once

#include <glm/glm.hpp>

struct CameraOffsets {
    using pf_record = void;
    glm::vec3 drawingPosition{0, 12, -6};
    glm::vec3 drawingRotation{60, 0, 0};
    glm::vec3 movingOffset{0, 8, -6};
    glm::vec3 movingRotation{50, 0, 0};
    float drawingFOV = 60;
    float movingFOV = 60;
};
