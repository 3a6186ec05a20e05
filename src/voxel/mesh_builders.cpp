#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/jobs/job_system.h"
#include "platform/log/log.h"
#include "voxel/mesh_builder.h"
#include "voxel/mesh_builder_parallel.h"
#include "voxel/mesh_builder_safe.h"

namespace voxel {

glm::ivec4 MeshArrayLength(int cells) {
    const auto times = [cells](long long k) {
        const long long v = static_cast<long long>(std::max(cells, 0)) * k;
        return static_cast<int>(std::min<long long>(v, INT_MAX));
    };
    return {times(12), times(6), times(12), times(12)};
}

void MeshBuildState::AllocateScratch(std::size_t laneCount) {
    lanes = std::max<std::size_t>(laneCount, 1);
    const std::size_t words = std::max<std::size_t>(grid.ScratchWords(), 1) * lanes;
    scratch = std::make_unique_for_overwrite<std::uint64_t[]>(words);
}

void MeshBuildState::AllocateQuads(std::size_t capacityQuads) {
    capacity = capacityQuads;
    // Only the slots actually written are touched, so a large capacity costs address space only.
    // MeshQuad is trivially copyable, so plain heap storage may be assigned into directly.
    quads.reset(capacity ? static_cast<MeshQuad*>(std::malloc(capacity * sizeof(MeshQuad)))
                         : nullptr);
    if (!quads) capacity = 0;  // out of memory: every quad goes to the growing list
    quadIndex.store(0, std::memory_order_relaxed);
}

void MeshBuildState::RunGrowing() {
    grown.clear();
    usedGrowingList = true;
    grid.MeshAll(Lane(0), [this](const MeshQuad& q) { grown.push_back(q); });
}

void MeshBuildState::Finish() {
    if (!valid) return;
    const std::int64_t written = quadIndex.load(std::memory_order_acquire);
    if (!usedGrowingList && written > static_cast<std::int64_t>(capacity)) {
        // More quads than the buffer holds: mesh again into a growing list.
        quads.reset();
        RunGrowing();
    }
    if (usedGrowingList) {
        mesh = AssembleMesh(grown.data(), grown.size(), true, parallel);
        grown = {};
    } else {
        mesh = AssembleMesh(quads.get(), static_cast<std::size_t>(written), true, parallel);
    }
    scratch.reset();
}

namespace {

// Runs the tasks on the workers and the calling thread, returning when all are done.
void RunOnWorkers(int count, const std::function<void(int)>& body) {
    pf::jobs::schedule_parallel_for(count, 1, [&body](int i) { body(i); }).complete();
}

}  // namespace

bool MeshBuilderBase::Begin(const VoxelData& grid, bool parallel) {
    Dispose();
    state_ = std::make_shared<MeshBuildState>();
    if (parallel) state_->parallel = RunOnWorkers;
    state_->valid = state_->grid.Take(grid, state_->parallel);
    if (!state_->valid) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "ERROR BUILDING MESH! \nThe grid of size %d/%d/%d holds %zu voxels, which "
                      "is not one per cell",
                      grid.Size.x, grid.Size.y, grid.Size.z, grid.Blocks.size());
        pf::log_error(buf);
    }
    return state_->valid;
}

std::optional<VoxelMesh> MeshBuilderBase::GetVoxelObject(bool use32BitInt) {
    handle.complete();
    if (!state_ || !state_->valid || !state_->mesh) return std::nullopt;
    std::optional<VoxelMesh> mesh = std::move(state_->mesh);
    state_->mesh.reset();
    state_->grid = MeshGrid();  // the cell snapshot is no longer needed
    state_->quads.reset();
    if (!use32BitInt && mesh->vertices.size() > kMax16BitVertices) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "ERROR BUILDING MESH! \nThe mesh has %zu vertices, more than the %zu that "
                      "16-bit indices can address; use 32-bit indices for this model",
                      mesh->vertices.size(), kMax16BitVertices);
        pf::log_error(buf);
        return std::nullopt;
    }
    mesh->use32BitInt = use32BitInt;
    return mesh;
}

void MeshBuilderBase::Dispose() {
    handle.complete();
    handle = {};
    state_.reset();
}

}  // namespace voxel

using voxel::MeshBuildState;

void MeshBuilder::StartMeshDrawing(const VoxelData& grid, const glm::ivec4& arrayLength,
                                   pf::jobs::Allocator, bool parallel) {
    if (!Begin(grid, parallel)) return;
    std::shared_ptr<MeshBuildState> st = state_;
    st->AllocateQuads(static_cast<std::size_t>(std::max(arrayLength.x, 0) / 4));
    st->AllocateScratch(parallel ? 3 : 1);
    auto axes = pf::jobs::schedule_parallel_for(3, parallel ? 1 : 3, [st, parallel](int d) {
        std::uint64_t* lane = st->Lane(parallel ? d : 0);
        for (int s = -1; s < st->grid.size()[d]; ++s)
            st->grid.MeshPlane(d, s, lane, [&st](const MeshQuad& q) { st->Push(q); });
    });
    handle = pf::jobs::schedule([st] { st->Finish(); }, axes);
}

void MeshBuilderParallel::StartMeshDrawing(const VoxelData& grid, const glm::ivec4& arrayLength,
                                           pf::jobs::Allocator, bool parallel) {
    if (!Begin(grid, parallel)) return;
    std::shared_ptr<MeshBuildState> st = state_;
    const int planes = st->grid.PlaneCount();
    const int batch = parallel ? 64 : planes;
    st->AllocateQuads(static_cast<std::size_t>(std::max(arrayLength.x, 0) / 4));
    st->AllocateScratch(static_cast<std::size_t>((planes + batch - 1) / batch));
    auto body = pf::jobs::schedule_parallel_for(planes, batch, [st, batch](int index) {
        int d = 0, s = 0;
        st->grid.PlaneOf(index, d, s);
        st->grid.MeshPlane(d, s, st->Lane(static_cast<std::size_t>(index / batch)),
                           [&st](const MeshQuad& q) { st->Push(q); });
    });
    handle = pf::jobs::schedule([st] { st->Finish(); }, body);
}

void MeshBuilderSafe::StartMeshDrawing(const VoxelData& grid, pf::jobs::Allocator) {
    if (!Begin(grid)) return;
    std::shared_ptr<MeshBuildState> st = state_;
    st->AllocateScratch(1);
    handle = pf::jobs::schedule([st] {
        st->RunGrowing();
        st->Finish();
    });
}
