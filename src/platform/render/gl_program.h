// Compiling and linking GLSL programs on the current GL context, with readable errors. Main
// thread, context current.
#pragma once

#include <set>
#include <string>

#include "platform/render/shader_source.h"

namespace pf::render {

// The dialect the current context speaks: GLSL 3.30 on desktop GL, GLSL ES 3.00 on GLES.
ShaderDialect current_dialect();

// A linked program id, or 0 with `error` naming the shader, the stage, the dialect and the
// compiler's log.
unsigned build_program(const ShaderSource& source, ShaderDialect dialect,
                       const std::set<std::string>& keywords, std::string* error);

}  // namespace pf::render
