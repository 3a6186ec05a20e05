/*
 * Moves a character in a straight line and destroys it when its time is up. StartRunning stores
 * the direction and sets the flag without which Update does nothing.
 */
#include "enemies/running_character.h"

#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/time/time.h"

// The timer is not reset here, so a second call during a run changes the direction but does not
// postpone the removal.
void RunningCharacter::StartRunning(glm::vec3 dir) {
    _dir = dir;
    _isRunning = true;
    if (auto* anim = get_component<pf::Animator>()) anim->set_bool("Run", true);
    if (glm::dot(dir, dir) > 1e-10f) transform().set_forward(glm::normalize(dir));
}

void RunningCharacter::Update() {
    if (!_isRunning) return;
    _timer += pf::Time::delta_time();
    if (_timer >= destroyDelay) {
        // Cleared before the destruction, so a further Update on this object would return at once.
        _isRunning = false;
        object().world().destroy(&object());
        return;
    }
    transform().set_position(transform().position() + _dir * runningSpeed * pf::Time::delta_time());
}

namespace {
const pf::ComponentRegistrar<RunningCharacter> running_character_type(
    "RunningCharacter", [](pf::TypeBuilder<RunningCharacter>& t) {
        t.field("runningSpeed", &RunningCharacter::runningSpeed)
            .field("destroyDelay", &RunningCharacter::destroyDelay)
            .operation("StartRunning", &RunningCharacter::StartRunning);
    });
}  // namespace
