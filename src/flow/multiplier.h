// The win screen's multiplier bar: an arrow swings along an arc over coloured zones; taking the
// offer multiplies the reward by the zone under the arrow, once. Hidden below `hideUntilLevel`.
// Angles in radians per second and degrees; positions in the bar's local pixels. Behaviour;
// main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
class ScaleTransition;
namespace ui {
class RectTransform;
}  // namespace ui
}  // namespace pf
class FinalRewardManager;

// The zone limits and factors of the bar; x is |sin(phase)|, 0 at the centre, 1 at either end.
struct MultiplierZones {
    float greenTreshold = 0.25f, yellowTreshold = 0.5f, orangeTreshold = 0.75f;
    float greenMultiplier = 4, yellowMultiplier = 3, orangeMultiplier = 2, redMultiplier = 1;
    float factor_at(float x) const;
};

class Multiplier : public pf::Behaviour {
public:
    pf::Ref<FinalRewardManager> rewardManager;
    pf::Ref<pf::Object> multiplierButton;  // with a ScaleTransition
    pf::Ref<pf::ScaleTransition> collectButton;
    pf::Ref<pf::ui::RectTransform> arrow;
    float arrowSpeed = 3;        // radians per second
    float multiplierLength = 0;  // half the sweep's width
    float heightOffset = 0;      // the sweep's pivot line below the arrow
    float rotationOffset = 0;    // degrees of tilt at the left end
    int hideUntilLevel = 2;
    float greenTreshold = 0.25f, yellowTreshold = 0.5f,
          orangeTreshold = 0.75f;  // ascending, 0 to 1
    float greenMultiplier = 4, yellowMultiplier = 3, orangeMultiplier = 2, redMultiplier = 1;
    float _timer = 0;
    glm::vec2 _leftPoint{0}, _rightPoint{0};

    void OnEnable() override;
    void Update() override;
    // The offer, bound to multiplierButton: multiplies the reward by the zone under the arrow.
    void TakeMultiplier();

    bool Offered() const { return _offered; }
    MultiplierZones Zones() const;
    float CurrentFactor() const;

private:
    pf::Ref<pf::ScaleTransition> _transition;
    bool _offered = false;
    bool _taken = false;
};
