/*
 * Registers Obstacle by name, with no fields or operations.
 */
#include "level_objects/obstacle.h"

#include "platform/content/type_registry.h"

namespace {
const pf::ComponentRegistrar<Obstacle> obstacle_type("Obstacle");
}  // namespace
