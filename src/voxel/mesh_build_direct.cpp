// The direct build of MeshBuildState (grids with a colour key per cell whose faces rarely
// merge): the merge writes the compact vertices straight into the mesh. Kept apart from the
// other builds so that their code is compiled as it was.
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>

#include "voxel/mesh_build_state.h"
#include "voxel/mesh_stream_stores.h"

namespace voxel {

void MeshBuildState::SizeDirect() {
    std::size_t total = 0;
    for (std::size_t k = 0; k + 1 < chunkFirst.size(); ++k) {
        chunkOffset[k] = total;
        for (int p = chunkFirst[k]; p < chunkFirst[k + 1]; ++p) {
            int d = 0, s = 0;
            grid.PlaneOf(p, d, s);
            total += grid.PlaneFaces(d, s);
        }
    }
    try {
        mesh.quadVertices.resize(4 * total);
        if (!mesh.vertices.empty()) {
            VoxelMesh kept;
            kept.quadVertices = std::move(mesh.quadVertices);
            mesh = std::move(kept);
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void MeshBuildState::MeshChunkDirect(int chunk, std::uint64_t* lane) {
    std::size_t written = 0;
    if (!failed.load(std::memory_order_relaxed)) {
        pf::render::VoxelVertex* const start = mesh.quadVertices.data() + 4 * chunkOffset[chunk];
        pf::render::VoxelVertex* out = start;
        const auto planes = [&]<bool kStream>() {
            for (int p = chunkFirst[chunk]; p < chunkFirst[chunk + 1]; ++p) {
                int d = 0, s = 0;
                grid.PlaneOf(p, d, s);
                const int su = 9 * ((d + 1) % 3), sv = 9 * ((d + 2) % 3), sd = 9 * d;
                const std::uint32_t face = static_cast<std::uint32_t>(2 * d) << 27;
                // No plane meshes into more quads than it shows faces, so the chunk stays
                // within the faces of its planes.
                grid.MeshPlane(
                    d, s, lane,
                    [&](int i, int j, int w, int h, std::uint32_t c, int pl, int, int n) {
                        const MeshColor mc = grid.MeshColorOf(c);
                        std::uint32_t color;
                        std::memcpy(&color, &mc, sizeof color);
                        // A face of normal +1 looks down its axis: the odd face code.
                        const bool negative = n > 0;
                        const std::uint32_t bl = static_cast<std::uint32_t>(i) << su |
                                                 static_cast<std::uint32_t>(j) << sv |
                                                 static_cast<std::uint32_t>(pl) << sd | face |
                                                 static_cast<std::uint32_t>(negative) << 27;
                        const std::uint32_t du = static_cast<std::uint32_t>(w) << su;
                        const std::uint32_t dw = static_cast<std::uint32_t>(h) << sv;
                        const std::uint32_t br = bl + dw + (1u << 30), tl = bl + du + (2u << 30),
                                            tr = bl + du + dw + (3u << 30);
                        const std::uint32_t p1 = negative ? br : tl, p2 = negative ? tl : br;
#if PS_VOXEL_STREAM_STORES
                        if constexpr (kStream) {
                            auto* o = reinterpret_cast<__m128i*>(out);
                            const int k = static_cast<int>(color);
                            _mm_stream_si128(o, _mm_setr_epi32(static_cast<int>(bl), k,
                                                               static_cast<int>(p1), k));
                            _mm_stream_si128(o + 1, _mm_setr_epi32(static_cast<int>(p2), k,
                                                                   static_cast<int>(tr), k));
                            out += 4;
                            return;
                        }
#endif
                        // Whole 8-byte vertices: the word, then the colour bytes as they lie
                        // in memory.
                        const std::uint32_t words[4] = {bl, p1, p2, tr};
                        for (int k = 0; k < 4; ++k) {
                            if constexpr (std::endian::native == std::endian::little) {
                                const std::uint64_t vertex =
                                    static_cast<std::uint64_t>(color) << 32 | words[k];
                                std::memcpy(static_cast<void*>(out + k), &vertex, sizeof vertex);
                            } else {
                                out[k].packed = words[k];
                                out[k].color = {mc.r, mc.g, mc.b, mc.a};
                            }
                        }
                        out += 4;
                    });
            }
        };
#if PS_VOXEL_STREAM_STORES
        if (mesh.quadVertices.size() / 4 >= kStreamQuads &&
            reinterpret_cast<std::uintptr_t>(start) % 16 == 0) {
            planes.template operator()<true>();
            // Streaming stores are weakly ordered: they must land before the chunk reads as
            // done.
            _mm_sfence();
        } else {
            planes.template operator()<false>();
        }
#else
        planes.template operator()<false>();
#endif
        written = static_cast<std::size_t>(out - start) / 4;
    }
    chunkWritten[chunk] = written;
    quadIndex.fetch_add(static_cast<std::int64_t>(written), std::memory_order_relaxed);
}

void MeshBuildState::FinishDirect(int chunkCount) {
    if (failed.load(std::memory_order_relaxed)) return;
    std::size_t total = 0, faces = 0;
    pf::render::VoxelVertex* v = mesh.quadVertices.data();
    for (int k = 0; k < chunkCount; ++k) {
        const std::size_t from = chunkOffset[k], n = chunkWritten[k];
        if (from != total && n)
            std::memmove(static_cast<void*>(v + 4 * total), v + 4 * from,
                         4 * n * sizeof(pf::render::VoxelVertex));
        chunkOffset[k] = total;
        total += n;
    }
    faces = mesh.quadVertices.size() / 4;
    mesh.quadVertices.resize(4 * total);  // shrinks: no allocation
    // A grid whose faces merged much keeps records next time, so that its mesh is not sized to
    // far more faces than it has quads.
    mergedMuch = 4 * total < 3 * faces;
    FinishMesh(chunkCount);
}

}  // namespace voxel
