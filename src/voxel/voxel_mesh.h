// Mesh arrays produced by the voxel mesh builders, ready for a run-time mesh, in grid units:
// one 12-byte quad record per quad (grids of at most 511 cells along every axis), or else
// 4 vertices, 4 colours (8 bits per channel), 4 uvs and 6 indices per quad. Owned by whoever
// takes it.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/render/voxel_quad.h"
#include "platform/render/voxel_vertex.h"
#include "voxel/mesh_quad.h"

// A vertex colour, 0-255 per channel (as the renderer's 8-bit colours).
struct MeshColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const MeshColor&, const MeshColor&) = default;
};

// A colour in 0-1 per channel to 8 bits: nearest step, clamped; NaN gives 0.
MeshColor ToMeshColor(const glm::vec4& color);
// Back to 0-1 per channel (k / 255).
glm::vec4 ToVec4(const MeshColor& color);

struct VoxelMesh {
    // The compact layout: one record per quad, standing for vertices 4q to 4q + 3
    // (pf::render::expand_voxel_quad: bottom-left, bottom-right, top-left, top-right, or
    // bottom-left, top-left, bottom-right, top-right for faces of normal -1, so that every quad
    // is drawn by pf::render::kVoxelQuadPattern). The full arrays stay empty.
    std::vector<pf::render::VoxelQuad> quads;
    // The full layout (grids larger than the compact one holds, AssembleMesh, AppendQuad).
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> triangles;
    std::vector<glm::vec2> uvs;
    std::vector<MeshColor> colors;
    // Index format the owner asked for: 32-bit indices, or 16-bit (at most 65,536 vertices).
    bool use32BitInt = false;
    // Axis-aligned bounds of the vertices (both zero for an empty mesh).
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    bool Compact() const { return !quads.empty(); }
    std::size_t QuadCount() const { return Compact() ? quads.size() : vertices.size() / 4; }
    bool Empty() const { return !Compact() && (vertices.empty() || triangles.empty()); }
    // Holds storage a build can fill again.
    bool HoldsBuffers() const { return quads.capacity() > 0 || vertices.capacity() > 0; }
};

// Largest grid size along any axis whose mesh the builders write in the compact layout.
inline constexpr int kCompactMaxCells = pf::render::kVoxelCoordMax;

// The mesh in the full layout: a full mesh as it is; a compact one as the full arrays of the
// same quads in the same order (AppendQuad's vertex order, triangles and uvs), bounds kept.
VoxelMesh FullArrays(const VoxelMesh& mesh);

// Most vertices a mesh with 16-bit indices can address.
inline constexpr std::size_t kMax16BitVertices = 65536;

// Appends one quad: triangles b, b-normal+2, b+normal+2, b+3, b+normal+1, b-normal+1 (b the
// vertex count before), vertices bottomLeft, bottomRight, topLeft, topRight, the face colour
// (ToMeshColor) four times and uvs (0,0), (0,1), (1,0), (1,1).
void AppendQuad(VoxelMesh& mesh, const MeshQuad& quad);

// Arrays for `quads` in order (vertex base 4i, index base 6i) with bounds filled in.
// `parallel`, when given, runs body(i) for i in [0, count) on several threads and returns when
// all are done; the quads are then filled in chunks.
VoxelMesh AssembleMesh(
    const MeshQuad* quads, std::size_t count, bool use32BitInt,
    const std::function<void(int, const std::function<void(int)>&)>& parallel = {});
