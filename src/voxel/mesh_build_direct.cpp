// The direct build of MeshBuildState (grids with a colour key per cell whose faces rarely
// merge): the merge writes the quad records straight into the mesh. Kept apart from the
// other builds so that their code is compiled as it was.
#include <cstdint>
#include <cstring>
#include <exception>

#include "voxel/mesh_build_state.h"

namespace voxel {

void MeshBuildState::SizeDirect() {
    std::size_t total = 0;
    try {
        planeFaces.resize(static_cast<std::size_t>(grid.PlaneCount()));
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    for (std::size_t k = 0; k + 1 < chunkFirst.size(); ++k) {
        chunkOffset[k] = total;
        for (int p = chunkFirst[k]; p < chunkFirst[k + 1]; ++p) {
            int d = 0, s = 0;
            grid.PlaneOf(p, d, s);
            planeFaces[static_cast<std::size_t>(p)] = grid.PlaneFaces(d, s);
            total += planeFaces[static_cast<std::size_t>(p)];
        }
    }
    try {
        mesh.quads.resize(total);
        if (!mesh.vertices.empty()) {
            VoxelMesh kept;
            kept.quads = std::move(mesh.quads);
            mesh = std::move(kept);
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void MeshBuildState::MeshChunkDirect(int chunk, std::uint64_t* lane) {
    std::size_t written = 0;
    if (!failed.load(std::memory_order_relaxed)) {
        CompactQuad* const start = mesh.quads.data() + chunkOffset[chunk];
        CompactQuad* out = start;
        for (int p = chunkFirst[chunk]; p < chunkFirst[chunk + 1]; ++p) {
            // Most planes of a solid model show no face at all: nothing to look at.
            if (planeFaces[static_cast<std::size_t>(p)] == 0) continue;
            int d = 0, s = 0;
            grid.PlaneOf(p, d, s);
            const CompactQuadShifts shifts(d);
            // No plane meshes into more quads than it shows faces, so the chunk stays within
            // the faces of its planes.
            grid.MeshPlane(
                d, s, lane, [&](int i, int j, int w, int h, std::uint32_t c, int pl, int, int n) {
                    const MeshColor mc = grid.MeshColorOf(c);
                    *out++ = shifts.Record(i, j, w, h, pl, n, {mc.r, mc.g, mc.b, mc.a});
                });
        }
        written = static_cast<std::size_t>(out - start);
    }
    chunkWritten[chunk] = written;
    quadIndex.fetch_add(static_cast<std::int64_t>(written), std::memory_order_relaxed);
}

void MeshBuildState::FinishDirect(int chunkCount) {
    if (failed.load(std::memory_order_relaxed)) return;
    std::size_t total = 0, faces = 0;
    CompactQuad* q = mesh.quads.data();
    for (int k = 0; k < chunkCount; ++k) {
        const std::size_t from = chunkOffset[k], n = chunkWritten[k];
        if (from != total && n)
            std::memmove(static_cast<void*>(q + total), q + from, n * sizeof(CompactQuad));
        chunkOffset[k] = total;
        total += n;
    }
    faces = mesh.quads.size();
    mesh.quads.resize(total);  // shrinks: no allocation
    // A grid whose faces merged much keeps records next time, so that its mesh is not sized to
    // far more faces than it has quads.
    mergedMuch = 4 * total < 3 * faces;
    FinishMesh(chunkCount);
}

}  // namespace voxel
