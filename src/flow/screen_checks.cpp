// Authoring rules of the screens around the levels that --validate enforces: a level map has
// icons and names each of them, an icon has its three states, the loading screen names the
// game-settings asset.
#include <string>

#include "flow/level_icon.h"
#include "flow/level_map.h"
#include "flow/loading_screen_manager.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace {

// The place an error is reported at; an empty path stands for the root and is written as "/".
std::string where(pf::Object& o, pf::LoadContext& ctx) {
    const std::string p = ctx.path_of(&o);
    return p.empty() ? "/" : p;
}

// The initialiser runs once at program start and adds the three checks; the bool exists only to
// give it something to initialise. Each check is handed an object and returns at once when the
// component it covers is absent.
const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* map = o.get_component<LevelMap>();
        if (!map) return;
        const std::string what = "the level map \"" + o.transform().path() + "\"";
        if (map->icons.empty())
            ctx.error_at(where(o, ctx), what + " has no icons (expected at least one LevelIcon)");
        // Reporting does not stop the loop, so one run lists every empty slot. Indices count from
        // 0: a gap in the second slot is reported as icon 1.
        for (size_t i = 0; i < map->icons.size(); ++i)
            if (!map->icons[i])
                ctx.error_at(where(o, ctx), what + " icon " + std::to_string(i) +
                                                " names no LevelIcon (expected an object path)");
        if (!map->levelData) ctx.error_at(where(o, ctx), what + " needs its levelData catalogue");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* icon = o.get_component<LevelIcon>();
        if (!icon) return;
        // The four references share one message, so an icon lacking several of them gives a single
        // error.
        if (!icon->upcoming || !icon->current || !icon->completed || !icon->levelNumber)
            ctx.error_at(where(o, ctx),
                         "the level icon \"" + o.transform().path() +
                             "\" needs upcoming, current, completed and levelNumber");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* loading = o.get_component<LoadingScreenManager>();
        // Only a loading screen without its settings gets past this line to the error.
        if (!loading || loading->gameSettings) return;
        ctx.error_at(where(o, ctx), "the loading screen \"" + o.transform().path() +
                                        "\" needs its gameSettings asset");
    });
    return true;
}();

}  // namespace
