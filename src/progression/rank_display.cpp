/*
 * Copies the rank sprite and the execution progress from the unlock manager into two images once,
 * at Start, so later changes are not followed.
 */
#include "progression/rank_display.h"

#include "platform/content/type_registry.h"
#include "platform/ui/image.h"
#include "progression/execution_unlock_manager.h"

void RankDisplay::Start() {
    const ExecutionUnlockManager* unlocks = ExecutionUnlockManager::instance;
    // With no manager the images keep their authored look; either image may also be unset.
    if (!unlocks) return;
    if (auto* image = rankDisplay.get()) image->sprite = unlocks->GetRankSprite();
    if (auto* bar = rankProgressDisplay.get()) bar->fill_amount = unlocks->ExecutionProgress;
}

namespace {
const pf::ComponentRegistrar<RankDisplay> rank_display_type(
    "RankDisplay", [](pf::TypeBuilder<RankDisplay>& t) {
        t.field("rankDisplay", &RankDisplay::rankDisplay)
            .field("rankProgressDisplay", &RankDisplay::rankProgressDisplay);
    });
}  // namespace
