// Authoring rules of the runner's objects that --validate enforces: a draw point lists the
// enemies that open it.
#include "platform/content/validate.h"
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
    return true;
}();

}  // namespace
