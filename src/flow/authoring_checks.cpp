// Authoring rules of the level catalogue that --validate enforces: it lists regular levels,
// and every level template has a LevelSettings on its root. With the catalogue, the game's
// by-name lookups are checked too: a planned type that is registered now must be looked up by
// its class.
#include "flow/level_data.h"
#include "flow/planned_type.h"
#include "platform/content/validate.h"

namespace {

bool has_level_settings(const pf::Template& t) {
    const auto& root = t.root;
    if (root.contains("components") && root["components"].is_array())
        for (const auto& c : root["components"])
            if (c.is_object() && c.value("type", "") == "LevelSettings") return true;
    return false;
}

const bool registered = [] {
    pf::register_record_check(typeid(LevelData), [](const void* record, pf::LoadContext& ctx) {
        const auto& data = *static_cast<const LevelData*>(record);
        for (const std::string& problem : flow::check_planned_types()) ctx.error_at("", problem);
        auto check = [&](const pf::TemplateRef& t, const std::string& path) {
            if (t && !has_level_settings(*t.get()))
                ctx.error_at(path, "the level template \"" + t.name + "\" has no LevelSettings on its root");
        };
        if (data.levels.empty())
            ctx.error_at("/levels",
                         "the level catalogue lists no levels (a run would have nothing to play)");
        for (size_t i = 0; i < data.tutorialLevels.size(); ++i)
            check(data.tutorialLevels[i], "/tutorialLevels/" + std::to_string(i));
        for (size_t i = 0; i < data.levels.size(); ++i) check(data.levels[i], "/levels/" + std::to_string(i));
        for (size_t i = 0; i < data.missionLevels.size(); ++i)
            check(data.missionLevels[i].Prefab, "/missionLevels/" + std::to_string(i) + "/Prefab");
    });
    return true;
}();

}  // namespace
