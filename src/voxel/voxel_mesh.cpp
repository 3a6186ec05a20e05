/*
 * Writes quads into mesh arrays in which each quad owns four vertices and six triangle indices, so
 * quad i starts at vertex 4*i and index 6*i. AppendQuad grows a mesh by one quad, AssembleMesh
 * fills a whole mesh at once and may split the work, and FullArrays expands a compact mesh into
 * the same layout. All three keep the bounds in step with the vertices.
 */
#include "voxel/voxel_mesh.h"

#include <algorithm>
#include <glm/common.hpp>

#include "voxel/quad_triangles.h"

namespace {

// Here b is the mesh index of the quad's first vertex, while the pointers already address the
// quad's own slots. The corner order is fixed; the normal goes to WriteQuadTriangles along with b.
// In the texture coordinates, u changes from bottom to top and v from left to right.
void WriteQuad(const MeshQuad& q, std::uint32_t b, glm::vec3* v, std::uint32_t* t, glm::vec2* uv,
               MeshColor* c) {
    voxel::WriteQuadTriangles(t, b, q.mask.normal);
    v[0] = q.bottomLeft;
    v[1] = q.bottomRight;
    v[2] = q.topLeft;
    v[3] = q.topRight;
    c[0] = c[1] = c[2] = c[3] = ToMeshColor(q.mask.color);
    uv[0] = {0.0f, 0.0f};
    uv[1] = {0.0f, 1.0f};
    uv[2] = {1.0f, 0.0f};
    uv[3] = {1.0f, 1.0f};
}

void UpdateBounds(VoxelMesh& mesh) {
    if (mesh.vertices.empty()) {
        mesh.boundsMin = mesh.boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    glm::vec3 lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (const glm::vec3& p : mesh.vertices) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    mesh.boundsMin = lo;
    mesh.boundsMax = hi;
}

}  // namespace

MeshColor ToMeshColor(const glm::vec4& color) {
    const auto byte = [](float v) {
        if (!(v > 0.0f)) return std::uint8_t{0};  // NaN too
        if (v >= 1.0f) return std::uint8_t{255};
        // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. ToVec4 followed by
        // this function gives back the same bytes.
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

glm::vec4 ToVec4(const MeshColor& c) {
    return glm::vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

VoxelMesh FullArrays(const VoxelMesh& mesh) {
    // A mesh that already has full arrays is returned as a plain copy.
    if (!mesh.Compact()) return mesh;
    VoxelMesh out;
    out.use32BitInt = mesh.use32BitInt;
    out.boundsMin = mesh.boundsMin;
    out.boundsMax = mesh.boundsMax;
    const std::size_t quads = mesh.QuadCount();
    out.vertices.resize(4 * quads);
    out.colors.resize(4 * quads);
    out.uvs.resize(4 * quads);
    out.triangles.resize(6 * quads);
    for (std::size_t q = 0; q < quads; ++q) {
        pf::render::VoxelVertex v[4];
        pf::render::expand_voxel_quad(mesh.quads[q], v);
        // Faces of normal -1 (outward along +axis, even codes) hold top-left second.
        const bool swapped = (pf::render::voxel_face(v[0]) & 1) == 0;
        const std::uint32_t b = static_cast<std::uint32_t>(4 * q);
        for (int k = 0; k < 4; ++k) {
            // For swapped faces 3 - k exchanges corners 1 and 2 and leaves 0 and 3 in place, which
            // restores the corner order WriteQuad uses. The triangles then get the matching
            // normal, -1.
            const int from = swapped && (k == 1 || k == 2) ? 3 - k : k;
            out.vertices[4 * q + k] = pf::render::voxel_position(v[from]);
            out.uvs[4 * q + k] = pf::render::voxel_uv(v[from]);
            const pf::render::Color32 c = v[from].color;
            out.colors[4 * q + k] = {c.r, c.g, c.b, c.a};
        }
        voxel::WriteQuadTriangles(&out.triangles[6 * q], b, swapped ? -1 : 1);
    }
    return out;
}

void AppendQuad(VoxelMesh& mesh, const MeshQuad& quad) {
    // Taken before the arrays grow, so it is the index of the first new vertex.
    const auto b = static_cast<std::uint32_t>(mesh.vertices.size());
    const std::size_t vi = mesh.vertices.size(), ti = mesh.triangles.size();
    mesh.vertices.resize(vi + 4);
    mesh.colors.resize(vi + 4);
    mesh.uvs.resize(vi + 4);
    mesh.triangles.resize(ti + 6);
    WriteQuad(quad, b, &mesh.vertices[vi], &mesh.triangles[ti], &mesh.uvs[vi], &mesh.colors[vi]);
    for (std::size_t i = vi; i < vi + 4; ++i) {
        const glm::vec3& p = mesh.vertices[i];
        // The first vertex of an empty mesh replaces the bounds instead of extending them, as
        // their earlier value describes no vertex.
        mesh.boundsMin = b == 0 && i == vi ? p : glm::min(mesh.boundsMin, p);
        mesh.boundsMax = b == 0 && i == vi ? p : glm::max(mesh.boundsMax, p);
    }
}

VoxelMesh AssembleMesh(const MeshQuad* quads, std::size_t count, bool use32BitInt,
                       const std::function<void(int, const std::function<void(int)>&)>& parallel) {
    VoxelMesh mesh;
    mesh.use32BitInt = use32BitInt;
    // Everything is sized up front so that chunks write to separate ranges and no array is
    // reallocated while they run.
    mesh.vertices.resize(4 * count);
    mesh.colors.resize(4 * count);
    mesh.uvs.resize(4 * count);
    mesh.triangles.resize(6 * count);
    const auto fill = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            WriteQuad(quads[i], static_cast<std::uint32_t>(4 * i), &mesh.vertices[4 * i],
                      &mesh.triangles[6 * i], &mesh.uvs[4 * i], &mesh.colors[4 * i]);
    };
    constexpr std::size_t kChunk = 4096;
    if (parallel && count > 2 * kChunk) {
        // Rounded up: 10000 quads make 3 chunks, the last covering 8192 to 9999, where std::min
        // stops it at count.
        const int chunks = static_cast<int>((count + kChunk - 1) / kChunk);
        // The callback must finish every chunk before it returns: the lambdas refer to locals of
        // this function, and UpdateBounds reads all the vertices next.
        parallel(chunks, [&](int c) { fill(c * kChunk, std::min(count, (c + 1) * kChunk)); });
    } else {
        fill(0, count);
    }
    UpdateBounds(mesh);
    return mesh;
}
