/*
 * Chooses which of the three buttons show, by whether the current level is a mission, whenever the
 * object is enabled.
 */
#include "flow/fail_screen_buttons.h"

#include "flow/game_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"

void FailScreenButtons::OnEnable() {
    // With no game manager the level counts as regular, so skip and retry show.
    const bool mission = GameManager::instance && GameManager::instance->LevelIsMission;
    // Empty references are skipped, so a screen may lack some of the buttons.
    auto show = [](const pf::Ref<pf::Object>& o, bool shown) {
        if (pf::Object* p = o.get()) p->set_active(shown);
    };
    show(skipButton, !mission);
    show(retryButton, !mission);
    show(nextButton, mission);
}

namespace {
const pf::ComponentRegistrar<FailScreenButtons> fail_screen_buttons_type(
    "FailScreenButtons", [](pf::TypeBuilder<FailScreenButtons>& t) {
        t.field("skipButton", &FailScreenButtons::skipButton)
            .field("retryButton", &FailScreenButtons::retryButton)
            .field("nextButton", &FailScreenButtons::nextButton);
    });
}  // namespace
