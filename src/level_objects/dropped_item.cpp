/*
 * Moves the prop along a quadratic curve while Update spins it. Init picks the landing point and
 * starts the Hop routine, which advances once per frame and destroys the object on arrival.
 */
#include "level_objects/dropped_item.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void DroppedItem::Init(glm::vec3 targetPos) {
    // Compares the squared length, so a target within 0.00001 m of the world origin counts as not
    // given.
    if (glm::dot(targetPos, targetPos) < 1e-10f) {
        glm::vec3 dir = glm::vec3(0, 0, 1) * pf::Random::range(-1.0f, 1.0f) +
                        glm::vec3(1, 0, 0) * pf::Random::range(-1.0f, 1.0f);
        const float len = glm::length(dir);
        dir = len > 1e-5f ? dir / len : glm::vec3(0);
        // Raised before the target is computed, so the random hop ends at the raised height.
        transform().set_position(transform().position() + glm::vec3(0, spawnHeight, 0));
        targetPos = transform().position() + dir;
    }
    _target = targetPos;
    _hopping = true;
    start_routine(Hop(targetPos));
}

pf::Routine DroppedItem::Hop(glm::vec3 target) {
    const glm::vec3 start = transform().position();
    // The curve passes halfway to this control point: a peak of 1 lifts the middle of the hop by
    // 0.5.
    const glm::vec3 control = start + (target - start) / 2.0f + glm::vec3(0, tweenHeightPeak, 0);
    float t = 0;
    while (t < 1) {
        t += pf::Time::delta_time() * tweenSpeed;
        // t can overshoot 1 on the last step; clamping makes the prop land exactly on target.
        const float s = std::clamp(t, 0.0f, 1.0f);
        transform().set_position(glm::mix(glm::mix(start, control, s), target, s));
        co_await pf::NextFrame{};
    }
    _hopping = false;
    object().world().destroy(&object());
}

void DroppedItem::Update() {
    transform().rotate(glm::vec3(0, rotationSpeed * pf::Time::delta_time(), 0));
}

namespace {
const pf::ComponentRegistrar<DroppedItem> dropped_type(
    "DroppedItem", [](pf::TypeBuilder<DroppedItem>& t) {
        t.field("rotationSpeed", &DroppedItem::rotationSpeed)
            .field("spawnHeight", &DroppedItem::spawnHeight)
            .field("tweenSpeed", &DroppedItem::tweenSpeed)
            .field("tweenHeightPeak", &DroppedItem::tweenHeightPeak);
    });
}  // namespace
