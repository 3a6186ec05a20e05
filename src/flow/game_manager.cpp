/*
 * Runs one level from its opening state to the reload that ends it. Awake picks the first
 * interface state from saved preferences, Start gathers what the scene holds, and SetTutorialState
 * sets the enemy totals that the later checks compare with. EnemyKilled then finishes the level,
 * calls in the final combo enemy or tests whether the exit may open, depending on the shootout
 * timer and the level type. LevelComplete and LevelFailed share the Finished flag, so only the
 * first of them to be called takes effect. EndLevel's transition stores the progress before it
 * reloads the scene.
 */
#include "flow/game_manager.h"

#include <algorithm>
#include <cmath>

#include "flow/final_combo_link.h"
#include "flow/kill_listener.h"
#include "flow/level_camera.h"
#include "flow/level_end_listener.h"
#include "flow/level_enemy.h"
#include "flow/level_exit.h"
#include "flow/level_hostage.h"
#include "flow/level_settings.h"
#include "flow/runner_link.h"
#include "flow/scene_lookup.h"
#include "flow/shootout_enemy_link.h"
#include "flow/shootout_player_link.h"
#include "framework/level_manager.h"
#include "framework/panel.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/object_ops.h"
#include "platform/core/scoped_state.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/tween/scale_transition_component.h"
#include "platform/tween/tween_component.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/ga_event_manager.h"

using pf::PlayerPrefs;
using pf::set_active;
using Tarsel::LevelManager;
using Tarsel::State;
using Tarsel::StateManager;

GameManager* GameManager::instance = nullptr;
namespace {
// The manager of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene, [] { GameManager::instance = nullptr; });
}  // namespace

namespace {

// For references to a component: switches the object the component sits on, and skips an empty
// reference.
template <class T>
void set_active(const pf::Ref<T>& c, bool active) {
    if (auto* p = c.get()) p->object().set_active(active);
}

// Gives null past the last child, so callers can test for parts an interface lacks.
pf::Object* child_of(pf::Object& o, int i) {
    return i < o.child_count() ? o.child(i) : nullptr;
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void GameManager::Awake() {
    // CurrentMission is 0 for regular play, -1 for the mission choice and otherwise the number of
    // the mission to play. With 3 stored, the state becomes PreGame and LevelIsMission is set.
    // With 0 stored after a failed level, PreGame also follows, so the retry skips the level map.
    MissionNum = PlayerPrefs::get_int("CurrentMission", 0);
    const int previousFailed = PlayerPrefs::get_int("PreviousLevelFailed", 0);
    if (previousFailed != 1 && MissionNum == 0) {
        StateManager::SetState(State::LevelMap);
    } else {
        if (MissionNum == -1) {
            StateManager::SetState(State::MissionSelect);
            LevelIsMission = true;
        } else {
            StateManager::SetState(State::PreGame);
            if (MissionNum != 0) LevelIsMission = true;
        }
        // The choice is used up by reading it: unless something stores a new one, the next load is
        // regular play.
        PlayerPrefs::set_int("CurrentMission", 0);
    }
    PlayerPrefs::set_int("PreviousLevelFailed", 0);
    GAEventManager::Initialize();
    pf::Time::set_target_frame_rate(300);

    instance = this;
    // The transition overwrites size_delta, so the authored width has to be read before it starts.
    // The transition uses this width for both sides.
    if (auto* cutout = transitionCutout.get()) _cutoutFullSize = cutout->size_delta.x;
    start_routine(LevelStartTransition());
}

// ---- First frame -------------------------------------------------------------------------------

void GameManager::Start() {
    pf::World& w = object().world();
    if (StateManager::currentState != State::MissionSelect) {
        if (auto* settings = w.find_object_of_type<LevelSettings>())
            LevelType = settings->LevelType;
        if (LevelType == ::LevelType::COMBO) {
            FinalComboLink* finalEnemy = w.find_object_of_type<FinalComboLink>();
            // Remembered here but hidden later, in SetTutorialState, after the enemies have been
            // counted.
            _finalComboEnemy.reset(finalEnemy ? &finalEnemy->FinalEnemyBehaviour() : nullptr);
            _collectibleItems.clear();
            // The items are held by reference while they are hidden, so that
            // ActivateFinalComboEnemy can show them again.
            for (pf::Component* c : flow::find_by_type(w, flow::PlannedType::CollectibleItem)) {
                _collectibleItems.emplace_back(&c->object());
                c->object().set_active(false);
            }
        }
    }
    _totalHostages = 0;
    // Hostages that report Guarded() stay out of the total, so neither the exit nor the finish
    // line waits for them.
    for (LevelHostage* h : w.find_objects_of_type<LevelHostage>())
        if (!h->Guarded()) ++_totalHostages;
    _drawPoints.clear();
    // The listener interface is not a component itself, so it is cast to one to be held by
    // reference; EnemyKilled casts it back.
    for (KillListener* d : w.find_objects_of_type<KillListener>(true))
        _drawPoints.emplace_back(dynamic_cast<pf::Component*>(d));

    const glm::vec2 centre(float(pf::Input::screen_width() / 2),
                           float(pf::Input::screen_height() / 2));
    auto centre_on_screen = [&](pf::Object* o) {
        if (!o) return;
        if (auto* r = o->get_component<pf::ui::RectTransform>()) r->set_screen_position(centre);
    };
    centre_on_screen(Crosshair.get());
    if (auto* r = reloadRadialUI.get()) centre_on_screen(&r->object());
    centre_on_screen(killIcon.get());

    if (_totalHostages > 0) set_active(hostageMessage, true);
    // A bomb changes how a shootout ends: the last kill sends the player in play towards it
    // instead of completing the level.
    _bomb.reset(flow::find_first_by_type(w, flow::PlannedType::Bomb));
    BombPresent = _bomb.get() != nullptr;
}

void GameManager::OnDestroy() {
    // A manager that has since been replaced must not clear its successor's registration.
    if (instance == this) instance = nullptr;
}

// ---- Enemy count and icons ---------------------------------------------------------------------

void GameManager::SetTutorialState(bool isTutorial) {
    IsTutorial = isTutorial;
    TutorialStateSet = true;
    InTutorialLevel = isTutorial;
    pf::World& w = object().world();
    // Placed shootout enemies are level enemies too, so they are in the total as well as in
    // ShootoutEnemies: the exit must not open while they stand.
    _totalEnemies = int(w.find_objects_of_type<LevelEnemy>().size());
    // Hidden after the count above, because EnemyKilled calls this enemy in when one of the total
    // is left.
    if (auto* finalEnemy = _finalComboEnemy.get()) finalEnemy->object().set_active(false);
    ShootoutEnemies = int(w.find_objects_of_type<ShootoutEnemyLink>().size());
    for (ShootoutSpawnerLink* spawner : w.find_objects_of_type<ShootoutSpawnerLink>()) {
        // With 5 enemies placed, 2 of them for the shootout, and a spawner of 3, the total is 8
        // and ShootoutEnemies is 5, which leaves 3 regular ones. A negative count is taken as 0.
        const int count = std::max(0, spawner->EnemiesToSpawnCount());
        _totalEnemies += count;
        ShootoutEnemies += count;
    }
    if (InTutorialLevel) return;
    AddEnemyIcons(_totalEnemies);
}

void GameManager::AddEnemyIcons(int count) {
    auto* parent = enemyIconParent.get();
    const pf::Template* icon = enemyIcon.get();
    if (!parent || !icon || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        pf::InstantiateOptions options;
        options.parent = &parent->transform();
        options.world_position_stays = true;
        pf::instantiate(object().world(), *icon, options);
    }
    float spacing = 0;
    if (auto* layout = parent->get_component<pf::ui::HorizontalLayoutGroup>()) {
        spacing = layout->spacing;
        layout->layout();
    }
    // The row stays centred on where it was authored, however many icons it has.
    const int icons = parent->object().child_count();
    const float shift = parent->rect_size().x * 0.5f * float(icons - 1) + spacing;
    // The shift is worked out for the whole row, so the previous one is taken back first. With a
    // parent 40 wide and a spacing of 5, 3 icons give 45 and 5 icons give 85, and the row moves by
    // 45 - 85 = -40.
    parent->anchored_position.x += _iconRowShift - shift;
    _iconRowShift = shift;
}

// ---- Start of play -----------------------------------------------------------------------------

void GameManager::ShowStartScreen() {
    start_routine(ShowStartScreenRoutine());
}

pf::Routine GameManager::ShowStartScreenRoutine() {
    co_await pf::WaitSeconds(0.1f);
    StateManager::SetState(State::PreGame);
}

void GameManager::StartGame() {
    // Accepted only in PreGame, so a second press does not report the start of the level again.
    if (StateManager::currentState != State::PreGame) return;
    StateManager::SetState(State::Game);
    GAEventManager::LevelStarted();
    // The combo check below reads _player, so the runner has to be looked up first.
    FindRunner();
    // The prompt is found by position, as the first child of this object's third child. Reordering
    // those children would hide something else.
    if (pf::Object* third = child_of(object(), 2))
        if (pf::Object* prompt = child_of(*third, 0)) prompt->set_active(false);
    if (RunnerLink* runner = as_runner(_player.get())) {
        if (runner->UsesComboMechanics()) {
            if (auto* display = maxComboDisplay.get()) {
                display->object().set_active(true);
                _comboScaleTransition.reset(display->get_component<pf::ScaleTransition>());
            }
        }
    }
    // A level without regular enemies needs 0 kills, so its exit can open right here, unless it is
    // a mission with hostages still to rescue.
    CheckShootoutTrigger();
}

void GameManager::ReplaceStartScreen(pf::TemplateRef newStartScreen) {
    if (auto* screen = startScreen.get()) {
        screen->set_active(false);
        if (auto* panel = screen->get_component<Tarsel::UI::ActivateOnMultipleStatesPanel>())
            panel->_states.clear();
    }
    if (const pf::Template* t = newStartScreen.get()) {
        if (pf::Object* second = child_of(object(), 1)) {
            pf::InstantiateOptions options;
            options.parent = &second->transform();
            options.world_position_stays = true;
            if (pf::Object* made = pf::instantiate(object().world(), *t, options))
                made->transform().set_sibling_index(0);
        }
    }
    if (pf::Object* third = child_of(object(), 2))
        if (pf::Object* second = child_of(*third, 1)) second->set_active(false);
}

// ---- Kills and combos --------------------------------------------------------------------------

void GameManager::EnemyKilled() {
    // The icon is picked before the counter rises, so the first kill marks icon 0. A kill beyond
    // the end of the row marks nothing.
    if (!InTutorialLevel) {
        if (auto* parent = enemyIconParent.get()) {
            pf::Object& row = parent->object();
            if (EnemiesKilled >= 0 && EnemiesKilled < row.child_count())
                if (auto* image = row.child(EnemiesKilled)->get_component<pf::ui::Image>())
                    image->sprite = enemyKilledSprite;
        }
    }
    // Told before EnemiesKilled rises, so a listener that asks GetRemainingEnemies() still counts
    // this enemy and sees 1 at the last kill.
    for (const auto& d : _drawPoints)
        if (auto* listener = dynamic_cast<KillListener*>(d.get())) listener->CheckIfEnemiesDead();
    ++EnemiesKilled;

    // While the shootout timer is above 0, kills are matched against ShootoutEnemies, and the
    // return below keeps them away from the combo and exit checks.
    if (ShootoutTimer > 0) {
        ++_shootoutKills;
        if (_shootoutKills == ShootoutEnemies) {
            ShootoutPlayerLink* controller = CurrentController();
            if (BombPresent && controller)
                controller->MoveTowardsBomb(_bomb.get());
            else
                LevelComplete();
        }
        FlashKillIcon();
        return;
    }
    if (LevelType == ::LevelType::COMBO) {
        // With 10 enemies and none of them for a shootout, the ninth kill calls in the final enemy
        // and the tenth completes the level.
        const int d = _totalEnemies - ShootoutEnemies;
        if (EnemiesKilled >= d - 1) {
            if (EnemiesKilled == d)
                LevelComplete();
            else
                ActivateFinalComboEnemy();
            return;
        }
    }
    CheckShootoutTrigger();
}

void GameManager::EnemiesJoined(int count) {
    if (count <= 0) return;
    // ShootoutEnemies stays as it is, so newcomers raise the number of regular kills the exit
    // waits for.
    _totalEnemies += count;
    // Each newcomer gets its icon, so the row's marks stay one per kill of the level's total.
    if (!InTutorialLevel) AddEnemyIcons(count);
}

void GameManager::FlashKillIcon() {
    pf::Object* icon = killIcon.get();
    if (!icon) return;
    icon->set_active(true);
    auto tweens = icon->get_components<pf::TweenScale>();
    // The first scale tween replays from its beginning at each kill. The second is rewound and
    // switched off, so the two do not drive the same scale together.
    if (tweens.size() > 0) {
        tweens[0]->reset_to_beginning();
        tweens[0]->set_enabled(true);
        tweens[0]->play_forward();
    }
    if (tweens.size() > 1) {
        tweens[1]->reset_to_beginning();
        tweens[1]->set_enabled(false);
    }
}

void GameManager::ActivateFinalComboEnemy() {
    for (const auto& item : _collectibleItems) set_active(item, true);
    if (RunnerLink* runner = as_runner(_player.get())) runner->PrepareForFinalCombo();
    if (auto* finalEnemy = _finalComboEnemy.get()) {
        // Made active before it is sent off, since it has been hidden since the start of the
        // level.
        finalEnemy->object().set_active(true);
        if (auto* link = dynamic_cast<FinalComboLink*>(finalEnemy)) link->MoveToWaypoint();
    }
    // The counts are equal when the best combo is as long as the whole list of kills: 9 kills with
    // a best of 9 qualify, 9 with a best of 8 do not.
    if (EnemiesKilled == MaxCombo) {
        ToggleComboCounterBlink(true);
        MaxComboAchieved = true;
    }
}

void GameManager::AddComboKill() {
    ++_comboCount;
    // The display holds the best run, not the current one: with a best of 5, a new run changes
    // nothing until its sixth kill.
    if (_comboCount > MaxCombo) {
        MaxCombo = _comboCount;
        if (auto* display = maxComboDisplay.get()) display->text = std::to_string(MaxCombo);
        if (auto* transition = _comboScaleTransition.get()) transition->play_in();
    }
}

void GameManager::ResetComboCounter() {
    _comboCount = 0;
}

void GameManager::ToggleComboCounterBlink(bool active) {
    auto* display = maxComboDisplay.get();
    if (!display) return;
    std::vector<pf::TweenColor*> tweens;
    if (auto* t = display->get_component<pf::TweenColor>()) tweens.push_back(t);
    if (display->object().child_count() > 0)
        if (auto* t = display->object().child(0)->get_component<pf::TweenColor>())
            tweens.push_back(t);
    for (pf::TweenColor* t : tweens) {
        t->set_enabled(active);
        // Rewound when switched off, so the colours do not stay where the blink happened to stop.
        if (!active) t->reset_to_beginning();
    }
}

// ---- The exit ----------------------------------------------------------------------------------

void GameManager::HostageRescued() {
    ++_rescuedHostages;
    CheckShootoutTrigger();
}

int GameManager::GetRemainingEnemies() const {
    // Shootout enemies count too, including those a spawner has yet to make, because
    // SetTutorialState puts them in the total in advance.
    return _totalEnemies - EnemiesKilled;
}

void GameManager::CheckShootoutTrigger() {
    const bool regularDone = EnemiesKilled >= _totalEnemies - ShootoutEnemies;
    const bool hostagesDone = _rescuedHostages >= _totalHostages;
    bool open = regularDone;
    // With hostages, a mission needs both goals and another level either one. With 4 regular
    // enemies and 1 hostage, a rescue after 2 kills opens the exit of a regular level but not that
    // of a mission.
    if (_totalHostages > 0)
        open = LevelIsMission ? (regularDone && hostagesDone) : (regularDone || hostagesDone);
    if (!open) return;
    pf::World& w = object().world();
    LevelExit* exit = w.find_object_of_type<LevelExit>(true);
    if (!exit) return;
    // The death zones are disabled once an exit has been found, and before it opens.
    for (pf::Component* zone : flow::find_by_type(w, flow::PlannedType::DeathZone))
        flow::call_if_present(zone, "Disable");
    // Later kills and rescues pass through here again, so Activate() has to bear repeated calls.
    exit->Activate();
}

// ---- Step G: first-person shootouts -----------------------------------------------------

void GameManager::SwitchToFPSPlayer(std::vector<pf::Ref<pf::Object>> fpsPlayers,
                                    float shootoutTimer, bool usingAnimation, float delay,
                                    glm::vec3 offset, glm::vec3 finalOffset, glm::vec3 rotation,
                                    glm::vec3 endRotation, float tweenSpeed) {
    pf::World& w = object().world();
    LevelCamera* camera = w.find_object_of_type<LevelCamera>();
    // With the animation, the players are hidden until ChangeFPSPlayer brings one into play.
    // Without it, the level camera is switched off at once and the players stay as they were made.
    if (usingAnimation) {
        // The camera tweens towards the first controller's camera.
        if (camera && !fpsPlayers.empty() && fpsPlayers.front().get()) {
            const glm::vec3 target = fpsPlayers.front()->transform().position();
            camera->StartShootoutTween(target, delay, offset, finalOffset, rotation, endRotation,
                                       tweenSpeed);
        }
        for (const auto& p : fpsPlayers) set_active(p, false);
    } else {
        if (camera) camera->CameraBehaviour().object().set_active(false);
        if (!_player.get()) FindRunner();
        if (RunnerLink* runner = as_runner(_player.get())) {
            pf::Transform& t = runner->RunnerBehaviour().transform();
            // The runner's object stays active and is moved 1000 metres down, out of the level.
            t.set_position(t.position() - glm::vec3(0, 1000, 0));
            runner->ToggleShootout(true);
        }
        if (auto* bar = shootoutTimerDisplay.get())
            if (auto* frame = bar->object().parent()) frame->set_active(true);
    }
    _fpsPlayers = std::move(fpsPlayers);
    // ShootoutTimer runs down while ShootoutTime keeps the full length for the bar. A value above
    // 0 also makes EnemyKilled count shootout kills.
    ShootoutTimer = ShootoutTime = shootoutTimer;
    // The path-drawing hint under the start prompt does not fit a shootout.
    if (pf::Object* third = child_of(object(), 2))
        if (pf::Object* hint = child_of(*third, 1)) hint->set_active(false);
}

void GameManager::ChangeFPSPlayer(glm::vec2 rot) {
    if (auto* current = _currentFPSPlayer.get()) object().world().destroy(current);
    _currentFPSPlayer.reset();
    // Players are taken from the back, so the one listed last plays first. References whose object
    // is gone are dropped on the way, and with none left _currentFPSPlayer stays empty.
    while (!_fpsPlayers.empty()) {
        pf::Ref<pf::Object> next = _fpsPlayers.back();
        _fpsPlayers.pop_back();
        if (pf::Object* o = next.get()) {
            _currentFPSPlayer = next;
            // Handed over before the object is activated, so the rotation is in place when the
            // controller comes into play.
            if (auto* controller = o->get_component<ShootoutPlayerLink>())
                controller->SetStartingRotation(rot);
            o->set_active(true);
            break;
        }
    }
    if (auto* bar = shootoutTimerDisplay.get())
        if (auto* frame = bar->object().parent()) frame->set_active(true);
}

void GameManager::AlertShootoutEnemies(float lowTreshold, float barBlinkSpeed) {
    // A second alert would start another timer routine, and the time would then run down twice as
    // fast.
    if (_alertStarted) return;
    _alertStarted = true;
    EnemiesAlerted = true;
    pf::World& w = object().world();
    for (ShootoutEnemyLink* e : w.find_objects_of_type<ShootoutEnemyLink>()) e->Activate();
    for (ShootoutSpawnerLink* s : w.find_objects_of_type<ShootoutSpawnerLink>()) s->StartSpawning();
    start_routine(ShootoutTimerRoutine(lowTreshold, barBlinkSpeed));
}

pf::Routine GameManager::ShootoutTimerRoutine(float lowTreshold, float barBlinkSpeed) {
    _lowTime = false;
    for (;;) {
        // Tested before the time is reduced again, so a cut by ReduceShootoutTimer is noticed here
        // as well. A level finished with time left just stops the count, while time run out makes
        // the player in play go limp.
        if (Finished || ShootoutTimer <= 0) {
            if (ShootoutTimer <= 0)
                if (ShootoutPlayerLink* controller = CurrentController()) controller->Ragdoll();
            co_return;
        }
        if (!FreezeShootoutTimer) {
            ShootoutTimer -= pf::Time::delta_time();
            const float fill = ShootoutTime > 0 ? ShootoutTimer / ShootoutTime : 0.0f;
            if (auto* bar = shootoutTimerDisplay.get()) bar->fill_amount = fill;
            // The threshold is a percentage: 25 in a shootout of 60 seconds starts the warning
            // with 15 seconds left. _lowTime keeps it from starting again in the next frame.
            if (!_lowTime && fill <= lowTreshold / 100.0f) {
                _lowTime = true;
                start_routine(LowTimeWarning(barBlinkSpeed));
            }
        }
        co_await pf::NextFrame{};
    }
}

pf::Routine GameManager::LowTimeWarning(float barBlinkSpeed) {
    // Kept so that the bar gets its own colour back when the blinking ends.
    const glm::vec4 remembered =
        shootoutTimerDisplay.get() ? shootoutTimerDisplay->color : glm::vec4(1);
    start_routine(BloodFrameFadeIn());
    float t = 0;
    for (;;) {
        if (Finished || ShootoutTimer <= 0) {
            if (auto* bar = shootoutTimerDisplay.get()) bar->color = remembered;
            co_return;
        }
        t += pf::Time::delta_time();
        // Maps the cosine from -1..1 to 0..1: at 1 the bar is white, at 0 it has its own colour. A
        // speed of 6.28 gives about one blink per second.
        const float k = std::clamp(std::cos(t * barBlinkSpeed) * 0.5f + 0.5f, 0.0f, 1.0f);
        if (auto* bar = shootoutTimerDisplay.get())
            bar->color = remembered + (glm::vec4(1) - remembered) * k;
        co_await pf::NextFrame{};
    }
}

pf::Routine GameManager::BloodFrameFadeIn() {
    set_active(BloodFrame, true);  // the frame is authored hidden; the fades show it
    float t = 0;
    while (t < 1) {
        t += pf::Time::delta_time();
        const float c = std::clamp(t, 0.0f, 1.0f);
        // The same value goes into all four channels, so colour and opacity rise together over one
        // second.
        if (auto* frame = BloodFrame.get()) frame->color = glm::vec4(c);
        co_await pf::NextFrame{};
    }
}

pf::Routine GameManager::BloodFrameFadeOut() {
    set_active(BloodFrame, true);
    float t = 0;
    // Gives way once the low time warning begins, because BloodFrameFadeIn then sets the colour of
    // the same frame.
    while (!_lowTime && t < 1) {
        t += pf::Time::delta_time();
        const float c = 1 - std::clamp(t, 0.0f, 1.0f);
        if (auto* frame = BloodFrame.get()) frame->color = glm::vec4(c);
        co_await pf::NextFrame{};
    }
}

void GameManager::StartBloodFadeOut() {
    start_routine(BloodFrameFadeOut());
}

void GameManager::ReduceShootoutTimer(float amount) {
    // This can take the timer to 0 or below; ShootoutTimerRoutine acts on that at its next step.
    ShootoutTimer -= amount;
    if (!_lowTime) StartBloodFadeOut();
}

void GameManager::ShowShootoutChoices() {
    StateManager::SetState(State::ShootoutChoice);
}

// ---- End of the level --------------------------------------------------------------------------

void GameManager::LevelComplete() {
    // Once the level is decided, a late win or failure changes nothing.
    if (Finished) return;
    Finished = true;
    LevelWon = true;
    start_routine(WinSequence());
}

pf::Routine GameManager::WinSequence() {
    StateManager::SetState(State::Menu);
    GAEventManager::LevelComplete();
    set_active(BloodFrame, false);
    co_await pf::WaitSeconds(winScreenDelay);
    // Set back after the delay, so a changed time scale can last until the win screen appears but
    // not into it.
    pf::Time::set_time_scale(1);
    StateManager::SetState(State::EndGame);
}

void GameManager::LevelFailed() {
    if (Finished) return;
    Finished = true;
    start_routine(FailSequence());
}

pf::Routine GameManager::FailSequence() {
    set_active(BloodFrame, true);
    GAEventManager::LevelFailed();
    co_await pf::WaitSeconds(failScreenDelay);
    StateManager::SetState(State::Revive);
}

void GameManager::FinishLineReached() {
    // Enemies left standing do not matter here, only hostages: 1 rescued out of 2 fails the level,
    // and a level without hostages passes with 0 >= 0.
    if (_rescuedHostages >= _totalHostages) {
        LevelComplete();
    } else {
        set_active(failScreenHostageMessage, true);
        LevelFailed();
    }
}

// ---- Transitions and leaving the level ---------------------------------------------------------

pf::Routine GameManager::LevelStartTransition() {
    auto* cutout = transitionCutout.get();
    if (!cutout) co_return;
    cutout->object().set_active(true);
    float t = 0;
    // The loop lasts about one second of game time, and transitionDuration sets how soon the
    // cutout is full: at 0.5 it is full halfway through and then holds. A duration of 0 or less
    // gives the full size at once.
    while (t < 1) {
        t += pf::Time::delta_time();
        const float k =
            transitionDuration > 0 ? std::clamp(t / transitionDuration, 0.0f, 1.0f) : 1.0f;
        // Looked up again after each wait, since the object may have gone in the meantime.
        if (auto* c = transitionCutout.get()) c->size_delta = glm::vec2(_cutoutFullSize * k);
        co_await pf::NextFrame{};
    }
    if (auto* c = transitionCutout.get()) c->object().set_active(false);
}

void GameManager::EndLevel(bool forceEnd) {
    // One level-end transition per scene: a second press must not count the level twice.
    if (_ending) return;
    _ending = true;
    start_routine(LevelEndTransition(forceEnd));
}

pf::Routine GameManager::LevelEndTransition(bool forceEnd) {
    if (auto* cutout = transitionCutout.get()) cutout->object().set_active(true);
    float t = 0;
    while (t < 1) {
        t += pf::Time::delta_time();
        const float k =
            transitionDuration > 0 ? std::clamp(t / transitionDuration, 0.0f, 1.0f) : 1.0f;
        if (auto* c = transitionCutout.get()) c->size_delta = glm::vec2(_cutoutFullSize * (1 - k));
        co_await pf::NextFrame{};
    }
    // A won regular level moves the tutorial or level progress on. A lost one leaves the mark that
    // makes Awake skip the level map, unless the end was forced, as when the player goes back to
    // the map.
    if (!LevelIsMission) {
        if (LevelWon) {
            if (InTutorialLevel)
                LevelManager::AddTutorialLevel();
            else
                LevelManager::AddLevel();
        } else if (!forceEnd) {
            PlayerPrefs::set_int("PreviousLevelFailed", 1);
        }
    } else if (StateManager::currentState != State::MissionSelect) {
        // Makes Awake open the mission choice after a mission. The choice screen itself is left
        // out, so the number PlayMissionRoutine has just stored there is not overwritten.
        PlayerPrefs::set_int("CurrentMission", -1);
    }
    // The listeners run before the save, so whatever they write to the preferences is included,
    // and the reload comes last.
    for (LevelEndListener* listener : object().world().find_objects_of_type<LevelEndListener>(true))
        listener->SaveValues();
    if (!PlayerPrefs::save())
        pf::log_warning("the progress could not be saved at the end of the level");
    Restart();
}

void GameManager::SkipLevel() {
    // Tested here as well as in EndLevel, because the event and LevelWon would otherwise still
    // change during a transition that is already running.
    if (_ending) return;
    GAEventManager::LevelSkipped();
    // Outside missions, a skipped level then moves the progress on like a won one.
    LevelWon = true;
    EndLevel(false);
}

void GameManager::Restart() {
    // Called on its own, this reloads at once, without the closing transition or the saving it
    // does.
    LevelManager::ReloadScene();
}

void GameManager::LoadMissionsScene() {
    if (_ending) return;
    PlayerPrefs::set_int("CurrentMission", -1);
    PlayerPrefs::set_int("MissionTutorialShown", 1);
    // The end is forced, so a regular level left this way is not marked as failed.
    EndLevel(true);
}

void GameManager::FindRunner() {
    RunnerLink* runner = object().world().find_object_of_type<RunnerLink>();
    // Stays empty in a scene without a runner, so users of _player have to test it.
    _player.reset(runner ? &runner->RunnerBehaviour() : nullptr);
}

namespace {
void hide_joystick(pf::Object& root) {
    for (pf::Component* j : flow::find_by_type(root.world(), flow::PlannedType::Joystick, true)) {
        // Only the joystick under this interface root.
        for (pf::Transform* t = &j->transform(); t; t = t->parent())
            if (t == &root.transform()) {
                j->object().set_active(false);
                break;
            }
    }
}
}  // namespace

void GameManager::ReturnToLevelMap() {
    if (_ending) return;
    PlayerPrefs::set_int("CurrentMission", 0);
    hide_joystick(object());
    // Forced, so no failure mark is set: with the mark at 0 and the mission at 0, Awake chooses
    // the level map.
    EndLevel(true);
}

void GameManager::PrepareMission(int missionNumber) {
    // Held in memory until PlayMissionRoutine writes it to the preferences. Missions count from 1,
    // so mission 1 takes its name from entry 0.
    _chosenMission = missionNumber;
    set_active(playMissionButton, true);
    if (auto* label = missionName.get()) {
        const LevelData* data = levelData.get();
        if (data && missionNumber >= 1 && missionNumber <= int(data->missionLevels.size()))
            label->text = data->missionLevels[size_t(missionNumber - 1)].Name;
        else
            pf::log_warning("mission " + std::to_string(missionNumber) +
                            " is not in the catalogue");
    }
}

void GameManager::DisableMissionButton() {
    set_active(playMissionButton, false);
}

void GameManager::PlayMission() {
    start_routine(PlayMissionRoutine());
}

pf::Routine GameManager::PlayMissionRoutine() {
    co_await pf::WaitSeconds(0.1f);
    // Tested after the wait, because a second press or another way out of the level may have begun
    // the transition during it.
    if (_ending) co_return;
    PlayerPrefs::set_int("CurrentMission", _chosenMission);
    hide_joystick(object());
    EndLevel(true);
}

// ---- Settings and pause ------------------------------------------------------------------------

void GameManager::ToggleSettingsScreen(bool active) {
    StateManager::SetState(active ? State::Settings : State::LevelMap);
    // A scale of 0 halts game time, and with it the routines that count by delta_time. Closing the
    // screen sets 1, whatever the scale was before.
    pf::Time::set_time_scale(active ? 0.0f : 1.0f);
}

void GameManager::OnApplicationPause(bool paused) {
    // Saved straight away, since the system may end a paused application without calling it again.
    PlayerPrefs::set_int("LoadingScreenShown", paused ? 0 : 1);
    PlayerPrefs::save();
}

namespace {
const pf::ComponentRegistrar<GameManager> game_manager_type(
    "GameManager", [](pf::TypeBuilder<GameManager>& t) {
        // The strings are the names the fields and operations are registered under, so a member
        // can be renamed in code as long as its string stays the same.
        t.field("winScreenDelay", &GameManager::winScreenDelay)
            .field("failScreenDelay", &GameManager::failScreenDelay)
            .field("transitionCutout", &GameManager::transitionCutout)
            .field("transitionDuration", &GameManager::transitionDuration)
            .field("startScreen", &GameManager::startScreen)
            .field("enemyIconParent", &GameManager::enemyIconParent)
            .field("enemyIcon", &GameManager::enemyIcon)
            .field("enemyKilledSprite", &GameManager::enemyKilledSprite)
            .field("hostageMessage", &GameManager::hostageMessage)
            .field("failScreenHostageMessage", &GameManager::failScreenHostageMessage)
            .field("Crosshair", &GameManager::Crosshair)
            .field("AmmoDisplay", &GameManager::AmmoDisplay)
            .field("SniperUI", &GameManager::SniperUI)
            .field("BlackFade", &GameManager::BlackFade)
            .field("BloodFrame", &GameManager::BloodFrame)
            .field("reloadRadialUI", &GameManager::reloadRadialUI)
            .field("shootoutTimerDisplay", &GameManager::shootoutTimerDisplay)
            .field("killIcon", &GameManager::killIcon)
            .field("maxComboDisplay", &GameManager::maxComboDisplay)
            .field("playMissionButton", &GameManager::playMissionButton)
            .field("missionName", &GameManager::missionName)
            .field("levelData", &GameManager::levelData)
            .operation("StartGame", &GameManager::StartGame)
            .operation("ShowStartScreen", &GameManager::ShowStartScreen)
            .operation("EndLevel", &GameManager::EndLevel)
            .operation("SkipLevel", &GameManager::SkipLevel)
            .operation("Restart", &GameManager::Restart)
            .operation("LoadMissionsScene", &GameManager::LoadMissionsScene)
            .operation("ReturnToLevelMap", &GameManager::ReturnToLevelMap)
            .operation("PlayMission", &GameManager::PlayMission)
            .operation("ReplaceStartScreen", &GameManager::ReplaceStartScreen)
            .operation("ToggleSettingsScreen", &GameManager::ToggleSettingsScreen)
            .operation("EnemyKilled", &GameManager::EnemyKilled)
            .operation("HostageRescued", &GameManager::HostageRescued)
            .operation("LevelComplete", &GameManager::LevelComplete)
            .operation("LevelFailed", &GameManager::LevelFailed)
            .operation("FinishLineReached", &GameManager::FinishLineReached)
            .operation("PrepareMission", &GameManager::PrepareMission)
            .operation("DisableMissionButton", &GameManager::DisableMissionButton)
            .operation("ShowShootoutChoices", &GameManager::ShowShootoutChoices);
    });
}  // namespace

// Gives null when no player is in play, so callers have to test the result. A current player
// without the link also gives null, and the list is then not searched.
ShootoutPlayerLink* GameManager::CurrentController() const {
    if (pf::Object* current = _currentFPSPlayer.get())
        return current->get_component<ShootoutPlayerLink>();
    // A shootout entered without the camera's switch plays its players as they were made
    // (ChangeFPSPlayer has made none current): the one in play is the active one last listed.
    for (auto it = _fpsPlayers.rbegin(); it != _fpsPlayers.rend(); ++it)
        if (pf::Object* o = it->get(); o && o->active_in_hierarchy())
            if (auto* link = o->get_component<ShootoutPlayerLink>()) return link;
    return nullptr;
}
