// Snapshot of a voxel grid prepared for greedy meshing: occupancy as bit rows along each axis and
// the colours of the surface cells. Built on the calling thread from the live grid, then read-only,
// so any number of worker jobs may mesh planes of it at once (each with its own scratch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "voxel/mesh_quad.h"
#include "voxel/voxel_data.h"

namespace voxel {

class MeshGrid {
public:
    // Runs body(i) for i in [0, count), possibly on several threads, returning when all are done.
    using ForEach = std::function<void(int count, const std::function<void(int)>& body)>;
    // Takes the snapshot (layer by layer through `parallel` when given). False (and nothing
    // meshed later) when the grid is not valid.
    bool Take(const VoxelData& grid, const ForEach& parallel = {});

    const glm::ivec3& size() const { return size_; }
    // X + Y + Z + 3 planes: for each axis, the slices -1 .. size-1.
    int PlaneCount() const { return size_.x + size_.y + size_.z + 3; }
    // Axis and slice of a plane number: the planes of x first, then y, then z.
    void PlaneOf(int index, int& axis, int& slice) const;
    // 64-bit words of scratch one MeshPlane call needs.
    std::size_t ScratchWords() const { return scratch_words_; }

    // Emits every merged quad of the plane between slice s and s + 1 along `axis` through
    // emit(const MeshQuad&). `scratch` holds ScratchWords() words, owned by the caller.
    template <class Emit>
    void MeshPlane(int axis, int s, std::uint64_t* scratch, Emit&& emit) const;

    // Every plane in order into emit (one scratch buffer of ScratchWords()).
    template <class Emit>
    void MeshAll(std::uint64_t* scratch, Emit&& emit) const {
        for (int d = 0; d < 3; ++d)
            for (int s = -1; s < size_[d]; ++s) MeshPlane(d, s, scratch, emit);
    }

private:
    // Colour of the active cell (x, y, z); only valid for cells with a visible face.
    const glm::vec4& ColorAt(int x, int y, int z) const;
    const glm::vec4& ColorOnPlane(int axis, int plane, int i, int j) const;
    template <class Emit>
    void MergeMask(int axis, int s, int cellPlane, int normal, std::uint64_t* mask,
                   Emit& emit) const;

    glm::ivec3 size_{0, 0, 0};
    int words_[3] = {0, 0, 0};  // words per bit row of the layout of each axis (along axis u)
    // layout_[d]: for every slice p along d and row j along v, a bit row along u.
    std::vector<std::uint64_t> layout_[3];
    std::vector<std::uint64_t> surface_;       // layout_[2] shape: cells with an empty neighbour
    std::vector<std::uint32_t> surface_base_;  // surface cells before each word of surface_
    std::vector<glm::vec4> colors_;            // surface cell colours in index order
    bool uniform_ = true;                      // every surface colour equal (and comparable)
    std::size_t scratch_words_ = 0;
};

// Transposes a 64x64 bit block: bit c of a[r] moves to bit r of a[c].
void Transpose64(std::uint64_t a[64]);

}  // namespace voxel

#include "voxel/mesh_grid_impl.h"
