/*
 * Expands each particle into four corners and six indices, appended so that several effects can
 * share one buffer.
 */
#include "platform/render/particle_geometry.h"

#include "platform/render/particle_effect.h"

namespace pf::render {

void append_particle_geometry(const ParticleEffect& effect, const glm::vec3& right,
                              const glm::vec3& up, FacingGeometry& out) {
    const auto& ps = effect.particles();
    for (const Particle& p : ps) {
        const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        // Taken before the insert, so indices count from this quad's first corner: with 4 vertices
        // already there, the triangles are 4, 5, 6 and 6, 7, 4.
        std::uint32_t b = std::uint32_t(out.vertices.size());
        out.vertices.insert(out.vertices.end(), {p.position - r - u, p.position - r + u,
                                                 p.position + r + u, p.position + r - u});
        out.colors.insert(out.colors.end(), 4, p.color);
        out.uv.insert(out.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
}

}  // namespace pf::render
