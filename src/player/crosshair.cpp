/*
 * Swaps an Image between two sprites on a countdown. SetShotCrosshair shows the shot sprite and
 * starts the timer, which Update runs down before putting the aim sprite back. The colour is
 * separate: it starts green and changes through SetColor.
 */
#include "player/crosshair.h"

#include "platform/content/type_registry.h"
#include "platform/time/time.h"

void Crosshair::Awake() {
    _image = get_component<pf::ui::Image>();
    if (auto* i = _image.get()) {
        i->sprite = aimCrosshair;
        i->color = {0, 1, 0, 1};
    }
}

void Crosshair::Update() {
    _timer -= pf::Time::delta_time();
    // With a delay of 0.1 and frames of 0.04 the timer goes 0.06, 0.02, -0.02, so the third Update
    // restores the aim sprite.
    if (_timer < 0)
        if (auto* i = _image.get()) i->sprite = aimCrosshair;
}

void Crosshair::SetColor(glm::vec4 color) {
    if (auto* i = _image.get()) i->color = color;
}

glm::vec4 Crosshair::Color() const {
    auto* i = _image.get();
    return i ? i->color : glm::vec4(0);
}

void Crosshair::SetShotCrosshair() {
    if (auto* i = _image.get()) i->sprite = shotCrosshair;
    _timer = crosshairChangeDelay;
}

namespace {
const pf::ComponentRegistrar<Crosshair> crosshair_type(
    "Crosshair", [](pf::TypeBuilder<Crosshair>& t) {
        t.field("aimCrosshair", &Crosshair::aimCrosshair)
            .field("shotCrosshair", &Crosshair::shotCrosshair)
            .field("crosshairChangeDelay", &Crosshair::crosshairChangeDelay, pf::non_negative())
            .operation("SetShotCrosshair", &Crosshair::SetShotCrosshair);
    });
}  // namespace
