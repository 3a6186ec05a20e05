// Authoring rules of the catalogues that --validate enforces. Executions: at least one is
// unlocked from the start, and no more than the catalogue holds; every execution's template
// holds the runner's double and the paired camera. Skins: at least one, each with a mesh, a
// material and an unlock level (skin 0, always owned, may unlock at any level).
#include <string>

#include "platform/content/validate.h"
#include "player/execution_template_check.h"
#include "progression/execution_unlock_data.h"
#include "progression/skin_shop_data.h"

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
    pf::register_record_check(typeid(SkinShopData), [](const void* record, pf::LoadContext& ctx) {
        const auto& data = *static_cast<const SkinShopData*>(record);
        if (data.skins.empty()) ctx.error_at("/skins", "expected at least one skin");
        for (size_t i = 0; i < data.skins.size(); ++i) {
            const Skin& s = data.skins[i];
            const std::string at = "/skins/" + std::to_string(i);
            if (!s.Mesh) ctx.error_at(at + "/Mesh", "expected a mesh (a name under meshes/)");
            if (!s.Material)
                ctx.error_at(at + "/Material", "expected a material (a name under materials/)");
            if (s.UnlockLevel < 0)
                ctx.error_at(at + "/UnlockLevel",
                             "expected an overall level number of 0 or more (missing)");
        }
    });
    return true;
}();

}  // namespace
