// Authoring rules of the catalogues that --validate enforces. Executions: at least one is
// unlocked from the start, and no more than the catalogue holds; every execution's template
// holds the runner's double and the paired camera. Skins: at least one, each with a mesh, a
// material and an unlock level (skin 0, always owned, may unlock at any level). Guns: at least
// one, each gun type once, four scopes, upgrade prices that grow by a factor of 1 or more.
#include <string>

#include "platform/content/validate.h"
#include "player/execution_template_check.h"
#include "progression/execution_unlock_data.h"
#include "progression/gun_shop_data.h"
#include "progression/skin_shop_data.h"

namespace {

// Initialising this constant runs the lambda once, which registers the three checks without any
// explicit call; the bool only gives the initialiser something to return.
const bool registered = [] {
    pf::register_record_check(
        typeid(ExecutionUnlockData), [](const void* record, pf::LoadContext& ctx) {
            // The cast relies on a check being called only with records of the type it is
            // registered under.
            const auto& data = *static_cast<const ExecutionUnlockData*>(record);
            const int count = int(data.ExecutionList.size());
            const int s = data.StartingUnlockedExecutions;
            // With five executions, 1 to 5 pass and 0 or 6 is reported. An empty list makes the
            // range 1 to 0, so any value fails: this one test also enforces that there is at least
            // one execution.
            if (s < 1 || s > count)
                ctx.error_at("/StartingUnlockedExecutions",
                             "expected from 1 to the number of executions (" +
                                 std::to_string(count) + "), found " + std::to_string(s));
            if (data.RankList.empty())
                ctx.error_at("/RankList", "expected at least one rank image");
            for (size_t i = 0; i < data.ExecutionList.size(); ++i) {
                // The path points at the exact element, such as /ExecutionList/2/ExecutionPrefab
                // for the third. The template's contents are checked only when there is a
                // template, so an absent one gives a single, clear error.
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
            // Zero passes; a negative level is reported as missing.
            if (s.UnlockLevel < 0)
                ctx.error_at(at + "/UnlockLevel",
                             "expected an overall level number of 0 or more (missing)");
        }
    });
    pf::register_record_check(typeid(GunShopData), [](const void* record, pf::LoadContext& ctx) {
        const auto& data = *static_cast<const GunShopData*>(record);
        if (data.Guns.empty()) ctx.error_at("/Guns", "expected at least one gun");
        // One flag per gun type, set when the type is first met. With types 0, 2, 0 the third gun
        // gets the error and the first does not.
        bool seen[kGunTypeCount] = {};
        for (size_t i = 0; i < data.Guns.size(); ++i) {
            const Gun& g = data.Guns[i];
            const std::string at = "/Guns/" + std::to_string(i);
            const int t = int(g.Type);
            // The range test guards the array index: the type was cast from loaded data and must
            // not reach outside the flags.
            if (t >= 0 && t < kGunTypeCount) {
                if (seen[t])
                    ctx.error_at(at + "/Type", "expected each gun type once; it is listed again");
                seen[t] = true;
            }
            if (g.Name.empty()) ctx.error_at(at + "/Name", "expected the gun's name");
            // The negated comparison also catches NaN, for which >= is false; a plain "less than
            // 1" test would let it through. Exactly 1 passes.
            if (!(g.PriceMultiplier >= 1.0f))
                ctx.error_at(at + "/PriceMultiplier",
                             "expected a growth factor of 1 or more, found " +
                                 std::to_string(g.PriceMultiplier));
            if (g.ButtonSprite.empty())
                ctx.error_at(at + "/ButtonSprite", "expected the gun's button image");
        }
        if (int(data.Scopes.size()) != kScopeCount)
            ctx.error_at("/Scopes", "expected " + std::to_string(kScopeCount) +
                                        " scopes (the showcase models have four), found " +
                                        std::to_string(data.Scopes.size()));
        // Names are checked for as many scopes as the list holds, so a wrong count does not hide
        // an empty name.
        for (size_t i = 0; i < data.Scopes.size(); ++i)
            if (data.Scopes[i].Name.empty())
                ctx.error_at("/Scopes/" + std::to_string(i) + "/Name", "expected the scope's name");
        if (data.Silencer.Name.empty()) ctx.error_at("/Silencer/Name", "expected the silencer's name");
    });
    return true;
}();

}  // namespace
