/*
 * Swings an arrow along a bar and multiplies the level's reward by the factor of the zone it is in
 * when the player takes the offer. OnEnable decides whether there is an offer and works out the
 * ends of the swing. Update advances _timer, which sets the arrow's place and from which
 * CurrentFactor finds the zone. After TakeMultiplier the timer stands still, and Update only waits
 * for the closing transitions before it hides the button and the bar.
 */
#include "flow/multiplier.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "flow/final_reward_manager.h"
#include "framework/level_manager.h"
#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"
#include "platform/tween/scale_transition_component.h"
#include "platform/ui/rect_transform.h"
#include "services/ga_event_manager.h"

// Tested from the highest threshold down, so they must rise from green to orange. A value exactly
// on a threshold belongs to the lower zone: with 0.3, 0.6 and 0.9, 0.6 gives the yellow factor.
float MultiplierZones::factor_at(float x) const {
    if (x > orangeTreshold) return redMultiplier;
    if (x > yellowTreshold) return orangeMultiplier;
    if (x > greenTreshold) return yellowMultiplier;
    return greenMultiplier;
}

namespace {
// Spherical interpolation of two vectors: the direction turns at a constant rate while the
// length changes linearly.
glm::vec3 slerp_vectors(glm::vec3 a, glm::vec3 b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so the points are blended in a
    // straight line.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const glm::vec3 ua = a / la, ub = b / lb;
    // Rounding can push the dot product just past 1, where acos would give NaN.
    const float cosv = glm::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(cosv);
    glm::vec3 dir;
    // For nearly equal directions sin(angle) is close to 0 and cannot be divided by; a straight
    // blend is as good at this size.
    if (angle < 1e-5f)
        dir = glm::normalize(ua + (ub - ua) * t);
    else
        dir = (std::sin((1 - t) * angle) * ua + std::sin(t * angle) * ub) / std::sin(angle);
    return dir * (la + (lb - la) * t);
}
}  // namespace

void Multiplier::OnEnable() {
    _transition = pf::Ref<pf::ScaleTransition>(get_component<pf::ScaleTransition>());
    const int level = Tarsel::LevelManager::OverallLevel();
    if (level < hideUntilLevel) {
        _offered = false;
        // With no bar to wait for, the collect button comes in with the bar's own delay.
        if (pf::ScaleTransition* c = collectButton.get())
            c->in.delay = _transition ? _transition->in.delay : 0.0f;
        if (pf::Object* b = multiplierButton.get()) b->set_active(false);
        object().set_active(false);
        return;
    }
    // Enabling the object again does not renew an offer that was taken.
    _offered = !_taken;
    if (pf::ui::RectTransform* a = arrow.get()) {
        const glm::vec2 p = a->anchored_position;
        // Lowering both ends by heightOffset, which Update adds back, bends the path into an arc.
        // With the arrow at (0, 0), length 200 and offset -100, the ends are (-200, 100) and (200,
        // 100); halfway the arrow is at height 223.6 - 100 = 123.6, and at both ends at 0.
        _leftPoint = {p.x - multiplierLength, p.y - heightOffset};
        _rightPoint = {p.x + multiplierLength, p.y - heightOffset};
    }
}

void Multiplier::Update() {
    if (_taken) {
        // Once the disappear transitions end, the bar and the button leave the screen (their
        // children's graphics do not follow the parent's scale).
        pf::Object* b = multiplierButton.get();
        auto* bt = b ? b->get_component<pf::ScaleTransition>() : nullptr;
        // A button without a transition is hidden at once.
        if (b && (!bt || !bt->is_playing())) b->set_active(false);
        // The bar must stay active while the button is shown, because this Update is what hides
        // the button.
        if (b && b->active_self()) return;
        if (!_transition || !_transition->is_playing()) object().set_active(false);
        return;
    }
    _timer += pf::Time::delta_time() * arrowSpeed;
    // Maps the sine from -1..1 to 0..1, so the arrow slows towards each end and turns back.
    const float s = std::sin(_timer) * 0.5f + 0.5f;
    const glm::vec3 v = slerp_vectors(glm::vec3(_leftPoint, 0), glm::vec3(_rightPoint, 0), s);
    if (pf::ui::RectTransform* a = arrow.get()) {
        a->anchored_position = glm::vec2(v) + glm::vec2(0, heightOffset);
        pf::Transform& t = a->object().transform();
        glm::vec3 e = glm::degrees(glm::eulerAngles(t.local_rotation()));
        // Tilts from +rotationOffset at the left through 0 in the middle to -rotationOffset at the
        // right: 30, 0 and -30 for an offset of 30. The other two angles are kept.
        e.z = rotationOffset - 2 * rotationOffset * s;
        t.set_local_euler_angles(e);
    }
}

float Multiplier::CurrentFactor() const {
    // The absolute sine is 0 in the middle of the swing and 1 at both ends, so the zones mirror
    // each other: a sine of -0.95 near the left end counts the same as 0.95 near the right.
    return Zones().factor_at(std::fabs(std::sin(_timer)));
}

MultiplierZones Multiplier::Zones() const {
    // The values are matched by position, so this order must follow the fields of MultiplierZones;
    // two swapped floats would still compile.
    return {greenTreshold,    yellowTreshold,   orangeTreshold, greenMultiplier,
            yellowMultiplier, orangeMultiplier, redMultiplier};
}

void Multiplier::TakeMultiplier() {
    if (!_offered || _taken) return;
    FinalRewardManager* manager = rewardManager.get();
    // If the reward is already collected, the offer is refused before any state changes.
    if (!manager || manager->Collected()) return;
    // Set first, so a second press returns at the top and the reward is multiplied only once.
    _taken = true;
    _offered = false;
    GAEventManager::MultiplierUsed();
    manager->MultiplyReward(CurrentFactor());
    // Started in the same call that sets _taken, so the next Update finds the transitions playing
    // and does not hide things early.
    if (pf::ScaleTransition* t = _transition.get()) t->play_out();
    if (pf::Object* b = multiplierButton.get())
        if (auto* bt = b->get_component<pf::ScaleTransition>()) bt->play_out();
}

namespace {
// The thresholds are compared with an absolute sine, which stays within 0 to 1.
constexpr pf::FieldRule unit{0.0, 1.0};
const pf::ComponentRegistrar<Multiplier> multiplier_type(
    "Multiplier", [](pf::TypeBuilder<Multiplier>& t) {
        t.field("rewardManager", &Multiplier::rewardManager)
            .field("multiplierButton", &Multiplier::multiplierButton)
            .field("collectButton", &Multiplier::collectButton)
            .field("arrow", &Multiplier::arrow)
            .field("arrowSpeed", &Multiplier::arrowSpeed)
            .field("multiplierLength", &Multiplier::multiplierLength)
            .field("heightOffset", &Multiplier::heightOffset)
            .field("rotationOffset", &Multiplier::rotationOffset)
            .field("hideUntilLevel", &Multiplier::hideUntilLevel)
            .field("greenTreshold", &Multiplier::greenTreshold, unit)
            .field("yellowTreshold", &Multiplier::yellowTreshold, unit)
            .field("orangeTreshold", &Multiplier::orangeTreshold, unit)
            .field("greenMultiplier", &Multiplier::greenMultiplier, pf::non_negative())
            .field("yellowMultiplier", &Multiplier::yellowMultiplier, pf::non_negative())
            .field("orangeMultiplier", &Multiplier::orangeMultiplier, pf::non_negative())
            .field("redMultiplier", &Multiplier::redMultiplier, pf::non_negative())
            .field("_timer", &Multiplier::_timer)
            .operation("TakeMultiplier", &Multiplier::TakeMultiplier);
    });
}  // namespace
