#include "player/execution_template_check.h"

#include "enemies/execution_enemy.h"
#include "platform/core/object.h"
#include "platform/graphics/camera_component.h"
#include "player/execution_player.h"

std::optional<ExecutionTemplateParts> ReadExecutionTemplate(const pf::Template& t) {
    ExecutionTemplateParts parts;
    const bool built = pf::inspect_template(t, [&](pf::Object& root) {
        parts.hasPlayer = root.get_component_in_children<ExecutionPlayer>(true) != nullptr;
        parts.hasCamera = root.get_component_in_children<pf::Camera>(true) != nullptr;
        parts.victims = int(root.get_components_in_children<ExecutionEnemy>(true).size());
    });
    if (!built) return std::nullopt;
    return parts;
}

std::optional<ExecutionTemplateParts> CheckExecutionTemplate(const pf::TemplateRef& ref,
                                                             const std::string& who,
                                                             const std::string& json_path,
                                                             pf::LoadContext& ctx) {
    const pf::Template* t = ref.get();
    if (!t) return std::nullopt;
    auto parts = ReadExecutionTemplate(*t);
    if (!parts) return std::nullopt;
    const std::string named = who + " names the execution template \"" + ref.name + "\"";
    if (!parts->hasPlayer)
        ctx.error_at(json_path, named + ", which has no ExecutionPlayer (the runner's double)");
    if (!parts->hasCamera)
        ctx.error_at(json_path, named + ", which has no camera (the paired camera)");
    return parts;
}
