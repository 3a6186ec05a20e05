// A model of the hero used by the skin shop's preview and portraits: names its sunglasses so the
// shop can dress it (its body is its first skinned renderer). Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class SkinModel : public pf::Behaviour {
public:
    pf::Ref<pf::Object> sunglasses;
};
