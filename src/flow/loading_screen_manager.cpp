/*
 * Fills a bar over a set time, then plays the colour tweens and switches its own object off. Awake
 * prepares the tweens and the target time, or hides the object at once if the stored flag says the
 * screen was already shown. Otherwise Update advances the bar and starts FadeOut once.
 */
#include "flow/loading_screen_manager.h"

#include <algorithm>

#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/routine/waits.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/tween/tween_component.h"
#include "platform/ui/image.h"

using pf::PlayerPrefs;

void LoadingScreenManager::Awake() {
    for (pf::TweenColor* t : object().get_components_in_children<pf::TweenColor>(true))
        _tweens.emplace_back(t);
    const GameSettings* settings = gameSettings.get();
    // Without settings the time is 0, so the fade starts on the first update.
    _targetTime = settings ? settings->LoadingScreenTime : 0.0f;
    if (PlayerPrefs::get_int("LoadingScreenShown", 0) == 1) {
        _hidden = true;
        // Marks the wait as over too, so Update can never start a fade for a screen that was
        // skipped.
        _targetReached = true;
        object().set_active(false);
    }
}

void LoadingScreenManager::Update() {
    if (_targetReached) return;
    _elapsed += pf::Time::delta_time();
    // With a target of 2 seconds, 0.5 elapsed fills 0.25; a target of 0 gives a full bar instead
    // of a division by zero.
    const float fill = _targetTime > 0 ? std::min(1.0f, _elapsed / _targetTime) : 1.0f;
    if (pf::ui::Image* bar = progressBar.get()) bar->fill_amount = fill;
    if (_elapsed >= _targetTime) {
        // Set before the routine starts, so later updates return early and do not start a second
        // one.
        _targetReached = true;
        start_routine(FadeOut());
    }
}

pf::Routine LoadingScreenManager::FadeOut() {
    // Stored as the fade begins, so a scene reload during the fade does not bring the screen back.
    PlayerPrefs::set_int("LoadingScreenShown", 1);
    for (const pf::Ref<pf::TweenColor>& r : _tweens)
        if (pf::TweenColor* t = r.get()) {
            t->set_enabled(true);
            t->play_forward();
        }
    co_await pf::WaitSeconds(disableDelay);
    _hidden = true;
    object().set_active(false);
}

void LoadingScreenManager::OnApplicationQuit() {
    // The next start of the application is a fresh one: it shows the loading screen.
    PlayerPrefs::set_int("LoadingScreenShown", 0);
    PlayerPrefs::save();
}

namespace {
const pf::ComponentRegistrar<LoadingScreenManager> loading_screen_manager_type(
    "LoadingScreenManager", [](pf::TypeBuilder<LoadingScreenManager>& t) {
        t.field("gameSettings", &LoadingScreenManager::gameSettings)
            .field("progressBar", &LoadingScreenManager::progressBar)
            .field("disableDelay", &LoadingScreenManager::disableDelay, pf::non_negative());
    });
}  // namespace
