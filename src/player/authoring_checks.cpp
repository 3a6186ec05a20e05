// Authoring rules of the runner's objects that --validate enforces: a draw point lists the
// enemies that open it; the ground the waypoint rays hit has a size.
#include "platform/content/validate.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "player/draw_point.h"

namespace {

const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* d = o.get_component<DrawPoint>();
        if (!d || !d->enemies.empty()) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p,
                     "the draw point \"" + o.transform().path() + "\" lists no enemies (it would never open)");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        if (o.layer() != pf::layer_from_name("Ground")) return;
        const glm::vec3 s = o.transform().lossy_scale();
        if (s.x != 0 && s.y != 0 && s.z != 0) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p,
                     "the ground \"" + o.transform().path() +
                         "\" has a zero scale (waypoint rays could never hit it)");
    });
    return true;
}();

}  // namespace
