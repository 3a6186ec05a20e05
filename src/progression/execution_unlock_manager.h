// The execution rank: keeps the rank, the rank progress and the unlocked executions, drives the
// win screen's rank panel (progress animation, rank-up, the new-execution showcase with its take
// and skip offer, the hand-over to the reward panel) and tells the runner which executions it may
// play. One per main scene, reachable through `instance`; the rank and progress reach the store
// at the level end (SaveValues), the unlocked list when an offer is taken. Seconds of game time;
// progress 0 to 1. Behaviour; main thread only.
#pragma once

#include <vector>

#include "flow/level_end_listener.h"
#include "platform/content/content_value.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"
#include "player/execution_catalogue.h"
#include "progression/execution_unlock_data.h"

namespace pf {
class Object;
class TweenScale;
class TweenColor;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace pf

class ExecutionUnlockManager : public pf::Behaviour,
                               public LevelEndListener,
                               public ExecutionCatalogue {
public:
    pf::AssetRef<ExecutionUnlockData> unlockData;
    pf::Ref<pf::ui::Image> rankDisplay;
    pf::Ref<pf::ui::Text> rankTextDisplay;
    pf::Ref<pf::ui::Image> progressDisplay;  // fill amount = progress
    pf::Ref<pf::ui::Text> textProgressDisplay;
    float progressFillSpeed = 0.5f;  // bar units per second
    pf::Ref<pf::TweenScale> rankScaleTween;
    pf::Ref<pf::TweenColor> whiteTween;
    pf::Ref<pf::Object> sunrays;
    pf::Ref<pf::Object> winScreen;
    pf::Ref<pf::Object> newExecutionScreen;
    pf::Ref<pf::Object> newExeutionCamera;  // carries a sub-camera CameraController
    float nextButtonDelay = 0.5f;
    float animationDelay = 0.3f;
    pf::Ref<pf::Object> rankNextButton;
    pf::Ref<pf::Object> nextButton;
    pf::Ref<pf::Object> rankPanel;  // with a ScaleTransition
    pf::Ref<pf::Object> rewardPanel;
    float rewardPanelDelay = 0.3f;
    bool ForcePairedCamera = false;
    int ExecutionLevel = 0;       // S - 1 at rank 1, one more per rank-up
    float ExecutionProgress = 0;  // 0 to 1

    static ExecutionUnlockManager* instance;

    void Awake() override;
    void OnDestroy() override;

    // Asked by the runner's executions.
    bool ExecutionIsUnlocked(const pf::Template* execution) const override;
    const pf::Template* GetExecutionPrefab() const override;  // a starting one, or null
    bool ForcesPairedCamera() const override { return ForcePairedCamera; }
    // The current rank's image (empty when the catalogue has none).
    std::string GetRankSprite() const;
    void SaveValues() override;

    // Bound in the win screen.
    void UpdateExecutionProgress();
    void ShowExecutionUnlockedScreen();
    void UnlockExecution();
    void SkipUnlockExecution();
    void ShowRewardPanel();

    // Read by tests and the state dump.
    const std::vector<int>& UnlockedExecutions() const { return _unlocked; }
    int OfferedExecution() const { return _offered; }
    bool ShowcaseOpen() const { return _showcase.get() != nullptr || _showcaseOpen; }
    int StartingUnlocked() const;
    int CatalogueLength() const;

private:
    void ShowRank();
    void ShowProgress(float p);
    void LeaveShowcase();
    bool NewSkinShown();
    pf::Routine WaitForEndGame();
    pf::Routine ProgressAnimation();
    pf::Routine RankUp();
    pf::Routine ExecutionUnlockedScreen();
    pf::Routine RewardPanelRoutine(bool fromRankPanel);

    std::vector<int> _unlocked;
    pf::Ref<pf::Object> _showcase;
    std::vector<pf::Ref<pf::Object>> _hiddenCameras;
    bool _rankedUp = false;
    bool _showcaseOpen = false;
    bool _progressStarted = false;
    bool _rewardShown = false;
    int _offered = -1;
};
