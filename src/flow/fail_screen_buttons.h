// The fail screen's buttons: skip and retry outside missions, next in missions; set each time
// the fail screen appears. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
}  // namespace pf

class FailScreenButtons : public pf::Behaviour {
public:
    pf::Ref<pf::Object> skipButton, retryButton, nextButton;

    void OnEnable() override;
};
