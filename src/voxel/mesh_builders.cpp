#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <glm/common.hpp>
#include <memory>
#include <new>

#include "platform/jobs/job_system.h"
#include "platform/log/log.h"
#include "voxel/mesh_builder.h"
#include "voxel/mesh_builder_parallel.h"
#include "voxel/mesh_builder_safe.h"
#include "voxel/mesh_stream_stores.h"
#include "voxel/quad_triangles.h"

namespace voxel {

namespace {

// Builds whose grid shows at most this many faces are meshed on the calling thread. Measured
// (bench_voxel, handoff/ and inline/): handing a build to a worker and waiting for it costs about
// 5 us; a build on the calling thread costs 13-20 ns per face, so 512 faces are 7-10 us of work,
// about twice the hand-off. Larger builds leave the caller free while a worker meshes.
constexpr std::size_t kInlineFaces = 512;
// Faces per worker of a build shared by several: about 0.1-0.15 ms of work, some twenty times
// the hand-off.
constexpr std::size_t kFacesPerWorker = 8192;

// Writes the four vertices and colours and the six indices of one quad, vertex base b (the uvs
// are written by WriteUvs).
template <int d>
inline void WriteQuad(const PackedQuad& q, MeshColor color, std::uint32_t b, glm::vec3* v,
                      std::uint32_t* t, MeshColor* c) {
    constexpr int u = (d + 1) % 3, w = (d + 2) % 3;
    glm::vec3 bl;
    bl[u] = static_cast<float>(q.i) - 0.5f;
    bl[w] = static_cast<float>(q.j) - 0.5f;
    bl[d] = static_cast<float>(q.plane) - 0.5f;
    glm::vec3 tl = bl, br = bl;
    tl[u] += static_cast<float>(q.width);
    br[w] += static_cast<float>(q.height);
    glm::vec3 tr = tl;
    tr[w] = br[w];
    v[0] = bl;
    v[1] = br;
    v[2] = tl;
    v[3] = tr;
    voxel::WriteQuadTriangles(t, b, static_cast<std::int32_t>(q.normal));
    c[0] = c[1] = c[2] = c[3] = color;
}

// The quad record of one quad (VoxelMesh::quads).
template <int d>
inline CompactQuad CompactRecord(const PackedQuad& q, pf::render::Color32 color) {
    constexpr CompactQuadShifts shifts(d);
    return shifts.Record(q.i, q.j, q.width, q.height, q.plane, q.normal, color);
}

#if PS_VOXEL_STREAM_STORES
// WriteQuad with streaming stores, the same values: v and c 16-byte aligned, t 8-byte aligned.
template <int d>
inline void StreamQuad(const PackedQuad& q, std::uint32_t color, std::uint32_t b, glm::vec3* v,
                       std::uint32_t* t, MeshColor* c) {
    constexpr int u = (d + 1) % 3, w = (d + 2) % 3;
    float p[3];
    p[u] = static_cast<float>(q.i) - 0.5f;
    p[w] = static_cast<float>(q.j) - 0.5f;
    p[d] = static_cast<float>(q.plane) - 0.5f;
    const float pu = p[u] + static_cast<float>(q.width);   // the top-left and top-right u
    const float pw = p[w] + static_cast<float>(q.height);  // the bottom-right and top-right w
    float k[12];  // bottom-left, bottom-right, top-left, top-right
    for (int m = 0; m < 4; ++m) {
        k[3 * m + d] = p[d];
        k[3 * m + u] = m >= 2 ? pu : p[u];
        k[3 * m + w] = m & 1 ? pw : p[w];
    }
    float* out = reinterpret_cast<float*>(v);
    _mm_stream_ps(out, _mm_setr_ps(k[0], k[1], k[2], k[3]));
    _mm_stream_ps(out + 4, _mm_setr_ps(k[4], k[5], k[6], k[7]));
    _mm_stream_ps(out + 8, _mm_setr_ps(k[8], k[9], k[10], k[11]));
    const auto n = static_cast<std::uint32_t>(static_cast<std::int32_t>(q.normal));  // wraps
    const auto pair = [](std::uint32_t lo, std::uint32_t hi) {
        return static_cast<long long>(static_cast<std::uint64_t>(hi) << 32 | lo);
    };
    auto* ti = reinterpret_cast<long long*>(t);
    _mm_stream_si64(ti, pair(b, b - n + 2));
    _mm_stream_si64(ti + 1, pair(b + n + 2, b + 3));
    _mm_stream_si64(ti + 2, pair(b + n + 1, b - n + 1));
    _mm_stream_si128(reinterpret_cast<__m128i*>(c), _mm_set1_epi32(static_cast<int>(color)));
}
#endif

// How long a worker that has run out of planes waits for the mesh arrays to be sized.
constexpr std::chrono::microseconds kAssemblySpin{50};

// Spins until `flag` is set or `limit` has passed; true when it was set.
bool SpinUntilSet(const std::atomic<int>& flag, std::chrono::microseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int k = 0;; ++k) {
        if (flag.load(std::memory_order_acquire)) return true;
#if defined(__SSE2__)
        _mm_pause();
#endif
        if ((k & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
    }
}

// The uvs of `quads` quads: the same four for every quad.
inline void WriteUvs(glm::vec2* uv, std::size_t quads) {
    for (std::size_t k = 0; k < quads; ++k, uv += 4) {
        uv[0] = {0.0f, 0.0f};
        uv[1] = {0.0f, 1.0f};
        uv[2] = {1.0f, 0.0f};
        uv[3] = {1.0f, 1.0f};
    }
}

// A loop over [0, count) shared by the calling thread and whichever workers come free while it
// runs: everyone claims the next index. The caller waits only for indices a worker has claimed.
struct SharedLoop {
    int count = 0;
    const std::function<void(int)>* body = nullptr;  // valid while the caller is inside Run
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};

    void Drain() {
        for (;;) {
            const int k = next.fetch_add(1, std::memory_order_relaxed);
            if (k >= count) return;
            try {
                (*body)(k);
            } catch (...) {
                failed.store(true, std::memory_order_relaxed);
            }
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) done.notify_all();
        }
    }
};

void RunShared(int count, const std::function<void(int)>& body) {
    auto loop = std::make_shared<SharedLoop>();
    loop->count = count;
    loop->body = &body;
    // A few helpers: each one the caller may end up waiting for.
    const int helpers = std::min({pf::jobs::worker_count(), count - 1, 7});
    if (helpers > 0) pf::jobs::schedule_parallel_for(helpers, 1, [loop](int) { loop->Drain(); });
    loop->Drain();
    for (int d = loop->done.load(std::memory_order_acquire); d < count;
         d = loop->done.load(std::memory_order_acquire))
        loop->done.wait(d, std::memory_order_acquire);
    if (loop->failed.load(std::memory_order_relaxed)) throw std::bad_alloc();
}

// Runs pieces of a shared loop of the snapshot until none is left to claim: the owner's thread
// from the first piece on, the worker from the last.
void DrainLoop(MeshBuildControl::SharedLoop& l, bool worker) {
    for (;;) {
        const int k = l.claims.Claim(l.count, worker);
        if (k >= l.count) return;
        try {
            (*l.body)(k);
        } catch (...) {
            l.failed.store(true, std::memory_order_relaxed);
        }
        l.done.fetch_add(1, std::memory_order_acq_rel);
    }
}

// The snapshot's ForEach for a build with a worker woken before it (BeginWithWorker): the
// calling thread and that worker claim the pieces.
void RunWithEarlyWorker(MeshBuildControl& c, int count, const std::function<void(int)>& body) {
    if (c.loopsOpened == MeshBuildControl::kSnapshotLoops) {  // not expected: run alone
        for (int k = 0; k < count; ++k) body(k);
        return;
    }
    MeshBuildControl::SharedLoop& l = c.loops[c.loopsOpened++];
    l.count = count;
    l.body = &body;
    l.open.store(1, std::memory_order_release);
    DrainLoop(l, false);
    // What is left is the piece the worker is taking: a few microseconds.
    while (l.done.load(std::memory_order_acquire) < count) {
#if defined(__SSE2__)
        _mm_pause();
#endif
    }
    if (l.failed.load(std::memory_order_relaxed)) throw std::bad_alloc();
}

// The job of a worker woken before the snapshot: pieces of the snapshot while there are any,
// then the planes once the build is planned.
void EarlyWorker(MeshBuildState& st, MeshBuildControl& c) {
    int loop = 0;
    auto until = std::chrono::steady_clock::now() + kAssemblySpin;
    for (int k = 0; !c.planned.load(std::memory_order_acquire); ++k) {
        if (loop < MeshBuildControl::kSnapshotLoops &&
            c.loops[loop].open.load(std::memory_order_acquire)) {
            DrainLoop(c.loops[loop++], true);
            until = std::chrono::steady_clock::now() + kAssemblySpin;
            continue;
        }
#if defined(__SSE2__)
        _mm_pause();
#endif
        // An owner held up (descheduled, or a snapshot far larger than usual) is waited for
        // asleep; the pieces it has not opened yet are then its own.
        if ((k & 63) == 63 && std::chrono::steady_clock::now() >= until) {
            c.planned.wait(0, std::memory_order_acquire);
            break;
        }
    }
    if (c.chunkCount > 0) st.Participate(c, false);
}

}  // namespace

glm::ivec4 MeshArrayLength(int cells) {
    const auto times = [cells](long long k) {
        const long long v = static_cast<long long>(std::max(cells, 0)) * k;
        return static_cast<int>(std::min<long long>(v, INT_MAX));
    };
    return {times(12), times(6), times(12), times(12)};
}

void SplitPlanes(int planes, int per, std::vector<int>& bounds) {
    per = std::max(per, 1);
    bounds.clear();
    for (int p = 0; p < planes; p += per) bounds.push_back(p);
    bounds.push_back(std::max(planes, 0));
}

void MeshBuildState::Prepare(const std::vector<int>& boundaries, int laneCount) {
    chunkFirst = boundaries;
    const std::size_t chunks = boundaries.size() - 1;
    const glm::ivec3& size = grid.size();
    compact =
        size.x <= kCompactMaxCells && size.y <= kCompactMaxCells && size.z <= kCompactMaxCells;
    // Measured: the 12-byte records pay off with a colour per voxel, where every face is its
    // own quad; with few colours the full record keeps the merge as fast as it was.
    records = compact && grid.KeyedCells();
    direct = records && !mergedMuch;
    if (direct) {
        chunkWritten.assign(chunks, 0);
    } else if (records) {
        if (chunkCompact.size() < chunks) chunkCompact.resize(chunks);
    } else if (chunkQuads.size() < chunks) {
        chunkQuads.resize(chunks);
    }
    chunkOffset.resize(chunks);
    chunkLo.resize(chunks);
    chunkHi.resize(chunks);
    // No grid meshes into more quads than it shows faces: one chunk holding every plane never
    // grows its list; smaller chunks start from a share and keep what they grew to.
    const std::size_t faces = grid.ExposedFaces();
    if (chunks == 1 && !direct) {
        if (records)
            chunkCompact[0].reserve(faces);
        else
            chunkQuads[0].reserve(faces);
    }
    lanes = std::max(laneCount, 1);
    scratch.Ensure(static_cast<std::size_t>(lanes) * std::max<std::size_t>(grid.ScratchWords(), 1));
    quadIndex.store(0, std::memory_order_relaxed);
    failed.store(false, std::memory_order_relaxed);
    error.clear();
    hasMesh = false;
}

void MeshBuildState::Fail(const char* what) {
    if (!failed.exchange(true)) error = what;  // read by the owner only after the build
}

void MeshBuildState::MeshChunk(int chunk, std::uint64_t* lane) {
    // Filled through a list on this thread's stack, so appending never touches a cache line
    // that another thread's chunk shares.
    const auto run = [&](auto& list, auto&& eachPlane) {
        auto out = std::move(list[chunk]);
        out.clear();
        try {
            for (int p = chunkFirst[chunk]; p < chunkFirst[chunk + 1]; ++p) {
                int d = 0, s = 0;
                grid.PlaneOf(p, d, s);
                eachPlane(out, d, s);
            }
        } catch (const std::exception& e) {
            out.clear();
            Fail(e.what());
        }
        quadIndex.fetch_add(static_cast<std::int64_t>(out.size()), std::memory_order_relaxed);
        list[chunk] = std::move(out);
    };
    if (!records) {
        run(chunkQuads, [&](QuadList& out, int d, int s) {
            grid.MeshPlane(d, s, lane,
                           [&out](int i, int j, int w, int h, std::uint32_t c, int pl, int a,
                                  int n) { out.push_back({i, j, w, h, c, pl, a, n}); });
        });
        return;
    }
    // The quad in the vertex word's terms, with its colour: the mesh's own record.
    run(chunkCompact, [&](RecordList<CompactQuad>& out, int d, int s) {
        const CompactQuadShifts shifts(d);
        grid.MeshPlane(d, s, lane,
                       [&](int i, int j, int w, int h, std::uint32_t c, int pl, int, int n) {
                           const MeshColor mc = grid.MeshColorOf(c);
                           out.push_back(
                               shifts.Record(i, j, w, h, pl, n, {mc.r, mc.g, mc.b, mc.a}));
                       });
    });
}

void MeshBuildState::SizeMesh() {
    std::size_t total = 0;
    for (std::size_t k = 0; k + 1 < chunkFirst.size(); ++k) {
        chunkOffset[k] = total;
        total += ChunkQuads(k);
    }
    if (failed.load(std::memory_order_relaxed)) return;
    if (records) mergedMuch = 4 * total < 3 * grid.ExposedFaces();
    try {
        if (compact) {
            // One array of 12 bytes a quad; the full arrays of an earlier large grid go.
            mesh.quads.resize(total);
            if (!mesh.vertices.empty()) {
                VoxelMesh kept;
                kept.quads = std::move(mesh.quads);
                mesh = std::move(kept);
            }
            return;
        }
        mesh.quads.clear();
        // Arrays of a recycled mesh shrink without being touched and grow only by the tail.
        // Every quad's uvs are the same, so those a recycled mesh holds already stay.
        uvsKept = std::min({uvsKept, mesh.uvs.size() / 4, total});
        mesh.vertices.resize(4 * total);
        mesh.colors.resize(4 * total);
        mesh.uvs.resize(4 * total);
        mesh.triangles.resize(6 * total);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void MeshBuildState::FillCompact(int chunk) {
    CompactQuad* out = mesh.quads.data() + chunkOffset[chunk];
    if (records) {
        // The chunk's records are the mesh's already.
        const RecordList<CompactQuad>& list = chunkCompact[chunk];
        if (list.size())
            std::memcpy(static_cast<void*>(out), list.begin(), list.size() * sizeof(CompactQuad));
        return;
    }
    for (const PackedQuad& q : chunkQuads[chunk]) {
        const MeshColor mc = grid.MeshColorOf(q.color);
        const pf::render::Color32 color{mc.r, mc.g, mc.b, mc.a};
        switch (q.axis) {
            case 0:
                *out++ = CompactRecord<0>(q, color);
                break;
            case 1:
                *out++ = CompactRecord<1>(q, color);
                break;
            default:
                *out++ = CompactRecord<2>(q, color);
                break;
        }
    }
}

void MeshBuildState::FillChunk(int chunk) {
    if (failed.load(std::memory_order_relaxed)) return;
    if (compact) {
        FillCompact(chunk);
        return;
    }
    const std::size_t first = chunkOffset[chunk];
    glm::vec3* v = mesh.vertices.data() + 4 * first;
    MeshColor* c = mesh.colors.data() + 4 * first;
    const std::size_t count = chunkQuads[chunk].size();
    if (first + count > uvsKept) {
        const std::size_t from = std::max(first, uvsKept);
        WriteUvs(mesh.uvs.data() + 4 * from, first + count - from);
    }
    std::uint32_t* t = mesh.triangles.data() + 6 * first;
    const auto b = static_cast<std::uint32_t>(4 * first);
    const auto fill = [&]<bool kBounds>() {
        std::uint32_t base = b;
        glm::vec3 lo(0.0f), hi(0.0f);
        const glm::vec3* start = v;
        for (const PackedQuad& q : chunkQuads[chunk]) {
            const MeshColor color = grid.MeshColorOf(q.color);
            switch (q.axis) {
                case 0:
                    WriteQuad<0>(q, color, base, v, t, c);
                    break;
                case 1:
                    WriteQuad<1>(q, color, base, v, t, c);
                    break;
                default:
                    WriteQuad<2>(q, color, base, v, t, c);
                    break;
            }
            if constexpr (kBounds) {
                // Bottom-left is each quad's lowest corner and top-right its highest.
                lo = v == start ? v[0] : glm::min(lo, v[0]);
                hi = v == start ? v[3] : glm::max(hi, v[3]);
            }
            v += 4;
            c += 4;
            t += 6;
            base += 4;
        }
        chunkLo[chunk] = lo;
        chunkHi[chunk] = hi;
    };
    if (!BoundsFromBox()) {
        fill.template operator()<true>();
        return;
    }
#if PS_VOXEL_STREAM_STORES
    if (mesh.vertices.size() / 4 >= kStreamQuads && reinterpret_cast<std::uintptr_t>(v) % 16 == 0 &&
        reinterpret_cast<std::uintptr_t>(c) % 16 == 0 &&
        reinterpret_cast<std::uintptr_t>(t) % 8 == 0) {
        std::uint32_t base = b;
        for (const PackedQuad& q : chunkQuads[chunk]) {
            const MeshColor mc = grid.MeshColorOf(q.color);
            std::uint32_t color;
            std::memcpy(&color, &mc, sizeof color);
            switch (q.axis) {
                case 0:
                    StreamQuad<0>(q, color, base, v, t, c);
                    break;
                case 1:
                    StreamQuad<1>(q, color, base, v, t, c);
                    break;
                default:
                    StreamQuad<2>(q, color, base, v, t, c);
                    break;
            }
            v += 4;
            c += 4;
            t += 6;
            base += 4;
        }
        // Streaming stores are weakly ordered: they must land before the chunk reads as done.
        _mm_sfence();
        return;
    }
#endif
    fill.template operator()<false>();
}

bool MeshBuildState::BoundsFromBox() const {
    // The mesh's extremes are the faces of the occupied box, at box edge - 0.5 on every axis; with
    // coordinates below 2^22 every vertex sum is exact, so they are exactly those values.
    constexpr int kExact = 1 << 22;
    const glm::ivec3& s = grid.size();
    return s.x < kExact && s.y < kExact && s.z < kExact;
}

void MeshBuildState::FinishMesh(int chunkCount) {
    if (failed.load(std::memory_order_relaxed)) return;
    bool any = false;
    const bool fromBox = BoundsFromBox();
    for (int k = 0; k < chunkCount; ++k) {
        if (ChunkQuads(k) == 0) continue;
        if (fromBox) {
            mesh.boundsMin = glm::vec3(grid.BoxMin()) - 0.5f;
            mesh.boundsMax = glm::vec3(grid.BoxMax()) - 0.5f;
            any = true;
            break;
        }
        mesh.boundsMin = any ? glm::min(mesh.boundsMin, chunkLo[k]) : chunkLo[k];
        mesh.boundsMax = any ? glm::max(mesh.boundsMax, chunkHi[k]) : chunkHi[k];
        any = true;
    }
    if (!any) mesh.boundsMin = mesh.boundsMax = glm::vec3(0.0f);
    mesh.use32BitInt = true;
    hasMesh = true;
}

void MeshBuildState::Participate(MeshBuildControl& control, bool waitForAssembly) {
    const int chunks = control.chunkCount;
    int lane = -1;
    for (;;) {
        const int chunk = control.chunkClaims.Claim(chunks, !waitForAssembly);
        if (chunk >= chunks) break;
        // The owner's thread keeps lane 0, so each lane stays with one thread build after build.
        if (lane < 0)
            lane =
                waitForAssembly ? 0 : 1 + control.nextLane.fetch_add(1, std::memory_order_relaxed);
        std::uint64_t* scratchLane =
            scratch.data() +
            static_cast<std::size_t>(lane) * std::max<std::size_t>(grid.ScratchWords(), 1);
        if (direct) {
            MeshChunkDirect(chunk, scratchLane);
            if (control.chunksDone.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) {
                FinishDirect(chunks);
                control.done.store(1, std::memory_order_release);
                control.done.notify_all();
                return;
            }
            continue;
        }
        MeshChunk(chunk, scratchLane);
        if (control.chunksDone.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) {
            SizeMesh();
            control.assemblyReady.store(1, std::memory_order_release);
            control.assemblyReady.notify_all();
            break;
        }
    }
    if (direct) {
        // Nothing is left but the chunks others are meshing; the last of them ends the build.
        if (waitForAssembly && !SpinUntilSet(control.done, kAssemblySpin))
            control.done.wait(0, std::memory_order_acquire);
        return;
    }
    if (!control.assemblyReady.load(std::memory_order_acquire)) {
        if (!waitForAssembly) {
            // The last chunk is at most one chunk's work away: a worker stays that long to
            // share the mesh arrays (whose filling is bound by memory bandwidth, so two threads
            // fill them in about half the time), then leaves the rest to whoever is there.
            if (!SpinUntilSet(control.assemblyReady, kAssemblySpin)) return;
        } else if (!SpinUntilSet(control.assemblyReady, kAssemblySpin)) {
            control.assemblyReady.wait(0, std::memory_order_acquire);
        }
    }
    for (;;) {
        const int chunk = control.assemblyClaims.Claim(chunks, !waitForAssembly);
        if (chunk >= chunks) break;
        FillChunk(chunk);
        if (control.assemblyDone.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) {
            FinishMesh(chunks);
            control.done.store(1, std::memory_order_release);
            control.done.notify_all();
            return;
        }
    }
    // The rest is one chunk of the arrays at most: waking from a sleep would cost more.
    if (waitForAssembly && !SpinUntilSet(control.done, kAssemblySpin))
        control.done.wait(0, std::memory_order_acquire);
}

void MeshBuildState::Release() {
    grid.Release();
    chunkFirst = {};
    std::vector<QuadList>().swap(chunkQuads);
    std::vector<RecordList<CompactQuad>>().swap(chunkCompact);
    chunkWritten = {};
    planeFaces = {};
    chunkOffset = {};
    chunkLo = {};
    chunkHi = {};
    scratch.Release();
    mesh = VoxelMesh();
    hasMesh = false;
    error.clear();
}

bool MeshBuilderBase::IsCompleted() const {
    return !control_ || control_->done.load(std::memory_order_acquire) != 0;
}

bool MeshBuilderBase::Begin(const VoxelData& grid, bool parallel) {
    Dispose();
    // Parallel builds share the copy of a large grid with whichever workers are free.
    return parallel ? TakeSnapshot(grid, RunShared) : TakeSnapshot(grid, {});
}

bool MeshBuilderBase::TakeSnapshot(const VoxelData& grid, const MeshGrid::ForEach& forEach) {
    try {
        if (!state_) state_ = std::make_shared<MeshBuildState>();
        // The worker woken before the snapshot helps with slabs of any grid large enough to
        // have been given one.
        state_->valid = !forEach ? state_->grid.Take(grid)
                        : early_ ? state_->grid.Take(grid, forEach, 0)
                                 : state_->grid.Take(grid, forEach);
    } catch (const std::bad_alloc&) {
        if (state_) {
            state_->Release();
            state_->valid = false;
        }
        pf::log_error("ERROR BUILDING MESH! \nOut of memory while copying the grid");
        return false;
    }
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

MeshBuilderBase::JobSlot* MeshBuilderBase::FreeSlot() {
    // The control block and job state of an earlier build are reused once no job of that
    // build holds them. A build that the owner finished alone may leave its worker job queued
    // for a while on a busy machine, so two are kept; when both are still held the workers are
    // behind and a hand-off would not help anyway.
    constexpr std::size_t kSlots = 2;
    for (JobSlot& k : slots_)
        if (k.Free()) return &k;
    if (slots_.size() >= kSlots) return nullptr;
    slots_.reserve(kSlots);
    slots_.emplace_back();
    slots_.back().control = std::make_shared<MeshBuildControl>();
    return &slots_.back();
}

bool MeshBuilderBase::BeginWithWorker(const VoxelData& grid) {
    Dispose();
    JobSlot* slot = nullptr;
    try {
        if (!state_) state_ = std::make_shared<MeshBuildState>();
        slot = FreeSlot();
    } catch (const std::bad_alloc&) {
        slot = nullptr;
    }
    if (!slot) return Begin(grid);
    std::shared_ptr<MeshBuildControl> control = slot->control;
    control->Reset(0);
    control->planned.store(0, std::memory_order_relaxed);
    control->state = state_;
    control_ = control;
    early_ = slot;
    handle = pf::jobs::schedule_parallel_for_reusing(
        slot->job, 1, 1, [st = state_.get(), ctl = control.get()](int) { EarlyWorker(*st, *ctl); },
        control);
    MeshBuildControl& c = *control;
    const bool ok = TakeSnapshot(grid, [&c](int count, const std::function<void(int)>& body) {
        RunWithEarlyWorker(c, count, body);
    });
    if (!ok) ReleaseEarlyWorker();
    return ok;
}

void MeshBuilderBase::ReleaseEarlyWorker() {
    if (!early_) return;
    // Nothing for the worker to mesh: it leaves as soon as it sees the build planned, and the
    // build reads as finished.
    MeshBuildControl& c = *control_;
    c.chunkCount = 0;
    c.done.store(1, std::memory_order_relaxed);
    c.planned.store(1, std::memory_order_release);
    c.planned.notify_all();
    early_ = nullptr;
    control_.reset();
    handle = {};
}

void MeshBuilderBase::Launch(const std::vector<int>& boundaries, int jobs) {
    MeshBuildState& st = *state_;
    const int chunks = static_cast<int>(boundaries.size()) - 1;
    bool here = st.grid.ExposedFaces() <= kInlineFaces;
    jobs = std::clamp(jobs, 1, std::max(chunks, 1));
    // Each worker woken must get enough of the build to repay its wake-up.
    jobs = std::min<std::size_t>(jobs, 1 + st.grid.ExposedFaces() / kFacesPerWorker);
    JobSlot* slot = nullptr;
    if (early_) {
        // The worker is already up; a build too small to share is done here without it.
        if (here) ReleaseEarlyWorker();
        slot = early_;
    } else if (!here) {
        slot = FreeSlot();
        // Every kept block is still held by jobs that have not run: the pool is far behind, so
        // the build runs here instead of queueing behind them (and allocates nothing).
        if (!slot) here = true;
    }
    try {
        st.Prepare(boundaries, here ? 1 : early_ ? 2 : jobs + 1);
    } catch (const std::bad_alloc&) {
        ReleaseEarlyWorker();
        st.Release();
        st.valid = false;
        pf::log_error("ERROR BUILDING MESH! \nOut of memory while preparing the build");
        return;
    }
    // A recycled mesh comes from a finished build: its uvs hold the pattern every quad has.
    st.uvsKept = 0;
    if (spare_.HoldsBuffers()) {
        st.mesh = std::move(spare_);
        st.uvsKept = st.mesh.uvs.size() / 4;
    }
    spare_ = VoxelMesh();
    if (st.direct) st.SizeDirect();
    if (here) {
        // Never shared with a job, so always free.
        if (!hereControl_) hereControl_ = std::make_unique<MeshBuildControl>();
        hereControl_->Reset(chunks);
        st.Participate(*hereControl_, true);
        st.grid.DropGridKeys();
        return;  // no control kept: the build reads as complete
    }
    if (early_) {
        // Hand the planes to the worker woken before the snapshot.
        early_ = nullptr;
        control_->chunkCount = chunks;
        control_->planned.store(1, std::memory_order_release);
        control_->planned.notify_all();
        return;
    }
    std::shared_ptr<MeshBuildControl> control = slot->control;
    control->Reset(chunks);
    control_ = control;
    // The jobs reach the state and the block through plain pointers; the block, held by the
    // job until every piece has run, keeps both alive. Nothing here allocates once a builder
    // has run a build whose jobs have all finished.
    control->state = state_;
    handle = pf::jobs::schedule_parallel_for_reusing(
        slot->job, jobs, 1,
        [st = state_.get(), ctl = control.get()](int) { st->Participate(*ctl, false); }, control);
}

void MeshBuilderBase::Wait() {
    if (!control_) {
        if (state_) state_->grid.DropGridKeys();  // nothing runs (or ran inline)
        return;
    }
    state_->Participate(*control_, true);
    state_->grid.DropGridKeys();
    // The workers' jobs may still be winding down; they only touch their own control block.
    control_.reset();
    handle = {};
}

std::optional<VoxelMesh> MeshBuilderBase::GetVoxelObject(bool use32BitInt) {
    Wait();
    if (!state_ || !state_->valid) return std::nullopt;
    if (state_->failed.load(std::memory_order_relaxed)) {
        pf::log_error("ERROR BUILDING MESH! \n" + state_->error);
        state_->valid = false;
        return std::nullopt;
    }
    if (!state_->hasMesh) return std::nullopt;
    state_->hasMesh = false;
    std::optional<VoxelMesh> mesh(std::move(state_->mesh));
    state_->mesh = VoxelMesh();
    if (!use32BitInt && 4 * mesh->QuadCount() > kMax16BitVertices) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "ERROR BUILDING MESH! \nThe mesh has %zu vertices, more than the %zu that "
                      "16-bit indices can address; use 32-bit indices for this model",
                      4 * mesh->QuadCount(), kMax16BitVertices);
        pf::log_error(buf);
        Recycle(std::move(*mesh));
        return std::nullopt;
    }
    mesh->use32BitInt = use32BitInt;
    return mesh;
}

void MeshBuilderBase::Recycle(VoxelMesh&& old) {
    spare_ = std::move(old);
}

void MeshBuilderBase::Dispose() {
    Wait();
    if (state_) {
        if (state_->hasMesh && !spare_.HoldsBuffers()) spare_ = std::move(state_->mesh);
        state_->mesh = VoxelMesh();
        state_->hasMesh = false;
        state_->error.clear();
        state_->valid = false;
    }
}

void MeshBuilderBase::ReleaseBuffers() {
    Dispose();
    spare_ = VoxelMesh();
    if (state_) state_->Release();
}

}  // namespace voxel

namespace {

// Builds of grids with a colour per cell and at least this many cells take long enough (on a
// virtual machine a sleeping worker can take 60-80 us to wake; a 32^3 grid's build takes about
// as long) that the worker is woken before the snapshot, which it then helps to take: 10-25 %
// faster with a colour per cell (bench_voxel vs_bitwise). One-colour builds are short (a 62^3
// solid takes about as long as the wake-up), so their worker is woken after the snapshot as
// before; grids holding colours the keys cannot carry copy their colours on the calling thread.
constexpr int kEarlyWorkerCells = 32 * 32 * 32;

bool WithEarlyWorker(const VoxelData& grid) {
    std::uint32_t key = 0;
    return grid.IsValid() && grid.CellCount() >= kEarlyWorkerCells &&
           !grid.Blocks.HasExactColors() && !grid.Blocks.OneColor(&key);
}

// Chunks of planes for a build on one worker: small enough that the caller, arriving in
// GetVoxelObject, can take over what the worker has not reached yet.
void SequentialChunks(const voxel::MeshGrid& g, std::vector<int>& bounds) {
    const int planes = g.PlaneCount();
    // With a colour key per cell a chunk costs nothing of its own (no list to hand over), so
    // they are finer: whoever finishes first then waits at most a few planes for the other.
    if (g.KeyedCells()) {
        voxel::SplitPlanes(planes, std::max(2, planes / 64), bounds);
        return;
    }
    voxel::SplitPlanes(planes, std::max(8, planes / 16), bounds);
}

}  // namespace

void MeshBuilder::StartMeshDrawing(const VoxelData& grid, const glm::ivec4& /*arrayLength*/,
                                   pf::jobs::Allocator, bool parallel) {
    if (!Begin(grid, parallel)) return;
    // The axes one after another on one worker, or spread over three.
    SequentialChunks(state_->grid, bounds_);
    Launch(bounds_, parallel ? 3 : 1);
}

void MeshBuilderParallel::StartMeshDrawing(const VoxelData& grid, const glm::ivec4& /*arrayLength*/,
                                           pf::jobs::Allocator, bool parallel) {
    if (!parallel) {
        if (!(WithEarlyWorker(grid) ? BeginWithWorker(grid) : Begin(grid))) return;
        SequentialChunks(state_->grid, bounds_);
        Launch(bounds_, 1);  // every plane in turn on one worker
        return;
    }
    if (!Begin(grid, parallel)) return;
    // Chunks of a few planes, several per worker so that uneven planes even out.
    const int planes = state_->grid.PlaneCount();
    const int workers = std::max(1, pf::jobs::worker_count());
    voxel::SplitPlanes(planes, std::max(2, planes / (3 * (workers + 1))), bounds_);
    Launch(bounds_, std::min(workers, static_cast<int>(bounds_.size()) - 1));
}

void MeshBuilderSafe::StartMeshDrawing(const VoxelData& grid, pf::jobs::Allocator) {
    if (!Begin(grid)) return;
    SequentialChunks(state_->grid, bounds_);
    Launch(bounds_, 1);
}
