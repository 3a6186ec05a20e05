// The win screen's reward panel: computes the level's coins once when it first becomes active
// (from the game manager's counters and the reward table, or a mission's fixed reward), shows
// the panel of the level type, lets the multiplier scale the total once and pays it once on
// collect. Coins; behaviour; main thread only.
#pragma once

#include "flow/level_data.h"
#include "flow/level_reward.h"
#include "flow/reward_data.h"
#include "platform/content/content_value.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
namespace ui {
class Text;
}  // namespace ui
}  // namespace pf

class FinalRewardManager : public pf::Behaviour {
public:
    pf::AssetRef<RewardData> rewardData;
    pf::AssetRef<LevelData> levelData;
    pf::Ref<pf::Object> executeRewards;  // EXECUTE and SNIPER levels
    pf::Ref<pf::ui::Text> accuracyDisplay;
    pf::Ref<pf::ui::Text> headshotDisplay;
    pf::Ref<pf::Object> comboRewards;  // COMBO levels
    pf::Ref<pf::ui::Text> maxComboDisplay;
    pf::Ref<pf::Object> bossRewards;  // BOSS levels
    pf::Ref<pf::ui::Text> bossAccuracyDisplay;
    pf::Ref<pf::ui::Text> healthDisplay;
    pf::Ref<pf::ui::Text> totalRewardDisplay;
    int _totalReward = 0;  // the coins collecting pays
    // Coins that burst from the total and fly to the panel's coin counter when the reward is
    // collected (ExplodingIcon templates carrying nothing: the reward is paid at once).
    pf::TemplateRef coinIcon;
    int coinIconCount = 0;

    void OnEnable() override;

    // _totalReward = round(_totalReward x multiplier); once per level, later calls do nothing.
    void MultiplyReward(float multiplier);
    // Pays _totalReward into the coin balance; once per level, later calls do nothing.
    void CollectReward();

    // Read by tests, the multiplier and the autoplayer.
    bool Computed() const { return _computed; }
    bool Collected() const { return _collected; }
    bool Multiplied() const { return _multiplied; }
    int ShownTotal() const { return _shownTotal; }

private:
    void ComputeReward();
    void ShowTotal();
    void BurstCoins();

    int _shownExtra = 0;  // coins shown in the total but paid during play
    int _shownTotal = 0;
    bool _computed = false;
    bool _collected = false;
    bool _multiplied = false;
};
