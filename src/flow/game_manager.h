// The per-level coordinator: opening screen, kill and hostage accounting, combos, the
// first-person shootout timer, winning, failing and leaving the level through a scene reload.
// One per main scene, reachable through `instance`. Seconds of game time unless said
// otherwise; screen positions in pixels. Behaviour; main thread only.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "flow/level_data.h"
#include "flow/level_type.h"
#include "platform/content/content_value.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "services/level_text_source.h"
#include "services/settings_screen_host.h"

namespace pf {
class Object;
class TweenColor;
class ScaleTransition;
namespace ui {
class RectTransform;
class Image;
class Text;
}  // namespace ui
}  // namespace pf

class ShootoutPlayerLink;

class GameManager : public pf::Behaviour, public SettingsScreenHost, public LevelTextSource {
public:
    // Authored references and tunables.
    float winScreenDelay = 0;
    float failScreenDelay = 0;
    pf::Ref<pf::ui::RectTransform> transitionCutout;  // the iris; its authored width is full size
    float transitionDuration = 0;
    pf::Ref<pf::Object> startScreen;                 // carries an ActivateOnMultipleStatesPanel
    pf::Ref<pf::ui::RectTransform> enemyIconParent;  // with a HorizontalLayoutGroup
    pf::TemplateRef enemyIcon;                       // one icon (an Image)
    std::string enemyKilledSprite;                   // sprite asset given to a dead enemy's icon
    pf::Ref<pf::Object> hostageMessage;
    pf::Ref<pf::Object> failScreenHostageMessage;
    pf::Ref<pf::Object> Crosshair;
    pf::Ref<pf::Object> AmmoDisplay;
    pf::Ref<pf::Object> SniperUI;
    pf::Ref<pf::TweenColor> BlackFade;
    pf::Ref<pf::ui::Image> BloodFrame;
    pf::Ref<pf::ui::Image> reloadRadialUI;
    pf::Ref<pf::ui::Image> shootoutTimerDisplay;  // fill = time left; parent = the bar's frame
    pf::Ref<pf::Object> killIcon;                 // two TweenScale components
    pf::Ref<pf::ui::Text> maxComboDisplay;        // ScaleTransition + TweenColor; child TweenColor
    pf::Ref<pf::Object> playMissionButton;
    pf::Ref<pf::ui::Text> missionName;
    pf::AssetRef<LevelData> levelData;

    // Per-level values read and written by other subsystems.
    static GameManager* instance;
    int EnemiesKilled = 0;
    bool InTutorialLevel = false;
    bool Finished = false;  // set once the level is won or lost
    bool EnemiesAlerted = false;
    ::LevelType LevelType = ::LevelType::EXECUTE;
    int AdditionalReward = 0;
    int MaxCombo = 0;
    int ShootoutEnemies = 0;
    int Headshots = 0;
    int ShotsFired = 0;
    int ShotsHit = 0;
    bool FreezeShootoutTimer = false;
    float ShootoutTimer = 0;
    float ShootoutTime = 0;
    bool MaxComboAchieved = false;
    bool LevelIsMission = false;
    int MissionNum = 0;
    bool LevelWon = false;
    bool BombPresent = false;

    // Kept for the level spawner's callers: the values SetTutorialState received.
    bool IsTutorial = false;
    bool TutorialStateSet = false;

    // Engine callbacks.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Operations called by other subsystems.
    void StartGame();
    void SetTutorialState(bool isTutorial);
    void EnemyKilled();
    // Enemies that join the level during play (an execution's combo extras) are counted in
    // its total and get their icons: their kills are counted, and must not stand in for the
    // level's own enemies.
    void EnemiesJoined(int count);
    void HostageRescued();
    int GetRemainingEnemies() const;
    void AddComboKill();
    void ResetComboCounter();
    void ToggleComboCounterBlink(bool active);
    // fpsPlayers: the objects of the first-person controllers, used from the end of the list.
    void SwitchToFPSPlayer(std::vector<pf::Ref<pf::Object>> fpsPlayers, float shootoutTimer,
                           bool usingAnimation, float delay, glm::vec3 offset,
                           glm::vec3 finalOffset, glm::vec3 rotation, glm::vec3 endRotation,
                           float tweenSpeed);
    void ChangeFPSPlayer(glm::vec2 rot);
    void AlertShootoutEnemies(float lowTreshold, float barBlinkSpeed);
    void ReduceShootoutTimer(float amount);
    void ShowShootoutChoices();
    void LevelComplete();
    void LevelFailed();
    void FinishLineReached();
    void PrepareMission(int missionNumber);
    void DisableMissionButton();
    void ToggleSettingsScreen(bool active) override;

    // Operations bound to the screens' buttons.
    void ShowStartScreen();
    void EndLevel(bool forceEnd);
    void SkipLevel();
    void Restart();
    void LoadMissionsScene();
    void ReturnToLevelMap();
    void PlayMission();
    void ReplaceStartScreen(pf::TemplateRef newStartScreen);

    // Read by tests and state dumps.
    int TotalEnemies() const { return _totalEnemies; }
    int TotalHostages() const { return _totalHostages; }
    int RescuedHostages() const { return _rescuedHostages; }
    int CurrentCombo() const { return _comboCount; }
    bool LowTime() const { return _lowTime; }
    int ChosenMission() const { return _chosenMission; }

    // How the analytics reporter names this level.
    bool PlayingTutorialLevel() const override { return InTutorialLevel; }
    bool PlayingMission() const override { return LevelIsMission; }
    int PlayingMissionNumber() const override { return MissionNum; }

private:
    // Appends `count` enemy icons to the icon row and centres the row again.
    void AddEnemyIcons(int count);
    void CheckShootoutTrigger();
    void FindRunner();
    void ActivateFinalComboEnemy();
    void FlashKillIcon();
    void StartBloodFadeOut();
    pf::Object* CurrentFPSPlayer() const { return _currentFPSPlayer.get(); }
    ShootoutPlayerLink* CurrentController() const;

    pf::Routine LevelStartTransition();
    pf::Routine LevelEndTransition(bool forceEnd);
    pf::Routine ShowStartScreenRoutine();
    pf::Routine PlayMissionRoutine();
    pf::Routine WinSequence();
    pf::Routine FailSequence();
    pf::Routine ShootoutTimerRoutine(float lowTreshold, float barBlinkSpeed);
    pf::Routine LowTimeWarning(float barBlinkSpeed);
    pf::Routine BloodFrameFadeIn();
    pf::Routine BloodFrameFadeOut();

    pf::Ref<pf::Component> _player;  // the runner, found when play starts
    std::vector<pf::Ref<pf::Object>> _fpsPlayers;
    pf::Ref<pf::Object> _currentFPSPlayer;
    int _totalEnemies = 0;
    float _iconRowShift = 0;  // how far the icon row was moved left to centre it (interface units)
    float _cutoutFullSize = 0;
    int _shootoutKills = 0;
    std::vector<pf::Ref<pf::Object>> _collectibleItems;
    pf::Ref<pf::Component> _finalComboEnemy;
    bool _lowTime = false;
    int _chosenMission = 0;
    int _totalHostages = 0;
    int _rescuedHostages = 0;
    std::vector<pf::Ref<pf::Component>> _drawPoints;  // kill listeners
    pf::Ref<pf::Component> _bomb;
    int _comboCount = 0;
    pf::Ref<pf::ScaleTransition> _comboScaleTransition;
    bool _alertStarted = false;
    bool _ending = false;  // a level-end transition is running
};
