// Authoring rules of the reward panel that --validate enforces: the multiplier's zone limits
// ascend (a reversed pair would leave a zone that can never be hit) and the panel names its
// reward table. Negative rewards and factors are refused by the fields' own bounds.
#include <string>

#include "flow/final_reward_manager.h"
#include "flow/multiplier.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace {

const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* m = o.get_component<Multiplier>();
        if (!m) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        auto check = [&](float low, float high, const char* lowName, const char* highName) {
            if (low > high)
                ctx.error_at(p, "the multiplier \"" + o.transform().path() + "\" has " + lowName +
                                    " " + std::to_string(low) + " above " + highName + " " +
                                    std::to_string(high) + " (expected the zone limits ascending)");
        };
        check(m->greenTreshold, m->yellowTreshold, "greenTreshold", "yellowTreshold");
        check(m->yellowTreshold, m->orangeTreshold, "yellowTreshold", "orangeTreshold");
        if (!m->rewardManager)
            ctx.error_at(p,
                         "the multiplier \"" + o.transform().path() + "\" needs its rewardManager");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* r = o.get_component<FinalRewardManager>();
        if (!r || r->rewardData) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p, "the reward panel \"" + o.transform().path() +
                                              "\" needs its rewardData table");
    });
    return true;
}();

}  // namespace
