/*
 * Describes the catalogue's two record types to the content system, one registrar per struct, each
 * tying field names to members so that an asset can fill them.
 */
#include "progression/execution_unlock_data.h"

#include "platform/content/type_registry.h"

namespace {

const pf::RecordRegistrar<Execution> execution_type("Execution", [](pf::TypeBuilder<Execution>& t) {
    t.field("ExecutionPrefab", &Execution::ExecutionPrefab)
        .field("YRotation", &Execution::YRotation);
});

// The list of executions uses the Execution record described above. A new member needs its own
// line here before an asset can set it by name.
const pf::RecordRegistrar<ExecutionUnlockData> execution_unlock_data_type(
    "ExecutionUnlockData", [](pf::TypeBuilder<ExecutionUnlockData>& t) {
        t.field("RankList", &ExecutionUnlockData::RankList)
            .field("ExecutionList", &ExecutionUnlockData::ExecutionList)
            .field("StartingUnlockedExecutions", &ExecutionUnlockData::StartingUnlockedExecutions)
            .field("ProgressIncreasePerLevel", &ExecutionUnlockData::ProgressIncreasePerLevel)
            .field("UnlockAllExecutions", &ExecutionUnlockData::UnlockAllExecutions)
            .field("ForcePairedCamera", &ExecutionUnlockData::ForcePairedCamera);
    });

}  // namespace
