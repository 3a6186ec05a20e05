// The first-person ammunition widget: the round count as a number and as a row of round
// icons, a pulse on each shot, and the hint texts of the first shootout. Behaviour on an
// interface object; main thread only. The icons it makes are children of its icon parent.
#pragma once

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class TweenColor;
class TweenScale;
class Transform;
namespace ui {
class Text;
}
}  // namespace pf

class AmmoDisplay : public pf::Behaviour {
public:
    pf::Ref<pf::Object> handAnimation;
    pf::Ref<pf::Object> releaseToShootText;
    pf::Ref<pf::Object> releaseToReloadText;
    pf::Ref<pf::ui::Text> ammoDisplay;
    pf::Ref<pf::Object> iconParent;
    pf::Ref<pf::Object> sniperIconParent;
    pf::Ref<pf::Object> heartIcon;
    pf::Ref<pf::Object> stopwatchIcon;
    int Ammo = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetStartingAmmo(int ammo, pf::TemplateRef icon, bool isSniper);
    void AddAmmo(int amount);
    void ReloadAmmo(int amount);
    void ShotFired();
    void ChangeHandText();

    int IconCount() const;

private:
    pf::Object* IconRow() const;
    void AddIcons(int count);
    void ShowCount();

    pf::TemplateRef _bulletPrefab;
    pf::Ref<pf::TweenScale> _tweenScale;
    pf::Ref<pf::TweenColor> _tweenColor;
    bool _isSniper = false;
};
