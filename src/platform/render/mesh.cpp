/*
 * Holds mesh data in one of two layouts, full vertex arrays with indexed submeshes or packed voxel
 * quads, and checks it before use. Which layout applies is decided solely by whether there are
 * voxel quads. Changes to the geometry raise the version, which also tells valid() when its cached
 * answer is out of date. Vertices must be set before triangles, because set_triangles checks
 * indices against them. Bounds are not kept up to date by the setters and need recalculate_bounds
 * or set_bounds afterwards. Uids of destroyed meshes that had been uploaded wait in a locked list
 * until they are taken.
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <mutex>

#include "platform/log/log.h"

namespace pf::render {

namespace {

std::atomic<std::uint64_t> g_next_uid{1};
std::mutex g_destroyed_mutex;
std::vector<std::uint64_t> g_destroyed;

// triangles() returns a reference, so an unknown submesh needs an empty list that outlives the
// call.
const std::vector<std::uint32_t> kNoIndices;

}  // namespace

std::vector<std::uint64_t> take_destroyed_mesh_uids() {
    std::lock_guard<std::mutex> lock(g_destroyed_mutex);
    std::vector<std::uint64_t> out;
    // Swapping empties the shared list under the lock, so each uid is handed out once.
    out.swap(g_destroyed);
    return out;
}

Mesh::Mesh() : submeshes_(1), uid_(g_next_uid++) {}

Mesh::~Mesh() {
    // Meshes no renderer has marked as uploaded have no buffers to release, so they are not
    // queued.
    if (!uploaded_) return;
    std::lock_guard<std::mutex> lock(g_destroyed_mutex);
    g_destroyed.push_back(uid_);
}

// The copy gets its own uid and starts as not uploaded, so its buffers are never confused with
// those of the source.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      colors_(o.colors_),
      uv_(o.uv_),
      voxel_quads_(o.voxel_quads_),
      submeshes_(o.submeshes_),
      index_format_(o.index_format_),
      bounds_(o.bounds_),
      uid_(g_next_uid++) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    colors_ = o.colors_;
    uv_ = o.uv_;
    voxel_quads_ = o.voxel_quads_;
    submeshes_ = o.submeshes_;
    index_format_ = o.index_format_;
    bounds_ = o.bounds_;
    // Assignment keeps this mesh's uid and upload mark; the raised version is what shows that the
    // contents differ.
    touch();
    return *this;
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    voxel_quads_.clear();
    submeshes_.assign(1, {});
    bounds_ = {};
    touch();
}

void Mesh::set_vertices(std::vector<glm::vec3> v) {
    vertices_ = std::move(v);
    // Dropping the quads switches back to the full layout. Normals, colours, uvs and triangles
    // stay, so after a change of vertex count valid() fails until they match again.
    voxel_quads_.clear();
    touch();
}
void Mesh::set_normals(std::vector<glm::vec3> n) {
    normals_ = std::move(n);
    touch();
}
void Mesh::set_colors(std::vector<glm::vec4> c) {
    colors_ = std::move(c);
    touch();
}
void Mesh::set_colors(const std::vector<Color32>& c) {
    colors_.resize(c.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        colors_[i] = glm::vec4(c[i].r, c[i].g, c[i].b, c[i].a) / 255.0f;
    touch();
}
void Mesh::set_uv(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    touch();
}

// An empty list leaves an empty mesh in the full layout, since voxel_layout() needs at least one
// quad.
void Mesh::set_voxel_quads(std::vector<VoxelQuad> v) {
    voxel_quads_ = std::move(v);
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    submeshes_.assign(1, {});
    touch();
}

std::size_t Mesh::vertex_count() const {
    return voxel_layout() ? 4 * voxel_quads_.size() : vertices_.size();
}

// Does no range check; i must be below vertex_count().
glm::vec3 Mesh::position(std::size_t i) const {
    return voxel_layout() ? voxel_position(voxel_vertex(i)) : vertices_[i];
}

std::size_t Mesh::drawn_index_count(int submesh) const {
    // Two triangles per quad: 10 quads have 40 vertices and draw 60 indices, though index_count()
    // reports 0 because none are stored.
    if (voxel_layout()) return submesh == 0 ? voxel_quads_.size() * 6 : 0;
    return triangles(submesh).size();
}

bool Mesh::fits(const std::vector<std::uint32_t>& indices, IndexFormat format,
                const char* what) const {
    if (format != IndexFormat::UInt16) return true;
    for (std::uint32_t i : indices) {
        if (i > 0xFFFFu) {
            pf::log_error("mesh '" + name + "': " + what + " index " + std::to_string(i) +
                          " does not fit 16-bit indices (at most 65535); use 32-bit indices");
            return false;
        }
    }
    return true;
}

bool Mesh::set_index_format(IndexFormat format) {
    // Every submesh is checked before the format changes, so a refusal leaves the mesh as it was.
    for (const auto& s : submeshes_)
        if (!fits(s, format, "existing")) return false;
    if (format != index_format_) {
        index_format_ = format;
        touch();
    }
    return true;
}

void Mesh::set_submesh_count(int count) {
    // At least one submesh remains. Shrinking drops the last ones with their triangles, and
    // growing adds empty ones.
    if (count < 1) count = 1;
    submeshes_.resize(std::size_t(count));
    touch();
}

bool Mesh::set_triangles(std::vector<std::uint32_t> indices, int submesh) {
    if (submesh < 0 || submesh >= submesh_count()) {
        pf::log_error("mesh '" + name + "': no submesh " + std::to_string(submesh) + " (it has " +
                      std::to_string(submesh_count()) + ")");
        return false;
    }
    if (indices.size() % 3 != 0) {
        pf::log_error("mesh '" + name + "': " + std::to_string(indices.size()) +
                      " triangle indices is not a multiple of 3");
        return false;
    }
    for (std::uint32_t i : indices) {
        // A voxel mesh has no full vertices, so any non-empty list is refused here.
        if (i >= vertices_.size()) {
            pf::log_error("mesh '" + name + "': triangle index " + std::to_string(i) +
                          " is out of bounds (" + std::to_string(vertices_.size()) + " vertices)");
            return false;
        }
    }
    if (!fits(indices, index_format_, "triangle")) return false;
    submeshes_[std::size_t(submesh)] = std::move(indices);
    touch();
    return true;
}

const std::vector<std::uint32_t>& Mesh::triangles(int submesh) const {
    if (submesh < 0 || submesh >= submesh_count()) return kNoIndices;
    return submeshes_[std::size_t(submesh)];
}

std::size_t Mesh::index_count() const {
    std::size_t n = 0;
    for (const auto& s : submeshes_) n += s.size();
    return n;
}

void Mesh::recalculate_normals() {
    if (voxel_layout()) return;
    std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0));
    for (const auto& s : submeshes_) {
        for (std::size_t t = 0; t + 2 < s.size(); t += 3) {
            std::uint32_t a = s[t], b = s[t + 1], c = s[t + 2];
            // Indices can point past the end if the vertices were replaced by fewer after the
            // triangles were set; such triangles are skipped.
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out.
            glm::vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives larger triangles more weight in the sum.
            n[a] += f;
            n[b] += f;
            n[c] += f;
        }
    }
    for (auto& v : n) {
        float len = glm::length(v);
        // Vertices used by no triangle, or whose normals cancel out, get a zero normal instead of
        // a division by zero.
        v = len > 1e-12f ? v / len : glm::vec3(0);
    }
    normals_ = std::move(n);
    touch();
}

// Does not raise the version, as bounds are not part of what valid() checks.
void Mesh::recalculate_bounds() {
    if (voxel_layout()) {
        // Bottom-left is each quad's lowest corner and top-right its highest.
        glm::vec3 lo = position(0), hi = lo;
        for (const VoxelQuad& q : voxel_quads_) {
            lo = glm::min(lo, voxel_position(voxel_quad_vertex(q, 0)));
            hi = glm::max(hi, voxel_position(voxel_quad_vertex(q, 3)));
        }
        bounds_ = Bounds::from_min_max(lo, hi);
        return;
    }
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::from_min_max(lo, hi);
}

bool Mesh::valid() const {
    // Every change bumps the version, so the full check runs once per change, not per frame.
    if (checked_version_ == version_) return checked_valid_;
    checked_version_ = version_;
    checked_valid_ = check_arrays();
    return checked_valid_;
}

bool Mesh::check_arrays() const {
    if (voxel_layout()) {
        if (!vertices_.empty() || !normals_.empty() || !colors_.empty() || !uv_.empty() ||
            submesh_count() != 1 || !submeshes_[0].empty())
            return false;
        for (const VoxelQuad& q : voxel_quads_) {
            // No uv corner, a face code of 0-5, no extent along the face's own axis, and every
            // corner within 9 bits a coordinate.
            const std::uint32_t face = q.corner >> 27 & 7u;
            if (q.corner >> 30 != 0 || face > 5 || q.extent >> 27 != 0) return false;
            // Face codes pair up by axis: 0 and 1 give x, 2 and 3 give y, 4 and 5 give z. The test
            // above has ruled out 6 and 7.
            const int d = int(face >> 1);
            for (int axis = 0; axis < 3; ++axis) {
                // Each coordinate takes 9 bits, x lowest: y sits in bits 9 to 17 and z in bits 18
                // to 26. For face 5, bits 18 to 26 of the extent must therefore be zero.
                const std::uint32_t at = q.corner >> (9 * axis) & 511u,
                                    size = q.extent >> (9 * axis) & 511u;
                if ((axis == d && size != 0) || at + size > std::uint32_t(kVoxelCoordMax))
                    return false;
            }
        }
        return true;
    }
    std::size_t n = vertices_.size();
    if (!normals_.empty() && normals_.size() != n) return false;
    if (!colors_.empty() && colors_.size() != n) return false;
    if (!uv_.empty() && uv_.size() != n) return false;
    for (const auto& s : submeshes_)
        for (std::uint32_t i : s)
            if (i >= n) return false;
    return true;
}

}  // namespace pf::render
