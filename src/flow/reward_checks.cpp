// Authoring rules of the reward panel that --validate enforces: the multiplier's zone limits
// ascend (a reversed pair would leave a zone that can never be hit; each limit's own field rule
// keeps it within 0 to 1, so the zones cover the whole bar), every zone pays a factor above 0,
// the arrow exists and swings (a still arrow only ever hits the zone at the centre), the panel
// names its reward table, and coin icons name the counter they fly to.
// Negative, missing and non-finite rewards are refused by the reward table's own fields.
#include <string>

#include <utility>

#include "flow/exploding_icon.h"
#include "flow/final_reward_manager.h"
#include "flow/multiplier.h"
#include "flow/tweening_icon.h"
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
        const std::pair<const char*, float> factors[] = {{"greenMultiplier", m->greenMultiplier},
                                                         {"yellowMultiplier", m->yellowMultiplier},
                                                         {"orangeMultiplier", m->orangeMultiplier},
                                                         {"redMultiplier", m->redMultiplier}};
        for (const auto& [name, factor] : factors)
            if (!(factor > 0))
                ctx.error_at(
                    p, "the multiplier \"" + o.transform().path() + "\" has " + name + " " +
                           std::to_string(factor) +
                           " (expected a factor above 0: that zone would take the reward away)");
        if (!m->rewardManager)
            ctx.error_at(p,
                         "the multiplier \"" + o.transform().path() + "\" needs its rewardManager");
        if (!m->arrow)
            ctx.error_at(p, "the multiplier \"" + o.transform().path() +
                                "\" needs its arrow (the rectangle that swings over the zones)");
        if (!(m->arrowSpeed > 0))
            ctx.error_at(p,
                         "the multiplier \"" + o.transform().path() + "\" has arrowSpeed " +
                             std::to_string(m->arrowSpeed) +
                             " (expected above 0: a still arrow only ever hits the centre zone)");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* r = o.get_component<FinalRewardManager>();
        if (!r || r->rewardData) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p, "the reward panel \"" + o.transform().path() +
                                              "\" needs its rewardData table");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        std::string name;
        if (auto* e = o.get_component<ExplodingIcon>())
            name = e->targetName;
        else if (auto* t = o.get_component<TweeningIcon>())
            name = t->targetName;
        else
            return;
        if (!name.empty()) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p,
                     "the coin icon \"" + o.transform().path() +
                         "\" needs its targetName (the coin counter it flies to)");
    });
    return true;
}();

}  // namespace
