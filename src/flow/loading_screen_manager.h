// The loading screen, shown once per start of the application: its bar fills over the game
// settings' LoadingScreenTime, then its colour tweens fade it out and it hides after
// disableDelay. Scene reloads between levels do not show it again ("LoadingScreenShown"); a
// quit clears that flag so the next start shows it. Seconds of game time. Behaviour; main
// thread only.
#pragma once

#include <vector>

#include "framework/game_settings.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class TweenColor;
namespace ui {
class Image;
}  // namespace ui
}  // namespace pf

class LoadingScreenManager : public pf::Behaviour {
public:
    pf::AssetRef<GameSettings> gameSettings;
    pf::Ref<pf::ui::Image> progressBar;  // fill amount shows the progress
    float disableDelay = 0.5f;           // seconds from the fade-out's start to hiding

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

    bool Showing() const { return !_hidden; }
    bool TargetReached() const { return _targetReached; }

private:
    pf::Routine FadeOut();

    float _elapsed = 0;
    float _targetTime = 0;
    bool _targetReached = false;
    bool _hidden = false;
    std::vector<pf::Ref<pf::TweenColor>> _tweens;
};
