// How a floating text looks and moves: font size (canvas units), colour, rise speed (metres per
// second along the given up axis), lifetime and fade-out (seconds). Plain record.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace pf::fx {

struct FloatingTextStyle {
    using pf_record = void;
    std::string name;
    int fontSize = 36;
    glm::vec4 color{1};
    float riseSpeed = 1;
    float lifetime = 1;
    float fadeDuration = 0.5f;  // the last seconds of the lifetime, alpha falling to zero
    bool bold = true;
};

}  // namespace pf::fx
