// Hit points shared by enemies and the runner: damage, the optional floating health bar and the
// turn of the last hit into a death. Damage is a whole number; 2147483647 is the instant kill.
// Behaviour; main thread only.
#pragma once

#include <climits>

#include <glm/glm.hpp>

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
namespace ui {
class Image;
}
}  // namespace pf

class HealthBillboardManager;

class Hittable : public pf::Behaviour {
public:
    // The damage of executions, headshots and the final bullet: kills whatever it hits.
    static constexpr int InstantKill = INT_MAX;

    int maxHP = 1;                    // authored
    pf::TemplateRef healthBarPrefab;  // authored, may be empty: no health bar
    int HP = 0;                       // may fall below zero
    bool IsDead = false;

    // Start-up: full hit points and the health bar made under this object.
    void Start() override;
    // Subtracts `dmg`; at zero or below the object dies, otherwise the bar shows and refills.
    // `dir` is the hit direction, not normalised. Hits on a dead object change nothing.
    virtual void TakeDamage(glm::vec3 dir, int dmg);

    // Registers the reflection table of Hittable (once). Subclasses call it in their own
    // registration before `base<Hittable>()`, as tables in other files may be made later.
    static void RegisterType();

    pf::Object* HealthBarObject() const { return _hud.get(); }
    pf::ui::Image* HealthBarFill() const { return _healthBar.get(); }
    HealthBillboardManager* HealthUI() const { return _healthUI.get(); }

protected:
    // Reached only through TakeDamage; sets IsDead once and removes the health bar.
    virtual void Die(glm::vec3 dir);

    pf::Ref<pf::Object> _hud;           // the instantiated health bar
    pf::Ref<pf::ui::Image> _healthBar;  // its fill image (child "Bar")
    pf::Ref<HealthBillboardManager> _healthUI;
};
