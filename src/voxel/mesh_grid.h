// Snapshot of a voxel grid prepared for greedy meshing: occupancy as 64-bit rows along each axis
// (copied from the grid's occupancy bits), the colours, the occupied bounding box and the count
// of visible faces. Colours come in one of three forms: one colour for the whole grid (known
// from the grid, nothing copied), the grid's own 8-bit colour keys (every colour whole 255ths:
// shared, not copied, as the grid copies them before its next write while a snapshot holds
// them; the owner lets go of them with DropGridKeys once the build is done), or the float
// colours of the surface cells (grids holding any other colour).
// Taken on the calling thread from the live grid, then read-only, so any number of worker jobs
// may mesh planes of it at once (each with its own scratch). Storage is kept between
// snapshots of one owner, so taking a snapshot of a model no larger than before allocates
// nothing.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "voxel/mesh_packed_quad.h"
#include "voxel/mesh_scratch.h"
#include "voxel/temp_block.h"
#include "voxel/voxel_data.h"
#include "voxel/voxel_mesh.h"

namespace voxel {

class MeshGrid {
public:
    // Runs body(k) for every k in [0, count) exactly once, possibly on several threads, and
    // returns when all are done.
    using ForEach = std::function<void(int count, const std::function<void(int)>& body)>;
    // Takes the snapshot, slabs of layers through `forEach` when given and the grid has at least
    // `slabCells` cells. False (and nothing meshed later) when the grid is not valid;
    // std::bad_alloc when memory runs out.
    bool Take(const VoxelData& grid, const ForEach& forEach = {}, int slabCells = kSlabCells);
    // Grids of at least this many cells are worth splitting into slabs for helpers yet to be
    // woken; smaller ones copy in about what waking and waiting for them can cost.
    static constexpr int kSlabCells = 256 * 1024;
    // Frees every buffer (the snapshot then reads as an empty grid).
    void Release();
    // Lets go of the grid's keys once no plane is being meshed any more, so that the grid's
    // next write need not copy them. Planes are not meshed after this until the next Take.
    void DropGridKeys() { gridKeys_.reset(); }

    const glm::ivec3& size() const { return size_; }
    // X + Y + Z + 3 planes: for each axis, the slices -1 .. size-1.
    int PlaneCount() const { return size_.x + size_.y + size_.z + 3; }
    // Axis and slice of a plane number: the planes of x first, then y, then z.
    void PlaneOf(int index, int& axis, int& slice) const;
    // 64-bit words of scratch one MeshPlane call needs.
    std::size_t ScratchWords() const { return scratch_words_; }
    // Occupied cells lie in [BoxMin(), BoxMax()) on each axis (both zero when none is).
    const glm::ivec3& BoxMin() const { return lo_; }
    const glm::ivec3& BoxMax() const { return hi_; }
    // Visible cell faces of the grid: no grid meshes into more quads than this.
    std::size_t ExposedFaces() const { return exposed_; }
    // Visible cell faces on the plane between slice s and s + 1 along `axis` (s from -1): no
    // plane meshes into more quads than this.
    std::size_t PlaneFaces(int axis, int s) const;
    // Every surface cell has its own colour key and a quad's colour slot is its key.
    bool KeyedCells() const { return keyRows_; }
    // Colour of a quad's colour slot.
    glm::vec4 Color(std::uint32_t slot) const {
        return keyRows_ ? VoxelBlocks::ColorOfKey(slot) : colors_[slot];
    }
    // The same as a mesh colour (ToMeshColor of Color).
    MeshColor MeshColorOf(std::uint32_t slot) const {
        if (keyRows_) {
            if constexpr (std::endian::native == std::endian::little) {
                // The key's bytes are the colour's in memory order but for alpha, kept as
                // 255 - a: one xor per quad instead of four byte moves.
                return std::bit_cast<MeshColor>(slot ^ 0xFF000000u);
            }
            return {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8),
                    static_cast<std::uint8_t>(slot >> 16),
                    static_cast<std::uint8_t>(255u - (slot >> 24))};
        }
        return uniform_ ? uniform_color_ : ToMeshColor(colors_[slot]);
    }

    // Emits every merged quad of the plane between slice s and s + 1 along `axis` through
    // emit(i, j, width, height, colourSlot, plane, axis, normal) (the PackedQuad fields), rows
    // (along v) from 0 and columns (along u) from 0, the faces of normal -1 first. `scratch` holds
    // ScratchWords() words, owned by the caller.
    template <class Emit>
    void MeshPlane(int axis, int s, std::uint64_t* scratch, Emit&& emit) const;

    // Every plane in order into emit (one scratch buffer of ScratchWords()).
    template <class Emit>
    void MeshAll(std::uint64_t* scratch, Emit&& emit) const {
        for (int d = 0; d < 3; ++d)
            for (int s = -1; s < size_[d]; ++s) MeshPlane(d, s, scratch, emit);
    }

private:
    // What one slab of layers found: occupied box, union of its x rows, colours, faces.
    struct Slab {
        int z0 = 0, z1 = 0;
        glm::ivec3 lo{0}, hi{0};
        std::vector<std::uint64_t> xUnion;
        std::vector<std::uint64_t> edge;  // occupancy of the layers just outside the slab
        std::vector<glm::vec4> colors;
        std::size_t faces = 0;
    };
    // Occupancy of layer z into `rows`; with `slab`, also its box, x-row union and faces (with
    // `below` the rows of layer z - 1, none for the first layer of the grid).
    void ScanLayer(const VoxelBlocks& blocks, int z, std::uint64_t* rows,
                   const std::uint64_t* below, Slab* slab) const;
    // The surface cells of layer z and their float colours (floatColors_).
    void SurfaceLayer(const VoxelBlocks& blocks, int z, const std::uint64_t* below,
                      const std::uint64_t* above, Slab& slab);
    void TakeSlab(const VoxelBlocks& blocks, Slab& slab);
    // Colour slot of the active cell (x, y, z); only valid for cells with a visible face.
    std::uint32_t SlotAt(int x, int y, int z) const;
    std::uint32_t SlotOnPlane(int axis, int plane, int i, int j) const;
    template <bool kSingleWord, bool kUniform, class Emit>
    void MergeMask(int axis, int s, int cellPlane, int normal, int rowFrom, int rowTo,
                   std::uint64_t* mask, Emit& emit) const;
    // Merge when colours compare exactly (keys_): equality with the right and the upper
    // neighbour is found once per face, then the merge runs on bits. `work` holds the scratch
    // after the two masks.
    template <class Emit>
    void MergeMaskKeyed(int axis, int s, int cellPlane, int normal, int rowFrom, int rowTo,
                        std::uint64_t* mask, std::uint64_t* work, Emit& emit) const;
    // Merge on colour keys (keyRows_): each mask row's keys are read from the grid's keys once
    // (across x and y gathered into the scratch), then compared with their right and upper
    // neighbours without branches; the colour slot of a quad is its key.
    template <bool kSingleWord, int kAxis, class Emit>
    void MergeMaskKeyRows(int s, int cellPlane, int normal, int rowFrom, int rowTo,
                          std::uint64_t* mask, std::uint64_t* work, Emit& emit) const;

    glm::ivec3 size_{0, 0, 0};
    int words_[3] = {0, 0, 0};  // words per bit row of the layout of each axis (along axis u)
    // layout_[d]: for every slice p along d and row j along v, a bit row along u.
    ScratchArray<std::uint64_t> layout_[3];
    ScratchArray<std::uint64_t> surface_;       // layout_[2] shape: cells with an empty neighbour
    ScratchArray<std::uint32_t> surface_base_;  // surface cells before each word of surface_
    std::vector<Slab> slabs_;                   // kept between snapshots
    std::vector<std::uint64_t> x_union_;        // OR of every x row (box along x)
    std::vector<glm::vec4> colors_;             // surface cell colours in index order
    bool uniform_ = true;                       // every surface colour equal (and comparable)
    MeshColor uniform_color_;                   // colors_[0] as a mesh colour, when uniform_
    // Every surface colour is a whole number of 255ths per channel: two colours are then
    // approximately equal exactly when their 8-bit keys are, so equality is transitive.
    bool keyed_ = false;
    std::vector<std::uint32_t> keys_;  // per colour slot, when keyed_
    // Every colour of the grid is whole 255ths and there is more than one: a quad's colour slot
    // is its key, read by the merges from the grid's own keys (gridKeys_, shared, not copied).
    bool keyRows_ = false;
    std::shared_ptr<const std::vector<std::uint32_t>> gridKeys_;
    bool floatColors_ = false;  // colors_ holds the surface cells' float colours
    std::size_t exposed_ = 0;
    glm::ivec3 lo_{0, 0, 0}, hi_{0, 0, 0};  // occupied cells lie in [lo, hi) on each axis
    std::size_t scratch_words_ = 0;
};

// Transposes a 64x64 bit block: bit c of a[r] moves to bit r of a[c].
void Transpose64(std::uint64_t a[64]);

}  // namespace voxel

#include "voxel/mesh_grid_impl.h"
