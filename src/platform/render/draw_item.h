// One mesh drawn with one material at a world matrix, on a layer. The mesh and material are
// borrowed: they must stay alive until the frame ends. Plain value.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace pf::render {

class Mesh;
class Material;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 world{1};
    int submesh = -1;         // -1: every submesh with this material
    std::uint32_t layer = 0;  // 0..31, tested against a camera's culling mask
};

}  // namespace pf::render
