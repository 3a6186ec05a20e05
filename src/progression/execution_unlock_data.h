// The execution catalogue asset: rank images, the executions in unlock order, how many are
// unlocked from the start and how fast the rank bar fills. Immutable once loaded; main thread.
#pragma once

#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/ui/image.h"

struct Execution {
    using pf_record = void;
    pf::TemplateRef ExecutionPrefab;  // the execution's template
    float YRotation = 0;              // degrees about the vertical axis in the showcase
};

struct ExecutionUnlockData {
    using pf_record = void;
    std::vector<pf::ui::SpriteName> RankList;  // rank n (1-based) shows element n - 1
    std::vector<Execution> ExecutionList;      // an execution is known by its index here
    int StartingUnlockedExecutions = 0;        // executions 0 .. S - 1 are unlocked from the start
    float ProgressIncreasePerLevel = 0;        // percentage points per won level
    bool UnlockAllExecutions = false;
    bool ForcePairedCamera = false;
};
