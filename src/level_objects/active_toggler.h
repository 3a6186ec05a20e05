// Shows and hides another object on request (a button binding's target). Behaviour; main thread.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

class ActiveToggler : public pf::Behaviour {
public:
    pf::Ref<pf::Object> target;
    void Toggle();
    void Show();
    void Hide();
};
