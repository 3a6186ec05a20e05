/*
 * Shows a health bar on demand and fades it out again. SetVisible restores the authored colours
 * and restarts the timer; LateUpdate leaves the bar alone for the first half of decayDuration,
 * fades it over the second half and then deactivates the object.
 */
#include "enemies/health_billboard_manager.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"

namespace {
pf::ui::Image* image_at(pf::Object& root, const char* name) {
    pf::Object* o = root.find(name);
    return o ? o->get_component<pf::ui::Image>() : nullptr;
}
}  // namespace

void HealthBillboardManager::TakeOriginals() {
    // SetVisible may come before Awake, so both call this. The flag keeps a later call from taking
    // half-faded colours for the originals.
    if (_started) return;
    _started = true;
    hud = image_at(object(), "HUD");
    bar = image_at(object(), "Bar");
    bg = image_at(object(), "Bar BG");
    if (auto* b = bar.get()) originalBarColor = b->color;
    if (auto* b = bg.get()) originalBgColor = b->color;
    if (auto* h = hud.get()) {
        originalColor = h->color;
        // All three images fade towards this colour, so the bar and its background also shift to
        // the HUD's tint.
        noAlphaColor = glm::vec4(glm::vec3(h->color), 0);
    }
}

void HealthBillboardManager::Awake() {
    TakeOriginals();
}

void HealthBillboardManager::Start() {
    // The bar starts hidden, unless a hit already showed it before its first frame.
    if (!_shown) object().set_active(false);
}

void HealthBillboardManager::SetVisible() {
    TakeOriginals();
    // Set before the activation, so that a Start that follows does not hide the bar again.
    _shown = true;
    object().set_active(true);
    decayTimer = 0;
    if (hud) {
        hud->color = originalColor;
        if (auto* b = bar.get()) b->color = originalBarColor;
        if (auto* b = bg.get()) b->color = originalBgColor;
    }
}

void HealthBillboardManager::LateUpdate() {
    decayTimer += pf::Time::delta_time();
    const float half = decayDuration / 2;
    if (decayTimer >= half) {
        // With decayDuration 2 the fade starts at 1 second, f is 0.5 at 1.5 seconds and 1 at 2. A
        // duration of 0 gives 1 directly, which avoids dividing by zero.
        const float f = half > 0 ? std::clamp((decayTimer - half) / half, 0.0f, 1.0f) : 1.0f;
        if (auto* h = hud.get()) h->color = glm::mix(originalColor, noAlphaColor, f);
        if (auto* b = bar.get()) b->color = glm::mix(originalBarColor, noAlphaColor, f);
        if (auto* b = bg.get()) b->color = glm::mix(originalBgColor, noAlphaColor, f);
    }
    if (decayTimer >= decayDuration) object().set_active(false);
}

namespace {
const pf::ComponentRegistrar<HealthBillboardManager> billboard_type(
    "HealthBillboardManager", [](pf::TypeBuilder<HealthBillboardManager>& t) {
        t.field("decayDuration", &HealthBillboardManager::decayDuration);
    });
}  // namespace
