/*
 * Turns the counters of a finished level into a coin total, shows it and pays it into the balance.
 * OnEnable computes the total once, MultiplyReward may then scale it, and CollectReward pays and
 * saves it, computing it first if that has not happened yet. Two amounts run side by side:
 * _totalReward is what gets paid, while the displayed number adds _shownExtra to it. The coin
 * icons that burst out afterwards carry no coins.
 */
#include "flow/final_reward_manager.h"

#include <string>

#include "flow/exploding_icon.h"
#include "flow/game_manager.h"
#include "flow/icon_target.h"
#include "framework/currency_manager.h"
#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/object_ops.h"
#include "platform/log/log.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using pf::set_active;
namespace {
void set_text(const pf::Ref<pf::ui::Text>& t, const std::string& s) {
    if (pf::ui::Text* p = t.get()) p->text = s;
}
}  // namespace

void FinalRewardManager::OnEnable() {
    if (!_computed) ComputeReward();
}

void FinalRewardManager::ComputeReward() {
    _computed = true;
    // The three groups are hidden first and the one for the level type is switched on below, so a
    // mission ends up with none of them.
    set_active(executeRewards, false);
    set_active(comboRewards, false);
    set_active(bossRewards, false);
    const GameManager* gm = GameManager::instance;
    if (gm && !gm->LevelIsMission) {
        RewardCounters c;
        c.type = gm->LevelType;
        c.shotsFired = gm->ShotsFired;
        c.shotsHit = gm->ShotsHit;
        c.headshots = gm->Headshots;
        c.shootoutEnemies = gm->ShootoutEnemies;
        c.enemiesKilled = gm->EnemiesKilled;
        c.maxCombo = gm->MaxCombo;
        c.shootoutTimer = gm->ShootoutTimer;
        c.shootoutTime = gm->ShootoutTime;
        c.additionalReward = gm->AdditionalReward;
        // Cash drops lying in the level join here once power-ups exist.
        const RewardData* data = rewardData.get();
        if (!data) pf::log_warning("the reward panel has no reward table: the level pays nothing");
        const LevelReward r = data ? compute_level_reward(*data, c) : LevelReward{};
        _totalReward = r.total;
        // Kept apart from the payable part so that scaling leaves it alone: with a total of 100
        // and a shown total of 130 the extra is 30, and doubling then pays 200 and shows 230.
        _shownExtra = r.shownTotal - r.total;
        switch (c.type) {
            case ::LevelType::EXECUTE:
            case ::LevelType::SNIPER:
                set_active(executeRewards, true);
                set_text(accuracyDisplay, std::to_string(r.accuracyPercent) + "%");
                set_text(headshotDisplay, std::to_string(c.headshots));
                break;
            case ::LevelType::COMBO:
                set_active(comboRewards, true);
                set_text(maxComboDisplay, std::to_string(c.maxCombo));
                break;
            case ::LevelType::BOSS:
                set_active(bossRewards, true);
                set_text(healthDisplay, std::to_string(r.healthPercent) + "%");
                set_text(bossAccuracyDisplay, std::to_string(r.accuracyPercent) + "%");
                break;
            case ::LevelType::HOSTAGE:
                break;
        }
    } else {
        // A mission pays its fixed reward.
        _totalReward = 0;
        const LevelData* levels = levelData.get();
        // Missions count from 1 and the list from 0, so mission 3 reads entry 2. Without a game
        // manager the first entry is used.
        const int index = gm ? gm->MissionNum - 1 : 0;
        if (levels && index >= 0 && index < int(levels->missionLevels.size()))
            _totalReward = levels->missionLevels[size_t(index)].CashReward;
        else
            pf::log_error("the reward panel found no mission " + std::to_string(index + 1) +
                          " in the level catalogue: the mission pays nothing");
    }
    ShowTotal();
}

void FinalRewardManager::ShowTotal() {
    _shownTotal = _totalReward + _shownExtra;
    set_text(totalRewardDisplay, std::to_string(_shownTotal));
}

void FinalRewardManager::MultiplyReward(float multiplier) {
    // Refused after collecting, because the coins are already in the balance. A call has to come
    // after ComputeReward, which sets _totalReward afresh and would wipe out the scaling.
    if (_multiplied || _collected) return;
    _multiplied = true;
    _totalReward = round_reward(double(_totalReward) * double(multiplier));
    ShowTotal();
}

void FinalRewardManager::CollectReward() {
    if (_collected) return;
    if (!_computed) ComputeReward();
    // Set before the coins are added, so a call made in response to the balance change is turned
    // away.
    _collected = true;
    Tarsel::CurrencyManager::AddCoins(_totalReward);
    if (!pf::PlayerPrefs::save()) pf::log_warning("the coin balance could not be saved");
    BurstCoins();
}

void FinalRewardManager::BurstCoins() {
    if (!coinIcon || !is_active_and_enabled() || _totalReward <= 0) return;
    // The burst starts at the panel's own position unless the total's text has a rectangle to
    // start from.
    glm::vec2 from = icon_screen_position(object());
    if (pf::ui::Text* t = totalRewardDisplay.get())
        if (auto* rt = t->object().get_component<pf::ui::RectTransform>())
            from = rt->screen_position();
    for (int i = 0; i < coinIconCount; ++i) {
        pf::InstantiateOptions options;
        // The icons become children of the panel because an ExplodingIcon looks for its target
        // among its parent's children.
        options.parent = &object().transform();
        pf::Object* icon = pf::instantiate(object().world(), *coinIcon.get(), options);
        if (!icon) return;
        set_icon_screen_position(*icon, from);
        // The whole reward is in the balance by now, so the icons carry 0 and their arrival adds
        // nothing.
        if (auto* e = icon->get_component<ExplodingIcon>()) e->Init(0);
    }
}

namespace {
const pf::ComponentRegistrar<FinalRewardManager> final_reward_manager_type(
    "FinalRewardManager", [](pf::TypeBuilder<FinalRewardManager>& t) {
        t.field("rewardData", &FinalRewardManager::rewardData)
            .field("levelData", &FinalRewardManager::levelData)
            .field("executeRewards", &FinalRewardManager::executeRewards)
            .field("accuracyDisplay", &FinalRewardManager::accuracyDisplay)
            .field("headshotDisplay", &FinalRewardManager::headshotDisplay)
            .field("comboRewards", &FinalRewardManager::comboRewards)
            .field("maxComboDisplay", &FinalRewardManager::maxComboDisplay)
            .field("bossRewards", &FinalRewardManager::bossRewards)
            .field("bossAccuracyDisplay", &FinalRewardManager::bossAccuracyDisplay)
            .field("healthDisplay", &FinalRewardManager::healthDisplay)
            .field("totalRewardDisplay", &FinalRewardManager::totalRewardDisplay)
            .field("_totalReward", &FinalRewardManager::_totalReward)
            .field("coinIcon", &FinalRewardManager::coinIcon)
            .field("coinIconCount", &FinalRewardManager::coinIconCount, pf::non_negative())
            .operation("MultiplyReward", &FinalRewardManager::MultiplyReward)
            .operation("CollectReward", &FinalRewardManager::CollectReward);
    });
}  // namespace
