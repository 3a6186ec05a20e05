// State of the mesh builds of one builder (snapshot, per-chunk quad lists, mask scratch, the mesh
// being filled), shared with the worker jobs running a build. Jobs write it while a build runs;
// the owner reads it only after the build has finished. Buffers keep their capacity from build
// to build.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/jobs/job_handle.h"
#include "voxel/mesh_compact_quad.h"
#include "voxel/mesh_grid.h"
#include "voxel/mesh_packed_quad.h"
#include "voxel/mesh_quad_list.h"
#include "voxel/mesh_scratch.h"
#include "voxel/two_ended_claims.h"
#include "voxel/voxel_mesh.h"

namespace voxel {

// Buffer capacities for a grid of `cells` cells: (12N, 6N, 12N, 12N), saturating at INT_MAX.
// The Normal and Fast builders take arrayLength.x / 4 = 3N quads as their nominal capacity.
glm::ivec4 MeshArrayLength(int cells);

struct MeshBuildState;

// Progress of one build, shared by everyone working on it: the worker jobs and the caller claim
// chunks of planes, then chunks of the mesh arrays, from it. Each build gets a block that no job
// of an earlier build still holds, so a job left over from an earlier build only ever sees its
// own finished block.
struct MeshBuildControl {
    int chunkCount = 0;
    // The state the build's jobs work on, kept alive with this block for jobs that run after
    // the owner has gone.
    std::shared_ptr<MeshBuildState> state;
    // Chunks to mesh and then chunks of the mesh arrays to fill, the owner's thread taking
    // them from the front and the workers from the back.
    TwoEndedClaims chunkClaims;
    std::atomic<int> nextLane{0};  // lanes taken by workers (theirs count from 1)
    std::atomic<int> chunksDone{0};
    // Flags as ints: waiting on them is a plain futex wait on their own address.
    std::atomic<int> assemblyReady{0};  // mesh arrays sized, chunk offsets known
    TwoEndedClaims assemblyClaims;
    std::atomic<int> assemblyDone{0};
    std::atomic<int> done{0};

    // A build whose worker was woken before the snapshot (its wake-up then overlaps the copy):
    // the worker takes pieces of the snapshot's shared loops (its slabs, then bands of its
    // transposes), each opened once by the owner, then waits for `planned` (chunks counted,
    // mesh sized) before meshing. `planned` is 1 for a build launched after its snapshot.
    struct SharedLoop {
        std::atomic<int> open{0};
        int count = 0;                                   // set before `open`
        const std::function<void(int)>* body = nullptr;  // valid while a piece is unclaimed
        TwoEndedClaims claims;  // the owner from the front, the worker from the back
        std::atomic<int> done{0};
        std::atomic<bool> failed{false};
    };
    static constexpr int kSnapshotLoops = 2;
    SharedLoop loops[kSnapshotLoops];
    int loopsOpened = 0;  // owner only
    std::atomic<int> planned{1};

    // Back to the state of a fresh block for a build of `chunks` chunks.
    void Reset(int chunks) {
        chunkCount = chunks;
        for (std::atomic<int>* a : {&nextLane, &chunksDone, &assemblyReady, &assemblyDone, &done})
            a->store(0, std::memory_order_relaxed);
        chunkClaims.Reset();
        assemblyClaims.Reset();
        for (SharedLoop& l : loops) {
            l.open.store(0, std::memory_order_relaxed);
            l.claims.Reset();
            l.done.store(0, std::memory_order_relaxed);
            l.failed.store(false, std::memory_order_relaxed);
            l.count = 0;
            l.body = nullptr;
        }
        loopsOpened = 0;
        planned.store(1, std::memory_order_relaxed);
    }
};

struct MeshBuildState {
    MeshGrid grid;
    bool valid = false;

    // Chunk k meshes the planes [chunkFirst[k], chunkFirst[k + 1]) into chunkQuads[k] and then
    // fills its own stretch of the mesh arrays, so the quad order is the plane order whoever ran
    // which chunk.
    std::vector<int> chunkFirst;
    // Grids of at most kCompactMaxCells a side with a colour key per cell record 12-byte compact
    // quads (chunkCompact, `records`), others the full PackedQuad (chunkQuads).
    std::vector<QuadList> chunkQuads;
    std::vector<RecordList<CompactQuad>> chunkCompact;
    std::vector<std::size_t> chunkOffset;  // first quad of each chunk in the mesh
    // Records grids whose faces rarely merge (a colour per voxel) skip the records: the mesh is
    // sized to the grid's faces before the chunks start, chunk k writes the mesh's records straight
    // from the merge from the faces of the planes before it (chunkOffset), and the last chunk
    // to finish moves the chunks down over the faces that merged (chunkWritten: quads each
    // wrote). Chosen when the last keyed build merged few faces (`mergedMuch` false), so that
    // grids of few colours keep meshes sized to their quads.
    bool direct = false;
    bool mergedMuch = false;
    std::vector<std::size_t> chunkWritten;
    std::vector<std::size_t> planeFaces;  // a direct build's faces per plane (SizeDirect)
    std::vector<glm::vec3> chunkLo, chunkHi;
    // The build's one shared quad counter: every chunk adds the quads it wrote.
    std::atomic<std::int64_t> quadIndex{0};
    ScratchArray<std::uint64_t> scratch;  // one lane of grid.ScratchWords() per participant
    int lanes = 0;

    VoxelMesh mesh;                   // filled by the build (arrays of a recycled mesh reused)
    bool compact = true;              // the mesh is written in the compact layout
    bool records = false;             // chunks record CompactQuad (compact, keyed cells)
    std::size_t uvsKept = 0;          // leading quads whose uvs a recycled mesh already holds
    bool hasMesh = false;             // the build finished with a mesh
    std::atomic<bool> failed{false};  // a list or the mesh arrays could not grow
    std::string error;                // why, logged by the owner

    // Splits the planes into chunks (boundaries given as plane numbers, ending at PlaneCount)
    // and reserves the scratch of `laneCount` participants.
    void Prepare(const std::vector<int>& boundaries, int laneCount);
    // Meshes chunks while any is left, then fills chunks of the mesh arrays (the owner's thread
    // claiming from the first chunk, workers from the last). With
    // `waitForAssembly` (the owner's thread) it stays until the build is done; a worker waits
    // up to about 50 us for the arrays to be sized and leaves as soon as nothing can be claimed.
    void Participate(MeshBuildControl& control, bool waitForAssembly);
    // For a direct build: the chunk offsets from the faces of their planes and the mesh sized
    // to every face (after a recycled mesh has been handed in).
    void SizeDirect();
    // Drops the snapshot and every buffer.
    void Release();

private:
    // Quads chunk k recorded.
    std::size_t ChunkQuads(std::size_t k) const {
        return direct ? chunkWritten[k] : records ? chunkCompact[k].size() : chunkQuads[k].size();
    }
    void MeshChunk(int chunk, std::uint64_t* lane);
    void MeshChunkDirect(int chunk, std::uint64_t* lane);
    // A direct build's end: chunks moved down over the merged faces, the mesh cut to its quads.
    void FinishDirect(int chunkCount);
    void Fail(const char* what);
    void SizeMesh();
    void FillChunk(int chunk);
    void FillCompact(int chunk);
    // True when the mesh bounds are exactly the occupied box's faces (no per-vertex bounds).
    bool BoundsFromBox() const;
    void FinishMesh(int chunkCount);
};

// The part every builder shares: running a build, harvesting and disposal. A builder may be
// started again after GetVoxelObject or Dispose and then reuses its buffers.
class MeshBuilderBase {
public:
    MeshBuilderBase() = default;
    MeshBuilderBase(const MeshBuilderBase&) = delete;
    MeshBuilderBase& operator=(const MeshBuilderBase&) = delete;
    MeshBuilderBase(MeshBuilderBase&&) = default;
    MeshBuilderBase& operator=(MeshBuilderBase&&) = default;
    // A builder dropped without Dispose waits for its build and frees its buffers.
    ~MeshBuilderBase() { Dispose(); }

    // True once the build has finished (true when nothing was started). Small grids are meshed
    // inside StartMeshDrawing and report completion at once.
    bool IsCompleted() const;
    // Waits for the build, meshing what is left on the calling thread, and returns the mesh
    // (16-bit or 32-bit index format), or nothing after a logged failure: an invalid grid, no
    // memory, or more than 65,536 vertices with 16-bit indices. Only the first call yields it.
    std::optional<VoxelMesh> GetVoxelObject(bool use32BitInt);
    // Hands back a mesh this builder made and the owner no longer shows: the next build fills
    // its arrays in place, sparing the allocation and the first touch of fresh memory.
    void Recycle(VoxelMesh&& old);
    // Waits for the build and drops its result. The buffers keep their capacity for the next
    // build of this builder. Safe in any state, twice included.
    void Dispose();
    // Dispose, then free every buffer.
    void ReleaseBuffers();

    // Job handle of the worker jobs of the build in progress (empty for builds done inline).
    pf::jobs::JobHandle handle;

protected:
    // Takes the snapshot (a large grid's slabs shared with free workers when `parallel`);
    // false after logging why the grid cannot be meshed.
    bool Begin(const VoxelData& grid, bool parallel = false);
    // Begin for a large grid with a colour per cell, whose build takes long enough to share:
    // one worker is woken first, so that its wake-up (tens of microseconds on some machines)
    // overlaps the snapshot, which it helps to take; Launch then hands it the planes.
    bool BeginWithWorker(const VoxelData& grid);
    // Runs the build: inline for small grids, otherwise on `jobs` worker jobs (the one woken by
    // BeginWithWorker, if any), the caller joining in GetVoxelObject. `boundaries` as in
    // MeshBuildState::Prepare.
    void Launch(const std::vector<int>& boundaries, int jobs);
    // Meshes what is left on the calling thread and waits until the build has finished.
    void Wait();

    std::shared_ptr<MeshBuildState> state_;
    std::shared_ptr<MeshBuildControl> control_;
    // A control block and the worker jobs of a build that used it. Both are reused by a later
    // build once no job holds them; two are kept, as the jobs of the last build may not have
    // run yet when the next one starts (Launch).
    struct JobSlot {
        std::shared_ptr<MeshBuildControl> control;
        pf::jobs::JobHandle job;
        bool Free() const {
            const auto& st = job.state();
            return control.use_count() == 1 && (!st || (st.use_count() == 1 && job.is_completed()));
        }
    };
    std::vector<JobSlot> slots_;
    // A free slot (its control block reset), or nullptr when both kept ones are still held.
    JobSlot* FreeSlot();
    JobSlot* early_ = nullptr;  // the slot of a worker woken by BeginWithWorker, until Launch
    // Begin's snapshot with the slabs run through `forEach` (none: on the calling thread).
    bool TakeSnapshot(const VoxelData& grid, const MeshGrid::ForEach& forEach);
    // Lets the worker woken by BeginWithWorker go with nothing to mesh.
    void ReleaseEarlyWorker();
    std::unique_ptr<MeshBuildControl> hereControl_;  // builds run on the calling thread
    std::vector<int> bounds_;                        // plane chunks of the build
    VoxelMesh spare_;                                // a recycled mesh waiting for the next build
};

// Plane numbers splitting `planes` planes into chunks of `per` planes (the last may be short),
// into `bounds` (its storage kept).
void SplitPlanes(int planes, int per, std::vector<int>& bounds);

}  // namespace voxel
