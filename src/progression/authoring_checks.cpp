// Authoring rules of the execution catalogue that --validate enforces: at least one execution
// is unlocked from the start, and no more than the catalogue holds; every execution's template
// holds the runner's double and the paired camera.
#include <string>

#include "platform/content/validate.h"
#include "player/execution_template_check.h"
#include "progression/execution_unlock_data.h"

namespace {

const bool registered = [] {
    pf::register_record_check(
        typeid(ExecutionUnlockData), [](const void* record, pf::LoadContext& ctx) {
            const auto& data = *static_cast<const ExecutionUnlockData*>(record);
            const int count = int(data.ExecutionList.size());
            const int s = data.StartingUnlockedExecutions;
            if (s < 1 || s > count)
                ctx.error_at("/StartingUnlockedExecutions",
                             "expected from 1 to the number of executions (" +
                                 std::to_string(count) + "), found " + std::to_string(s));
            if (data.RankList.empty())
                ctx.error_at("/RankList", "expected at least one rank image");
            for (size_t i = 0; i < data.ExecutionList.size(); ++i) {
                const std::string at = "/ExecutionList/" + std::to_string(i) + "/ExecutionPrefab";
                if (!data.ExecutionList[i].ExecutionPrefab)
                    ctx.error_at(at, "expected an execution template");
                else
                    CheckExecutionTemplate(data.ExecutionList[i].ExecutionPrefab,
                                           "execution " + std::to_string(i), at, ctx);
            }
        });
    return true;
}();

}  // namespace
