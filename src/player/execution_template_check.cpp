/*
 * Builds an execution template, reads off what it holds, then turns what it lacks into load
 * errors. ReadExecutionTemplate only gathers facts and CheckExecutionTemplate judges them, so the
 * facts can be had without messages. An empty result means there was nothing to measure; a filled
 * one can still come with errors reported.
 */
#include "player/execution_template_check.h"

#include "enemies/combo_enemy.h"
#include "enemies/execution_enemy.h"
#include "platform/animation/animator.h"
#include "platform/animation/controller.h"
#include "platform/core/object.h"
#include "platform/graphics/camera_component.h"
#include "player/execution_player.h"

std::optional<ExecutionTemplateParts> ReadExecutionTemplate(const pf::Template& t) {
    ExecutionTemplateParts parts;
    // The callback copies plain flags and a count into parts, so no pointer into the inspected
    // objects is kept after the call.
    const bool built = pf::inspect_template(t, [&](pf::Object& root) {
        ExecutionPlayer* xp = root.get_component_in_children<ExecutionPlayer>(true);
        parts.hasPlayer = xp != nullptr;
        if (xp) {
            parts.namesExtra[0] = xp->enemy1.get() != nullptr;
            parts.namesExtra[1] = xp->enemy2.get() != nullptr;
            if (auto* a = xp->get_component<pf::Animator>(); a && a->controller)
                for (const auto& layer : a->controller->layers)
                    for (const auto& state : layer.states)
                        if (state.clip)
                            for (const auto& e : state.clip->events) {
                                // Event names are matched as text against the operations
                                // ExecutionPlayer registers, so renaming one there means renaming
                                // it here. Each state with a clip is searched, whether or not the
                                // animation would reach it.
                                if (e.operation == "KillEnemy1") parts.killsExtra[0] = true;
                                if (e.operation == "KillEnemy2") parts.killsExtra[1] = true;
                            }
        }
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
    // A reference that resolves to no template ends quietly, with no message from here.
    if (!t) return std::nullopt;
    auto parts = ReadExecutionTemplate(*t);
    if (!parts) return std::nullopt;
    const std::string named = who + " names the execution template \"" + ref.name + "\"";
    if (!parts->hasPlayer)
        ctx.error_at(json_path, named + ", which has no ExecutionPlayer (the runner's double)");
    if (!parts->hasCamera)
        ctx.error_at(json_path, named + ", which has no camera (the paired camera)");
    // Index 0 stands for enemy1 and KillEnemy1, index 1 for enemy2 and KillEnemy2. A template with
    // neither the name nor the event passes, since extras are optional.
    for (int i = 0; i < 2; ++i) {
        const std::string field = "enemy" + std::to_string(i + 1);
        const std::string event = "KillEnemy" + std::to_string(i + 1);
        if (parts->killsExtra[i] && !parts->namesExtra[i])
            ctx.error_at(json_path, named + ", whose double fires " + event +
                                        " without naming its " + field + " (a ComboEnemy)");
        if (parts->namesExtra[i] && !parts->killsExtra[i])
            ctx.error_at(json_path, named + ", whose double names its " + field +
                                        " but never fires " + event +
                                        " (the extra would stand for ever)");
    }
    return parts;
}
