// An effect's live particles for one camera: a quad per particle facing the camera (world
// metres, its size and colour, uv over the quad), two triangles each. Renderer-independent;
// main thread.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/facing_geometry.h"

namespace pf::render {

class ParticleEffect;

// Appends the quads of `effect` to `out`; `right` and `up` are the camera's unit axes.
void append_particle_geometry(const ParticleEffect& effect, const glm::vec3& right,
                              const glm::vec3& up, FacingGeometry& out);

}  // namespace pf::render
