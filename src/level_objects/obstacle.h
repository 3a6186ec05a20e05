// Marks an object the runner stumbles over when he runs into it. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class Obstacle : public pf::Behaviour {};
