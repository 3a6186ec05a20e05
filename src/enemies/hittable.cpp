/*
 * Turns hits into lost hit points, the last hit into a death, and keeps an optional health bar in
 * step. Start fills the hit points and makes the bar; TakeDamage then subtracts and goes either to
 * the virtual Die or to the bar. Die sets IsDead, and from then on both methods return at their
 * first line.
 */
#include "enemies/hittable.h"

#include "enemies/health_billboard_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

void Hittable::Start() {
    HP = maxHP;
    if (!healthBarPrefab) return;
    pf::InstantiateOptions options;
    options.parent = &transform();
    options.world_position_stays = true;
    pf::Object* bar = pf::instantiate(object().world(), *healthBarPrefab.get(), options);
    if (!bar) {
        pf::log_warning("health bar template '" + healthBarPrefab.name +
                        "' could not be made for '" + object().name() + "'");
        return;
    }
    _hud = bar;
    if (pf::Object* fill = bar->find("Bar")) _healthBar = fill->get_component<pf::ui::Image>();
    _healthUI = bar->get_component<HealthBillboardManager>();
}

void Hittable::TakeDamage(glm::vec3 dir, int dmg) {
    if (IsDead) return;
    // Wide arithmetic: an instant kill on negative hit points must not wrap round to alive.
    const long long left = static_cast<long long>(HP) - dmg;
    // Clamps before narrowing: with HP -5 and a damage of 2147483647, left is -2147483652, which
    // an int cannot hold, so HP becomes INT_MIN and still counts as dead.
    HP = static_cast<int>(std::max<long long>(left, INT_MIN));
    if (HP <= 0) {
        Die(dir);
        return;
    }
    if (_hud) {
        if (auto* ui = _healthUI.get()) ui->SetVisible();
        // The division is done in float: 1 of 3 hit points fills a third of the bar, where whole
        // numbers would give 0.
        if (auto* fill = _healthBar.get())
            fill->fill_amount =
                maxHP != 0 ? static_cast<float>(HP) / static_cast<float>(maxHP) : 0.0f;
    }
}

void Hittable::Die(glm::vec3) {
    if (IsDead) return;
    IsDead = true;
    if (pf::Object* bar = _hud.get()) object().world().destroy(bar);
}

void Hittable::RegisterType() {
    static const pf::ComponentRegistrar<Hittable> hittable_type(
        "Hittable", [](pf::TypeBuilder<Hittable>& t) {
            t.field("maxHP", &Hittable::maxHP, pf::non_negative())
                .field("healthBarPrefab", &Hittable::healthBarPrefab)
                .field("HP", &Hittable::HP)
                .field("IsDead", &Hittable::IsDead);
        });
}

namespace {
const bool hittable_registered = (Hittable::RegisterType(), true);
}  // namespace
