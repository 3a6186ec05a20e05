/*
 * Registers the reward table's type so that assets can fill it by field name. All five fields have
 * to be given and may not be negative; zero is accepted, which lets an asset turn a reward off
 * while still stating it.
 */
#include "flow/reward_data.h"

#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"

namespace {
const pf::RecordRegistrar<RewardData> reward_data_type(
    "RewardData", [](pf::TypeBuilder<RewardData>& t) {
        t.field("AccuracyReward", &RewardData::AccuracyReward, pf::required(pf::non_negative()))
            .field("HeadshotReward", &RewardData::HeadshotReward, pf::required(pf::non_negative()))
            .field("FullHealthReward", &RewardData::FullHealthReward,
                   pf::required(pf::non_negative()))
            .field("BaseReward", &RewardData::BaseReward, pf::required(pf::non_negative()))
            .field("ComboMultiplier", &RewardData::ComboMultiplier,
                   pf::required(pf::non_negative()));
    });
}  // namespace
