// A mesh built at run time: positions (metres), normals, colours, uvs and 16- or 32-bit triangle
// indices in submeshes, or (voxel meshes) 12-byte quad records of four vertices each. CPU data
// only; the renderer uploads it lazily when it changes. Not thread-safe: build it on one thread,
// hand it to the main thread to draw. Front faces are wound clockwise as seen from outside
// (left-handed frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/bounds.h"
#include "platform/render/color32.h"
#include "platform/render/voxel_quad.h"
#include "platform/render/voxel_vertex.h"

namespace pf::render {

enum class IndexFormat { UInt16, UInt32 };

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;

    // Drops every array and submesh; keeps the index format.
    void clear();

    void set_vertices(std::vector<glm::vec3> vertices);
    void set_normals(std::vector<glm::vec3> normals);
    void set_colors(std::vector<glm::vec4> colors);
    void set_colors(const std::vector<Color32>& colors);
    void set_uv(std::vector<glm::vec2> uv);

    // The voxel layout: one record per quad, standing for its four vertices (expand_voxel_quad,
    // vertex 4q + k), each quad drawn as two triangles by the shared pattern (kVoxelQuadPattern)
    // in one submesh; normals and uvs come from the face code. Drops the full arrays and
    // triangles; set_vertices drops the voxel quads.
    void set_voxel_quads(std::vector<VoxelQuad> quads);
    const std::vector<VoxelQuad>& voxel_quads() const { return voxel_quads_; }
    bool voxel_layout() const { return !voxel_quads_.empty(); }
    // Vertex i < vertex_count() of a voxel mesh.
    VoxelVertex voxel_vertex(std::size_t i) const {
        return voxel_quad_vertex(voxel_quads_[i / 4], int(i % 4));
    }
    // Vertices of either layout (four per voxel quad), and the position (mesh units) of vertex
    // i < vertex_count().
    std::size_t vertex_count() const;
    glm::vec3 position(std::size_t i) const;
    // Triangle indices drawn for one submesh (the implied pattern's for voxel meshes).
    std::size_t drawn_index_count(int submesh = 0) const;

    // 16-bit meshes address at most 65,536 vertices. Refused (with an error in the log, mesh
    // unchanged) when existing indices would no longer fit.
    bool set_index_format(IndexFormat format);
    IndexFormat index_format() const { return index_format_; }

    void set_submesh_count(int count);
    int submesh_count() const { return int(submeshes_.size()); }
    // Triangle list for one submesh. Refused with an error when the count is not a multiple of
    // three, an index reaches past the vertices or does not fit the index format.
    bool set_triangles(std::vector<std::uint32_t> indices, int submesh = 0);
    const std::vector<std::uint32_t>& triangles(int submesh = 0) const;
    std::size_t index_count() const;  // over all submeshes

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }

    // Smooth normals per vertex, the area-weighted sum of its triangles' face normals (nothing
    // for voxel meshes, whose normals come with their vertices).
    void recalculate_normals();
    void recalculate_bounds();
    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& b) { bounds_ = b; }

    // Identity for the renderer's upload cache; version grows with every change.
    std::uint64_t uid() const { return uid_; }
    std::uint64_t version() const { return version_; }

    // Every attribute array is empty or as long as the vertices, and every index is in range;
    // a voxel mesh holds none of the full arrays, and quads of face codes 0-5 whose corners stay
    // within the coordinate range.
    bool valid() const;

    // Set by a renderer once it holds buffers for this mesh, so that their release is queued.
    void mark_uploaded() const { uploaded_ = true; }

private:
    void touch() { ++version_; }
    bool check_arrays() const;
    bool fits(const std::vector<std::uint32_t>& indices, IndexFormat format,
              const char* what) const;

    std::vector<glm::vec3> vertices_, normals_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uv_;
    std::vector<VoxelQuad> voxel_quads_;
    std::vector<std::vector<std::uint32_t>> submeshes_;
    IndexFormat index_format_ = IndexFormat::UInt16;
    Bounds bounds_;
    std::uint64_t uid_;
    std::uint64_t version_ = 1;
    mutable bool uploaded_ = false;
    mutable std::uint64_t checked_version_ = 0;  // version valid() last looked at
    mutable bool checked_valid_ = false;
};

// Uids of meshes destroyed since the last call, so a renderer can free their buffers.
std::vector<std::uint64_t> take_destroyed_mesh_uids();

}  // namespace pf::render
