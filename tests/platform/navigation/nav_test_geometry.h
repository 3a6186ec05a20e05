// Small triangle meshes for navigation tests: metres, our left-handed axes.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace pf::nav::testing {

struct TestMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;

    // A horizontal rectangle, wound clockwise seen from above (facing up) unless flipped.
    TestMesh& floor(float x0, float z0, float x1, float z1, float y = 0.0f, bool flipped = false) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec3& v : {glm::vec3(x0, y, z0), glm::vec3(x0, y, z1), glm::vec3(x1, y, z1),
                                   glm::vec3(x1, y, z0)})
            vertices.push_back(v);
        if (!flipped)
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        return *this;
    }

    // A closed box with every face facing outwards.
    TestMesh& box(const glm::vec3& lo, const glm::vec3& hi) {
        const glm::vec3 c = (lo + hi) * 0.5f;
        auto p = [&](int i) {
            return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        };
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            const auto base = static_cast<std::uint32_t>(vertices.size());
            glm::vec3 q[4] = {p(f[0]), p(f[1]), p(f[2]), p(f[3])};
            for (const auto& v : q) vertices.push_back(v);
            const glm::vec3 n = glm::cross(q[1] - q[0], q[2] - q[0]);
            const glm::vec3 out = (q[0] + q[2]) * 0.5f - c;
            if (glm::dot(n, out) > 0.0f)
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else
                indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        return *this;
    }
};

// A 20 m square floor centred on the origin with a 12 m wide, 2 m tall wall across z = 0.
inline TestMesh floor_with_wall() {
    TestMesh m;
    m.floor(-10.0f, -10.0f, 10.0f, 10.0f);
    m.box({-6.0f, 0.0f, -0.25f}, {6.0f, 2.0f, 0.25f});
    return m;
}

}  // namespace pf::nav::testing
