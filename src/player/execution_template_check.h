// What an execution template must hold for the runner to stage it, as the content checks see
// it: the runner's double (an ExecutionPlayer), the paired camera and the victims' doubles (one
// ExecutionEnemy per executed enemy). Used by --validate only; main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/content/load_context.h"
#include "platform/content/scene_loader.h"

struct ExecutionTemplateParts {
    bool hasPlayer = false;  // an ExecutionPlayer somewhere in the template
    bool hasCamera = false;  // a camera somewhere in the template
    int victims = 0;         // ExecutionEnemy doubles
};

// Builds a scratch copy of `t` and counts its parts; empty when the template does not build
// (its own file reports why).
std::optional<ExecutionTemplateParts> ReadExecutionTemplate(const pf::Template& t);

// Reports at `json_path` of `ctx` every part the template `ref` lacks; `who` says what names
// it ("the enemy \"Level/Enemy A\""). Parts when the template builds, else empty.
std::optional<ExecutionTemplateParts> CheckExecutionTemplate(const pf::TemplateRef& ref,
                                                             const std::string& who,
                                                             const std::string& json_path,
                                                             pf::LoadContext& ctx);
