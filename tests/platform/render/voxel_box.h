// Test meshes in the voxel layout: a box of corner coordinates [lo, hi] with one colour per
// face, wound as the voxel mesh builders wind theirs, as quad records, as the vertices those
// stand for (built corner by corner, apart from the expansion), and as the full arrays.
#pragma once

#include <vector>

#include "platform/render/mesh.h"

namespace voxel_box {

using pf::render::Color32;
using pf::render::VoxelQuad;
using pf::render::VoxelVertex;

inline const Color32 kColours[6] = {{250, 40, 40, 255},  {40, 250, 40, 255},  {40, 40, 250, 255},
                                    {250, 250, 40, 255}, {40, 250, 250, 255}, {250, 40, 250, 255}};

// The box's six faces, one record each.
inline std::vector<VoxelQuad> quads(glm::ivec3 lo, glm::ivec3 hi) {
    std::vector<VoxelQuad> out;
    for (int face = 0; face < 6; ++face) {
        const int d = face / 2, u = (d + 1) % 3, w = (d + 2) % 3;
        glm::ivec3 c = lo;
        if (!(face & 1)) c[d] = hi[d];
        out.push_back(pf::render::make_voxel_quad(
            std::uint32_t(c.x), std::uint32_t(c.y), std::uint32_t(c.z), std::uint32_t(face),
            std::uint32_t(hi[u] - lo[u]), std::uint32_t(hi[w] - lo[w]), kColours[face]));
    }
    return out;
}

// The box's 24 vertices, four per face in the drawn order.
inline std::vector<VoxelVertex> corners(glm::ivec3 lo, glm::ivec3 hi) {
    std::vector<VoxelVertex> out;
    for (int face = 0; face < 6; ++face) {
        const int d = face / 2, u = (d + 1) % 3, w = (d + 2) % 3;
        const bool negative = face & 1;
        glm::ivec3 c;
        c[d] = negative ? lo[d] : hi[d];
        c[u] = lo[u];
        c[w] = lo[w];
        // Corners bl, br (along w), tl (along u), tr; faces looking up an axis hold tl second.
        glm::ivec3 corner[4] = {c, c, c, c};
        corner[1][w] = corner[3][w] = hi[w];
        corner[2][u] = corner[3][u] = hi[u];
        const int order[4] = {0, negative ? 1 : 2, negative ? 2 : 1, 3};
        for (int k : order) {
            const glm::ivec3& p = corner[k];
            out.push_back({pf::render::pack_voxel_vertex(std::uint32_t(p.x), std::uint32_t(p.y),
                                                         std::uint32_t(p.z), std::uint32_t(face),
                                                         std::uint32_t(k)),
                           kColours[face]});
        }
    }
    return out;
}

// The vertices the records stand for (expand_voxel_quad), quad after quad.
inline std::vector<VoxelVertex> expand(const std::vector<VoxelQuad>& q) {
    std::vector<VoxelVertex> out(4 * q.size());
    for (std::size_t i = 0; i < q.size(); ++i) pf::render::expand_voxel_quad(q[i], &out[4 * i]);
    return out;
}

inline pf::render::Mesh voxel_mesh(const std::vector<VoxelQuad>& q) {
    pf::render::Mesh m;
    m.name = "voxel box";
    m.set_voxel_quads(q);
    m.recalculate_bounds();
    return m;
}

// The same quads decoded into the full arrays with the shared index pattern.
inline pf::render::Mesh full_mesh(const std::vector<VoxelQuad>& q) {
    const std::vector<VoxelVertex> v = expand(q);
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec4> col;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;
    for (const VoxelVertex& x : v) {
        pos.push_back(pf::render::voxel_position(x));
        nrm.push_back(pf::render::voxel_normal(x));
        col.push_back(glm::vec4(x.color.r, x.color.g, x.color.b, x.color.a) / 255.0f);
        uv.push_back(pf::render::voxel_uv(x));
    }
    for (std::uint32_t i = 0; i < v.size() / 4; ++i)
        for (std::uint32_t k : pf::render::kVoxelQuadPattern) idx.push_back(4 * i + k);
    pf::render::Mesh m;
    m.name = "full box";
    m.set_index_format(pf::render::IndexFormat::UInt32);
    m.set_vertices(pos);
    m.set_normals(nrm);
    m.set_colors(col);
    m.set_uv(uv);
    m.set_triangles(idx);
    m.recalculate_bounds();
    return m;
}

}  // namespace voxel_box
