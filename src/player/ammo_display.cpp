/*
 * Keeps a round count, its text and a row of icons in step as rounds are granted, reloaded and
 * fired. SetStartingAmmo picks the icon template and the row, then goes through AddAmmo; AddAmmo
 * and ReloadAmmo create icons, while ShotFired takes one away and restarts the two tweens. The
 * starting call has to come before other ammo changes, since without a template no icons are made.
 */
#include "player/ammo_display.h"

#include <string>

#include "flow/game_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/tween_component.h"
#include "platform/ui/text.h"

void AmmoDisplay::Awake() {
    if (!ammoDisplay) ammoDisplay = object().get_component_in_children<pf::ui::Text>(true);
    _tweenScale = get_component<pf::TweenScale>();
    _tweenColor = get_component<pf::TweenColor>();
    // The hand hint shows in the tutorial level, and also when there is no game manager to ask.
    if (!GameManager::instance || GameManager::instance->InTutorialLevel)
        if (auto* h = handAnimation.get()) h->set_active(true);
}

void AmmoDisplay::OnEnable() {
    if (auto* p = iconParent.get()) p->set_active(true);
}

void AmmoDisplay::OnDisable() {
    if (auto* p = iconParent.get()) p->set_active(false);
}

pf::Object* AmmoDisplay::IconRow() const {
    // A sniper without a row of its own falls back to the ordinary one; the result can still be
    // null, so callers check it.
    return _isSniper && sniperIconParent.get() ? sniperIconParent.get() : iconParent.get();
}

int AmmoDisplay::IconCount() const {
    pf::Object* row = IconRow();
    return row ? row->child_count() : 0;
}

void AmmoDisplay::SetStartingAmmo(int ammo, pf::TemplateRef icon, bool isSniper) {
    _bulletPrefab = icon;
    if (GameManager::instance) {
        // Set before AddAmmo runs, because IconRow reads it to decide which row receives the new
        // icons.
        _isSniper = isSniper;
        if (auto* h = heartIcon.get()) h->set_active(!isSniper);
        if (auto* s = stopwatchIcon.get()) s->set_active(isSniper);
    }
    AddAmmo(ammo);
}

void AmmoDisplay::ShowCount() {
    if (auto* t = ammoDisplay.get()) t->text = std::to_string(Ammo);
}

void AmmoDisplay::AddIcons(int count) {
    const pf::Template* t = _bulletPrefab.get();
    pf::Object* row = IconRow();
    if (!t || !row) return;
    for (int i = 0; i < count; ++i) {
        pf::InstantiateOptions options;
        options.parent = &row->transform();
        options.world_position_stays = true;
        pf::instantiate(object().world(), *t, options);
    }
}

void AmmoDisplay::AddAmmo(int amount) {
    Ammo += amount;
    ShowCount();
    AddIcons(amount);
}

void AmmoDisplay::ReloadAmmo(int amount) {
    // Must run before Ammo is overwritten, as it creates only the shortfall: with 2 rounds left
    // and a reload to 6, four icons are added.
    AddIcons(amount - Ammo);
    Ammo = amount;
    ShowCount();
}

void AmmoDisplay::ShotFired() {
    --Ammo;
    ShowCount();
    if (auto* h = handAnimation.get()) h->set_active(false);
    if (auto* r = releaseToShootText.get()) r->set_active(false);
    // Takes the last child of the row; an empty row is left alone.
    if (pf::Object* row = IconRow())
        if (row->child_count() > 0) object().world().destroy(row->child(row->child_count() - 1));
    if (auto* s = _tweenScale.get()) {
        // Rewinding first lets a shot fired during the previous pulse start a fresh one.
        s->reset_to_beginning();
        s->set_enabled(true);
        s->play_forward();
    }
    if (auto* c = _tweenColor.get()) {
        c->reset_to_beginning();
        c->set_enabled(true);
        c->play_forward();
    }
}

void AmmoDisplay::ChangeHandText() {
    if (auto* h = handAnimation.get()) h->set_active(false);
    if (GameManager::instance && GameManager::instance->InTutorialLevel)
        if (auto* r = releaseToShootText.get()) r->set_active(true);
}

namespace {
const pf::ComponentRegistrar<AmmoDisplay> ammo_display_type(
    "AmmoDisplay", [](pf::TypeBuilder<AmmoDisplay>& t) {
        t.field("handAnimation", &AmmoDisplay::handAnimation)
            .field("releaseToShootText", &AmmoDisplay::releaseToShootText)
            .field("releaseToReloadText", &AmmoDisplay::releaseToReloadText)
            .field("ammoDisplay", &AmmoDisplay::ammoDisplay)
            .field("iconParent", &AmmoDisplay::iconParent)
            .field("sniperIconParent", &AmmoDisplay::sniperIconParent)
            .field("heartIcon", &AmmoDisplay::heartIcon)
            .field("stopwatchIcon", &AmmoDisplay::stopwatchIcon)
            .field("Ammo", &AmmoDisplay::Ammo)
            .operation("ShotFired", &AmmoDisplay::ShotFired)
            .operation("ChangeHandText", &AmmoDisplay::ChangeHandText);
    });
}  // namespace
