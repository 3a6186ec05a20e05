// Shared state of one mesh build (snapshot, quad buffer, result), held by the builder and by the
// worker jobs running it. Jobs write it while running; the owner reads it only after completion.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/jobs/job_handle.h"
#include "voxel/mesh_grid.h"
#include "voxel/voxel_mesh.h"

namespace voxel {

// Buffer capacities for a grid of `cells` cells: (12N, 6N, 12N, 12N), saturating at INT_MAX; the
// quad buffer of the Normal and Fast builders holds arrayLength.x / 4 = 3N quads.
glm::ivec4 MeshArrayLength(int cells);

struct MeshBuildState {
    MeshGrid grid;
    bool valid = false;

    // Quad-buffer builds: a fixed-capacity buffer filled through one atomic counter. When more
    // quads turn up than fit, nothing is written past the end: the build meshes again into a
    // growing list instead.
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<MeshQuad[], FreeDeleter> quads;  // raw storage: only written slots touched
    std::size_t capacity = 0;
    std::atomic<std::int64_t> quadIndex{0};
    std::vector<MeshQuad> grown;  // the growing list (Safe builds and overflow)
    bool usedGrowingList = false;

    // Mesh scratch, one lane of grid.ScratchWords() words per concurrently running batch.
    std::unique_ptr<std::uint64_t[]> scratch;
    std::size_t lanes = 0;

    std::optional<VoxelMesh> mesh;  // filled by the last job
    MeshGrid::ForEach parallel;     // set for parallel builds: spreads snapshot and assembly

    std::uint64_t* Lane(std::size_t lane) { return scratch.get() + lane * grid.ScratchWords(); }
    void AllocateScratch(std::size_t laneCount);
    void AllocateQuads(std::size_t capacityQuads);
    // Writes one quad into the next slot, or only counts it once the buffer is full.
    void Push(const MeshQuad& q) {
        const std::int64_t slot = quadIndex.fetch_add(1, std::memory_order_relaxed);
        if (slot < static_cast<std::int64_t>(capacity)) quads[slot] = q;
    }
    // After the quad jobs: re-meshes into the growing list on overflow, then assembles the mesh.
    void Finish();
    // Safe builds: every plane into the growing list, then the mesh.
    void RunGrowing();
};

// The part every builder shares: the scheduled handle, harvesting and disposal.
class MeshBuilderBase {
public:
    MeshBuilderBase() = default;
    MeshBuilderBase(const MeshBuilderBase&) = delete;
    MeshBuilderBase& operator=(const MeshBuilderBase&) = delete;
    MeshBuilderBase(MeshBuilderBase&&) = default;
    MeshBuilderBase& operator=(MeshBuilderBase&&) = default;
    // A builder dropped without Dispose waits for its job and frees its buffers.
    ~MeshBuilderBase() { Dispose(); }

    // True once the scheduled job has finished (true when nothing was started).
    bool IsCompleted() const { return handle.is_completed(); }
    // Waits for the job and returns the mesh (16-bit or 32-bit index format), or nothing after a
    // logged failure: an invalid grid, or more than 65,536 vertices with 16-bit indices.
    std::optional<VoxelMesh> GetVoxelObject(bool use32BitInt);
    // Waits for the job and frees every buffer. Safe in any state, twice included.
    void Dispose();

    pf::jobs::JobHandle handle;

protected:
    // Takes the snapshot; false after logging why the grid cannot be meshed.
    bool Begin(const VoxelData& grid, bool parallel = false);
    std::shared_ptr<MeshBuildState> state_;
};

}  // namespace voxel
