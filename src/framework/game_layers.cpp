// The game's named layers in the engine's layer table, set before any content loads so that
// content can name them ("layer": "Enemy", "lineCheckLM": ["Ground"]).
#include "platform/core/layers.h"

namespace {

const bool named = [] {
    pf::set_layer_name(8, "Ground");     // what waypoint rays and ground probes hit
    pf::set_layer_name(9, "Enemy");      // what the runner searches for targets
    pf::set_layer_name(10, "Obstacle");  // walls, pillars, ragdoll limbs: what bullets mark
    pf::set_layer_name(11, "Bullet");
    pf::set_layer_name(16, "UICamera");  // what only the interface cameras draw (showcases)
    return true;
}();

}  // namespace
