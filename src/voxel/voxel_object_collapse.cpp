// Collapse of a voxel object: after destruction, a job finds the parts no longer supported and
// they fall away as pieces.
#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/time/time.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_object_jobs.h"

using voxel::JobReady;

// Runs in two steps over successive updates: start a job on the current voxels, then cut the
// result out of the grid. A job starts only when no destruction is under way, so it does not see
// one half finished.
void VoxelObject::UpdateCollapse() {
    if (collapse && needsCollapsing && !collapseBuilder && destructionCount == 0) {
        // Cleared before the job starts, so a destruction that happens while it runs can raise it
        // again and get a pass of its own.
        needsCollapsing = false;
        collapseBuilder = std::make_unique<CollapseBuilder>(data.GetVoxels(), data.Size);
        activeCollapsing = true;
        collapseStartFrame_ = pf::Time::frame_count();
        return;
    }
    if (!collapseBuilder) return;
    // Taken when ready, and at the latest (headless: always) on the next frame.
    if (!JobReady(collapseBuilder->IsCompleted()) && pf::Time::frame_count() <= collapseStartFrame_)
        return;
    // For a job started in frame 100, the frame test lets frame 101 through even if JobReady is
    // still false.
    const std::vector<int> result = collapseBuilder->GetResult();
    if (debug)
        pf::log("Collapsing job finished, result/original length: " +
                std::to_string(result.size()) + ", " + std::to_string(GetVoxelCount()));
    // A -1 in the result marks that something has to fall; without one the grid is untouched and
    // no rebuild is started.
    if (std::find(result.begin(), result.end(), -1) != result.end()) {
        voxel::CollapseCut cut = voxel::CutCollapsedPieces(data, result, &finder_);
        const int cells = data.CellCount();
        const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;
        for (const voxel::Cluster& piece : cut.pieces) {
            pf::Object* mesh = MeshObject();
            if (mesh && !mesh->get_component<pf::Rigidbody>() && physicsOnCollapse &&
                static_cast<int>(piece.indices.size()) > collapsePhysicsLimit)
                GiveModelBody();
            if (debug)
                pf::log("Removed " + std::to_string(piece.indices.size()) +
                        " voxels using collapsing");
            if (piece.voxels.empty()) continue;
            MakePiece(object().name() + " Fragment Collapsed", piece, massShare, false,
                      glm::vec3(0.0f));
        }
        // A rebuild already running began before this cut, so it is stopped and a new one started
        // from the reduced grid.
        QuitRecalculation();
        recalculationI = start_routine(CreateVoxelMesh(meshFiler, false));
    }
    if (collapseBuilder) collapseBuilder->Dispose();
    // A null builder is what allows UpdateCollapse to start the next job.
    collapseBuilder.reset();
    activeCollapsing = false;
}
