// What an execution template must hold for the runner to stage it, as the content checks see
// it: the runner's double (an ExecutionPlayer), the paired camera and the victims' doubles (one
// ExecutionEnemy per executed enemy), and the combo extras its animation kills. Used by
// --validate only; main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/content/load_context.h"
#include "platform/content/scene_loader.h"

struct ExecutionTemplateParts {
    bool hasPlayer = false;  // an ExecutionPlayer somewhere in the template
    bool hasCamera = false;  // a camera somewhere in the template
    int victims = 0;         // ExecutionEnemy doubles
    // Per combo extra (enemy1, enemy2): whether the double names it, and whether the double's
    // animation fires its kill event (KillEnemy1, KillEnemy2).
    bool namesExtra[2] = {false, false};
    bool killsExtra[2] = {false, false};
};

// Builds a scratch copy of `t` and counts its parts; empty when the template does not build
// (its own file reports why).
std::optional<ExecutionTemplateParts> ReadExecutionTemplate(const pf::Template& t);

// Reports at `json_path` of `ctx` every part the template `ref` lacks, and a kill event of a
// combo extra without the extra named, or an extra named that no event kills; `who` says what names
// it ("the enemy \"Level/Enemy A\""). Parts when the template builds, else empty.
std::optional<ExecutionTemplateParts> CheckExecutionTemplate(const pf::TemplateRef& ref,
                                                             const std::string& who,
                                                             const std::string& json_path,
                                                             pf::LoadContext& ctx);
