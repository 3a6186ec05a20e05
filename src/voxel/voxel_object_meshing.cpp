// Meshing a voxel object: building its mesh in worker jobs with builders kept for its life,
// installing the result (mesh, collider, pivot) and stopping or recycling builds.
#include <cstdio>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_object_jobs.h"

using voxel::JobReady;
using voxel::RoutineRunning;

namespace {

// Marks a kept builder as used by one build; clears the mark when the build's routine ends,
// finished or stopped (it lives in the routine's frame and touches only the shared flag).
struct BuilderLease {
    std::shared_ptr<bool> busy;
    BuilderLease() = default;
    BuilderLease(const BuilderLease&) = delete;
    BuilderLease& operator=(const BuilderLease&) = delete;
    ~BuilderLease() {
        if (busy) *busy = false;
    }
};

// The kept builder of a kind, made on first use.
template <class B>
B* KeepBuilder(std::shared_ptr<B>& kept) {
    if (!kept) kept = std::make_shared<B>();
    return kept.get();
}

// The builder for a new build: the kept one, or, while another build of this object still uses
// it, one of its own for this build alone (as when builds overlap after a reset or a collapse).
template <class B>
std::shared_ptr<B> LeaseBuilder(std::shared_ptr<B>& kept, const std::shared_ptr<bool>& busy,
                                BuilderLease& lease) {
    KeepBuilder(kept);
    if (*busy) return std::make_shared<B>();
    *busy = true;
    lease.busy = busy;
    return kept;
}

}  // namespace

pf::Routine VoxelObject::CreateVoxelMesh(pf::Ref<VoxelMeshFilter> filter, bool forceSafe) {
    ++meshBuildsStarted;
    const GenerationType kind = forceSafe ? GenerationType::Safe : generationType;
    const int slot = BuilderSlot(kind);
    BuilderLease lease;  // frees the kept builder however this routine ends
    std::shared_ptr<voxel::MeshBuilderBase> running;
    if (kind == GenerationType::Safe) {
        auto b = LeaseBuilder(safeBuilder, keptBusy_[slot], lease);
        b->StartMeshDrawing(data, allocator);
        running = std::move(b);
    } else if (kind == GenerationType::Normal) {
        auto b = LeaseBuilder(builder, keptBusy_[slot], lease);
        b->StartMeshDrawing(data, arrayLength, allocator, scheduleParallel);
        running = std::move(b);
    } else if (kind == GenerationType::Fast) {
        auto b = LeaseBuilder(parallelBuilder, keptBusy_[slot], lease);
        b->StartMeshDrawing(data, arrayLength, allocator, scheduleParallel);
        running = std::move(b);
    }
    if (running) {
        latestBuild_[slot] = running;
        int counter = 0;
        while (counter < loadingTime && !JobReady(running->IsCompleted())) {
            co_await pf::NextFrame{};
            ++counter;
        }
        std::optional<VoxelMesh> mesh = running->GetVoxelObject(use32BitInt);
        running->Dispose();
        if (latestBuild_[slot] == running) latestBuild_[slot].reset();
        if (!mesh) co_return;

        VoxelMeshFilter* f = filter.get();
        if (mesh->Empty()) {
            if (onFullyDestructed->size() > 0) (*onFullyDestructed)();
            ForceJobDispose();
            if (destroyWhenFullyDestroyed) {
                object().world().destroy(&object());
            } else {
                destructible = false;
                if (f) {
                    f->Clear();
                    ReplaceShownMesh(nullptr);
                    if (createCollider)
                        voxel::SetColliderMesh(f->object(), nullptr, colliderConvex_);
                }
            }
            co_return;
        }
        if (f) {
            auto shown = std::make_shared<VoxelMesh>(std::move(*mesh));
            f->SetMesh(shown);
            ProcessPivot();
            if (createCollider) voxel::SetColliderMesh(f->object(), shown.get(), colliderConvex_);
            if (debug) {
                char buf[160];
                std::snprintf(
                    buf, sizeof buf,
                    "Finished Building Mesh: quads %zu, verts %zu, triangles %zu (%s layout)",
                    shown->QuadCount(), 4 * shown->QuadCount(), 6 * shown->QuadCount(),
                    shown->Compact() ? "compact" : "full");
                pf::log(buf);
            }
            ReplaceShownMesh(std::move(shown));
        }
    }
    if (delayRecalculation && !activateOnRecalculation.empty()) {
        const std::vector<pf::Ref<pf::Object>> list = std::move(activateOnRecalculation);
        activateOnRecalculation.clear();
        for (const auto& ref : list) {
            pf::Object* o = ref.get();
            if (!o) continue;
            while (o->parent()) o = o->parent();
            o->set_active(true);
        }
    }
}

void VoxelObject::ProcessPivot() {
    if (pivotSet) return;
    pivotSet = true;
    VoxelMeshFilter* f = meshFiler.get();
    if (!f || !f->mesh || pivotType == PivotType::Standard) return;
    const glm::vec3 p = pivotType == PivotType::Center
                            ? (f->mesh->boundsMin + f->mesh->boundsMax) * 0.5f
                            : f->mesh->boundsMin;
    pf::Transform& t = f->object().transform();
    t.set_position(t.transform_point(p));
    t.set_local_position(-t.local_position());
    t.set_local_position(t.local_position() + glm::vec3(-0.5f, 0.5f, 0.5f));
}

void VoxelObject::QuitRecalculation() {
    if (RoutineRunning(recalculationI)) stop_routine(recalculationI);
    recalculationI = {};
    // The builders stay, with their buffers, for the next build.
    for (auto& b : latestBuild_) {
        if (b) b->Dispose();
        b.reset();
    }
}

void VoxelObject::ForceJobDispose() {
    for (auto& b : latestBuild_) {
        if (b) b->Dispose();
        b.reset();
    }
    if (fragmentBuilder) fragmentBuilder->Dispose();
    fragmentBuilder.reset();
    if (collapseBuilder) collapseBuilder->Dispose();
    collapseBuilder.reset();
    activeCollapsing = false;
}

int VoxelObject::BuilderSlot(GenerationType kind) {
    switch (kind) {
        case GenerationType::Normal:
            return 0;
        case GenerationType::Fast:
            return 1;
        case GenerationType::Safe:
            return 2;
    }
    return -1;
}

const voxel::MeshBuilderBase* VoxelObject::KeptBuilder(GenerationType kind) const {
    switch (kind) {
        case GenerationType::Normal:
            return builder.get();
        case GenerationType::Fast:
            return parallelBuilder.get();
        case GenerationType::Safe:
            return safeBuilder.get();
    }
    return nullptr;
}

void VoxelObject::ReplaceShownMesh(std::shared_ptr<VoxelMesh> next) {
    std::shared_ptr<VoxelMesh> old = std::move(shown_);
    shown_ = std::move(next);
    // Still held elsewhere (the filter, or anyone who copied the filter's mesh): it must stay
    // as it is, so it is left to its holders.
    if (!old || old.use_count() != 1) return;
    voxel::MeshBuilderBase* target = nullptr;
    if (generationType == GenerationType::Safe)
        target = KeepBuilder(safeBuilder);
    else if (generationType == GenerationType::Normal)
        target = KeepBuilder(builder);
    else if (generationType == GenerationType::Fast)
        target = KeepBuilder(parallelBuilder);
    if (!target) return;
    target->Recycle(std::move(*old));
    ++meshesRecycled;
}
