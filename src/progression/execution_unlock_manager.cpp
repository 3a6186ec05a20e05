/*
 * Runs the execution part of the win flow: fills the progress bar, ranks up when it is full, shows
 * a new execution and at last opens the reward panel. Awake loads the stored values and waits for
 * the state EndGame; after that, routines start one another, with public operations as the entry
 * points between them. ExecutionLevel, ExecutionProgress and _unlocked are shared by these steps,
 * and _offered carries the chosen execution from the showcase to its unlocking. The flags
 * _progressStarted, _rankedUp, _showcaseOpen and _rewardShown keep repeated calls from doing a
 * step twice.
 */
#include "progression/execution_unlock_manager.h"

#include <algorithm>

#include "camera/camera_controller.h"
#include "enemies/execution_enemy.h"
#include "flow/game_manager.h"
#include "framework/player_prefs_x.h"
#include "framework/state_manager.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/object_ops.h"
#include "platform/core/random.h"
#include "platform/core/scoped_state.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/tween/scale_transition_component.h"
#include "platform/tween/tween_component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/execution_player.h"
#include "progression/execution_offer.h"
#include "progression/skin_shop_manager.h"
#include "services/ga_event_manager.h"

using pf::PlayerPrefs;
using pf::set_active;
using pf::set_layer_recursive;
using Tarsel::PlayerPrefsX;
using Tarsel::State;
using Tarsel::StateManager;

// Set in Awake and cleared in OnDestroy, so it can be null; callers must test it.
ExecutionUnlockManager* ExecutionUnlockManager::instance = nullptr;
namespace {
// The manager of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene,
                                     [] { ExecutionUnlockManager::instance = nullptr; });

// The hero's and the enemy's doubles of an execution instance. The showcase never starts the
// hero's double: its animation events play their effects, and it kills and reports nothing.
// A template without them (an authoring error --validate reports) shows its first two animated
// objects, the hero's double first.
std::pair<pf::Object*, pf::Object*> showcase_actors(pf::Object& root) {
    auto* xp = root.get_component_in_children<ExecutionPlayer>(true);
    auto* xe = root.get_component_in_children<ExecutionEnemy>(true);
    pf::Object* hero = xp ? &xp->object() : nullptr;
    pf::Object* enemy = xe ? &xe->object() : nullptr;
    // Fills whichever role is still empty. With neither double found, animated objects A, B, C
    // give A as hero and B as enemy. The comparisons keep one object from taking both roles; with
    // too few animators a role stays null, which the caller must handle.
    for (pf::Animator* a : root.get_components_in_children<pf::Animator>(true)) {
        pf::Object* o = &a->object();
        if (!hero && o != enemy)
            hero = o;
        else if (!enemy && o != hero)
            enemy = o;
    }
    return {hero, enemy};
}

}  // namespace

// Without a catalogue this is 0, as is CatalogueLength, so the arithmetic built on them needs no
// null test.
int ExecutionUnlockManager::StartingUnlocked() const {
    return unlockData ? unlockData->StartingUnlockedExecutions : 0;
}

int ExecutionUnlockManager::CatalogueLength() const {
    return unlockData ? int(unlockData->ExecutionList.size()) : 0;
}

// ---- Creation ----------------------------------------------------------------------------------

void ExecutionUnlockManager::Awake() {
    instance = this;
    const int s = StartingUnlocked();
    // The default is the last execution unlocked from the start: with s = 3 it is level 2, which
    // shows as RANK 1 with the first rank image.
    ExecutionLevel = PlayerPrefs::get_int("ExecutionLevel", s - 1);
    // A stored value outside 0 to 1 is pulled back into the range that the bar and the rank-up
    // test expect.
    ExecutionProgress = std::clamp(PlayerPrefs::get_float("ExecutionProgress", 0.0f), 0.0f, 1.0f);
    ShowRank();
    ShowProgress(ExecutionProgress);
    // The catalogue's setting, when there is one, replaces the value authored on the component.
    if (unlockData) ForcePairedCamera = unlockData->ForcePairedCamera;

    _unlocked = PlayerPrefsX::GetIntArray("UnlockedExecutions");
    // An empty list is taken as a first run and seeded with the starting executions, 0, 1, 2 for s
    // = 3. A list that holds anything is used as it stands.
    if (_unlocked.empty()) {
        for (int i = 0; i < s; ++i) _unlocked.push_back(i);
        PlayerPrefsX::SetIntArray("UnlockedExecutions", _unlocked);
    }
    start_routine(WaitForEndGame());
}

void ExecutionUnlockManager::OnDestroy() {
    // Another manager may have taken the slot since; its pointer must not be wiped by this one's
    // end.
    if (instance == this) instance = nullptr;
}

void ExecutionUnlockManager::ShowRank() {
    if (auto* image = rankDisplay.get()) image->sprite = GetRankSprite();
    if (auto* text = rankTextDisplay.get())
        text->text = progression::rank_text(ExecutionLevel, StartingUnlocked());
}

// Only draws: ExecutionProgress is untouched, so the fill animation can pass in-between values.
void ExecutionUnlockManager::ShowProgress(float p) {
    if (auto* bar = progressDisplay.get()) bar->fill_amount = p;
    if (auto* text = textProgressDisplay.get()) text->text = progression::progress_text(p);
}

// Waits for the level to end. A mission skips the rank panel and goes straight to the reward
// panel; without a GameManager the level counts as an ordinary one.
pf::Routine ExecutionUnlockManager::WaitForEndGame() {
    co_await pf::WaitUntil([] { return StateManager::currentState == State::EndGame; });
    const GameManager* gm = GameManager::instance;
    if (gm && gm->LevelIsMission)
        start_routine(RewardPanelRoutine(false));
    else
        set_active(rankPanel, true);
}

// ---- Questions of the runner -------------------------------------------------------------------

bool ExecutionUnlockManager::ExecutionIsUnlocked(const pf::Template* execution) const {
    if (!unlockData) return false;
    if (unlockData->UnlockAllExecutions) return true;
    const auto& list = unlockData->ExecutionList;
    // Templates are compared by address, so the caller must pass the very template the catalogue
    // refers to. Stored indices outside the list are skipped.
    for (int i : _unlocked)
        if (i >= 0 && i < int(list.size()) && list[size_t(i)].ExecutionPrefab.get() == execution)
            return true;
    return false;
}

const pf::Template* ExecutionUnlockManager::GetExecutionPrefab() const {
    if (!unlockData) return nullptr;
    const auto& list = unlockData->ExecutionList;
    // The draw covers the starting executions only, not those unlocked later. Limiting s to the
    // list's length keeps the index valid when the setting exceeds the catalogue.
    const int s = std::min(StartingUnlocked(), int(list.size()));
    if (s <= 0) return nullptr;
    return list[size_t(pf::Random::range(0, s))].ExecutionPrefab.get();
}

std::string ExecutionUnlockManager::GetRankSprite() const {
    if (!unlockData) return {};
    const int i = progression::rank_image_index(ExecutionLevel, StartingUnlocked(),
                                                int(unlockData->RankList.size()));
    // With no rank images the index is -1, which must not reach the list; the result is then an
    // empty name.
    return i < 0 ? std::string() : unlockData->RankList[size_t(i)].name;
}

// Only sets the two values. The explicit PlayerPrefs::save calls in this class are in
// UnlockExecution and SkipUnlockExecution.
void ExecutionUnlockManager::SaveValues() {
    PlayerPrefs::set_int("ExecutionLevel", ExecutionLevel);
    PlayerPrefs::set_float("ExecutionProgress", ExecutionProgress);
}

// ---- Progress and rank-up ----------------------------------------------------------------------

void ExecutionUnlockManager::UpdateExecutionProgress() {
    // Once per win screen: a second binding call must not add a second level's progress.
    if (_progressStarted) return;
    _progressStarted = true;
    start_routine(ProgressAnimation());
}

// Moves the bar by frame time, so its pace does not depend on the frame rate: at a
// progressFillSpeed of 0.5, a rise of 0.25 takes half a second.
pf::Routine ExecutionUnlockManager::ProgressAnimation() {
    float p = ExecutionProgress;
    const float increase = unlockData ? unlockData->ProgressIncreasePerLevel : 0.0f;
    // The increase is in percentage points: 25 on top of 0.5 gives 0.75. What passes the full mark
    // is dropped, so 0.9 plus 25 points stops at 1.
    const float target = std::clamp(p + increase / 100.0f, 0.0f, 1.0f);
    while (p < target) {
        p += pf::Time::delta_time() * progressFillSpeed;
        // The last step can overshoot, so the shown value is held at the target.
        ShowProgress(std::min(p, target));
        co_await pf::NextFrame{};
    }
    ShowProgress(target);
    // Until this line the field keeps the old progress; only the display has moved.
    ExecutionProgress = target;
    const int ranks = unlockData ? int(unlockData->RankList.size()) : 0;
    // The exact comparison works because the clamp returns exactly 1 for anything at or past full.
    // With ten rank images, levels up to 8 can rank up; from level 9 the bar stays full and the
    // flow goes on as after a partial fill.
    if (target == 1.0f && ExecutionLevel < ranks - 1) {
        start_routine(RankUp());
        co_return;
    }
    co_await pf::WaitSeconds(nextButtonDelay);
    // When the new-skin screen is up, that screen leads on to the reward panel, so opening the
    // panel here would cover it.
    if (NewSkinShown()) co_return;
    start_routine(RewardPanelRoutine(true));
}

pf::Routine ExecutionUnlockManager::RankUp() {
    co_await pf::WaitSeconds(0.5);
    // Tested after the wait, so if two of these routines were waiting, only the first would raise
    // the level.
    if (_rankedUp) co_return;
    _rankedUp = true;
    ++ExecutionLevel;
    ExecutionProgress = 0;
    if (auto* bar = progressDisplay.get()) bar->fill_amount = 0;  // the text keeps its value
    // Reads ExecutionLevel, so it must follow the increment.
    ShowRank();
    // Each tween is reset first so that it plays from its start even if it has run before.
    if (auto* t = rankScaleTween.get()) {
        t->reset_to_beginning();
        t->play_forward();
    }
    if (auto* t = whiteTween.get()) {
        t->reset_to_beginning();
        t->play_forward();
    }
    set_active(sunrays, true);
    co_await pf::WaitSeconds(nextButtonDelay);
    set_active(rankNextButton, true);
}

// ---- The new-execution showcase ----------------------------------------------------------------

void ExecutionUnlockManager::ShowExecutionUnlockedScreen() {
    if (_showcaseOpen) return;
    start_routine(ExecutionUnlockedScreen());
}

pf::Routine ExecutionUnlockManager::ExecutionUnlockedScreen() {
    const int count = CatalogueLength();
    // Kept in a member because UnlockExecution needs it after this routine has moved on. A
    // negative offer means nothing is left to unlock or there is no catalogue; the showcase is
    // then skipped.
    _offered = progression::offered_execution(ExecutionLevel, count, _unlocked);
    if (_offered < 0) {
        if (NewSkinShown()) co_return;
        start_routine(RewardPanelRoutine(true));
        co_return;
    }
    _showcaseOpen = true;
    set_active(rankNextButton, false);
    // The camera of the level hides while the showcase camera shows the execution (the final
    // bullet's and the first-person camera's objects join it once those players exist).
    _hiddenCameras.clear();
    // Each camera hidden here goes on the list, from which LeaveShowcase switches it back on. A
    // camera hidden without being listed would stay off.
    if (CameraController* main = CameraController::instance) {
        _hiddenCameras.emplace_back(&main->object());
        main->object().set_active(false);
    }
    set_active(newExeutionCamera, true);
    set_active(winScreen, false);
    set_active(newExecutionScreen, true);

    co_await pf::WaitSeconds(animationDelay);

    // unlockData was not null when the offer was made: without it the count is 0, the offer is -1
    // and the routine has already returned.
    const Execution& offer = unlockData->ExecutionList[size_t(_offered)];
    const pf::Template* prefab = offer.ExecutionPrefab.get();
    if (!prefab) {
        pf::log_warning("the offered execution " + std::to_string(_offered) + " has no template");
        // The next button still appears when there is nothing to show, so the player can leave the
        // screen.
        set_active(nextButton, true);
        co_return;
    }
    pf::InstantiateOptions options;
    options.position = glm::vec3(0, 0.5f, 0);
    options.rotation = pf::euler_to_quat(glm::vec3(0, offer.YRotation, 0));
    pf::Object* shown = pf::instantiate(object().world(), *prefab, options);
    if (!shown) {
        set_active(nextButton, true);
        co_return;
    }
    // The reference lets LeaveShowcase destroy the instance, and is asked again below in case the
    // object has gone by then.
    _showcase.reset(shown);
    // The execution brings its own camera for play; the showcase camera frames it instead.
    for (pf::Camera* cam : shown->get_components_in_children<pf::Camera>(true))
        object().world().destroy(&cam->object());
    // A negative layer means the name is unknown; the instance then keeps its authored layers.
    const int layer = pf::layer_from_name("UICamera");
    if (layer >= 0) set_layer_recursive(*shown, layer);
    auto [hero, enemy] = showcase_actors(*shown);
    if (pf::Object* camObject = newExeutionCamera.get())
        if (auto* controller = camObject->get_component<CameraController>()) {
            // Set even when an actor is missing, whereas the execution camera starts only with
            // both. LeaveShowcase clears it again.
            controller->InMoveMode = true;
            if (hero && enemy)
                controller->StartExecutionCamera(&hero->transform(), &enemy->transform());
        }

    // The next button waits for the length of the clip that is playing. Without an animator the
    // length stays 0 and the button gets no added delay.
    float length = 0;
    if (pf::Object* s = _showcase.get())
        if (auto* animator = s->get_component_in_children<pf::Animator>())
            length = animator->current_clip_length(0);
    co_await pf::WaitSeconds(length);
    set_active(nextButton, true);
}

void ExecutionUnlockManager::UnlockExecution() {
    // LeaveShowcase lowers the flag, so a second press cannot add the same index again.
    if (!_showcaseOpen || _offered < 0) return;
    // The offer grants at once: the list is stored and the store saved before anything else.
    GAEventManager::ExecutionUnlocked();
    _unlocked.push_back(_offered);
    PlayerPrefsX::SetIntArray("UnlockedExecutions", _unlocked);
    // A failed save is only logged: the execution stays unlocked in memory and the flow carries
    // on.
    if (!PlayerPrefs::save()) pf::log_warning("the unlocked execution could not be saved");
    LeaveShowcase();
}

// The offered index stays out of _unlocked, so it can be offered later. If 3 is skipped, a search
// from level 4 reaches it again after wrapping round.
void ExecutionUnlockManager::SkipUnlockExecution() {
    if (!_showcaseOpen) return;
    if (!PlayerPrefs::save()) pf::log_warning("the progress could not be saved");
    LeaveShowcase();
}

// The common exit of both choices: it undoes what ExecutionUnlockedScreen switched, then moves on
// to the skin screen or the reward panel.
void ExecutionUnlockManager::LeaveShowcase() {
    _showcaseOpen = false;
    for (const auto& c : _hiddenCameras) set_active(c, true);
    _hiddenCameras.clear();
    if (pf::Object* camObject = newExeutionCamera.get()) {
        if (auto* controller = camObject->get_component<CameraController>())
            controller->InMoveMode = false;
        camObject->set_active(false);
    }
    set_active(winScreen, true);
    set_active(newExecutionScreen, false);
    set_active(nextButton, false);
    // There is no instance when the template was missing or could not be instantiated, hence the
    // test.
    if (pf::Object* s = _showcase.get()) object().world().destroy(s);
    _showcase.reset(nullptr);
    if (NewSkinShown()) return;
    start_routine(RewardPanelRoutine(false));
}

// The skin shop's new-skin screen comes before the reward panel when a skin unlocks next level;
// closing it shows the reward panel.
bool ExecutionUnlockManager::NewSkinShown() {
    // Without a skin shop the answer is false, and the caller opens the reward panel itself.
    SkinShopManager* skins = SkinShopManager::instance;
    return skins && skins->CheckForSkinUnlock();
}

// ---- The reward panel --------------------------------------------------------------------------

void ExecutionUnlockManager::ShowRewardPanel() {
    start_routine(RewardPanelRoutine(false));
}

pf::Routine ExecutionUnlockManager::RewardPanelRoutine(bool fromRankPanel) {
    if (_rewardShown) co_return;
    // Several paths lead here. Raising the flag before the wait also turns away a call that comes
    // during the delay, so the panel opens once.
    _rewardShown = true;
    if (fromRankPanel) {
        if (pf::Object* panel = rankPanel.get())
            if (auto* transition = panel->get_component<pf::ScaleTransition>())
                transition->play_out();
        // Gives the closing transition time to play. The panel is switched off afterwards, so a
        // delay shorter than the transition would cut it off.
        co_await pf::WaitSeconds(rewardPanelDelay);
    }
    set_active(rankPanel, false);
    set_active(rewardPanel, true);
}

namespace {
// These strings are the names content uses for fields and operations, so they must match it
// exactly, including the spelling newExeutionCamera. Renaming a member is harmless to content as
// long as its string stays.
const pf::ComponentRegistrar<ExecutionUnlockManager> execution_unlock_manager_type(
    "ExecutionUnlockManager", [](pf::TypeBuilder<ExecutionUnlockManager>& t) {
        t.field("unlockData", &ExecutionUnlockManager::unlockData)
            .field("rankDisplay", &ExecutionUnlockManager::rankDisplay)
            .field("rankTextDisplay", &ExecutionUnlockManager::rankTextDisplay)
            .field("progressDisplay", &ExecutionUnlockManager::progressDisplay)
            .field("textProgressDisplay", &ExecutionUnlockManager::textProgressDisplay)
            .field("progressFillSpeed", &ExecutionUnlockManager::progressFillSpeed)
            .field("rankScaleTween", &ExecutionUnlockManager::rankScaleTween)
            .field("whiteTween", &ExecutionUnlockManager::whiteTween)
            .field("sunrays", &ExecutionUnlockManager::sunrays)
            .field("winScreen", &ExecutionUnlockManager::winScreen)
            .field("newExecutionScreen", &ExecutionUnlockManager::newExecutionScreen)
            .field("newExeutionCamera", &ExecutionUnlockManager::newExeutionCamera)
            .field("nextButtonDelay", &ExecutionUnlockManager::nextButtonDelay)
            .field("animationDelay", &ExecutionUnlockManager::animationDelay)
            .field("rankNextButton", &ExecutionUnlockManager::rankNextButton)
            .field("nextButton", &ExecutionUnlockManager::nextButton)
            .field("rankPanel", &ExecutionUnlockManager::rankPanel)
            .field("rewardPanel", &ExecutionUnlockManager::rewardPanel)
            .field("rewardPanelDelay", &ExecutionUnlockManager::rewardPanelDelay)
            .field("ForcePairedCamera", &ExecutionUnlockManager::ForcePairedCamera)
            .field("ExecutionLevel", &ExecutionUnlockManager::ExecutionLevel)
            .field("ExecutionProgress", &ExecutionUnlockManager::ExecutionProgress)
            .operation("UpdateExecutionProgress", &ExecutionUnlockManager::UpdateExecutionProgress)
            .operation("ShowExecutionUnlockedScreen",
                       &ExecutionUnlockManager::ShowExecutionUnlockedScreen)
            .operation("UnlockExecution", &ExecutionUnlockManager::UnlockExecution)
            .operation("SkipUnlockExecution", &ExecutionUnlockManager::SkipUnlockExecution)
            .operation("ShowRewardPanel", &ExecutionUnlockManager::ShowRewardPanel)
            .operation("SaveValues", &ExecutionUnlockManager::SaveValues);
    });
}  // namespace
