// Meshes as content: data/meshes/<name>.json, written by our model generators:
//   {"vertices": [[x, y, z], ...], "colors": [[r, g, b, a], ...], "triangles": [0, 1, 2, ...]}
// Metres in the model's own frame; colours 0..1 (optional, one per vertex); triangles wound
// clockwise seen from outside. Normals are computed at load.
#include <cmath>
#include <memory>

#include "platform/content/asset_cache.h"
#include "platform/content/type_registry.h"
#include "platform/render/mesh.h"

namespace pf {
namespace {

// Appends one vec4 for each inner array of exactly n numbers, n being at most 4. Components beyond
// n stay 1, so [2, 3, 4] read with n = 3 becomes (2, 3, 4, 1). Reading stops at the first bad
// element and leaves the earlier ones in out.
bool read_vectors(const nlohmann::json& v, int n, std::vector<glm::vec4>& out, LoadContext& ctx) {
    if (!v.is_array()) {
        ctx.error("expected an array of " + std::to_string(n) + "-number arrays");
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& e = v[i];
        PathScope s(ctx, std::to_string(i));
        if (!e.is_array() || int(e.size()) != n) {
            ctx.error("expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        glm::vec4 p(1);
        for (int k = 0; k < n; ++k) {
            // The type is tested first because get<double>() throws on a value that is not a
            // number.
            if (!e[size_t(k)].is_number() || !std::isfinite(e[size_t(k)].get<double>())) {
                PathScope c(ctx, std::to_string(k));
                ctx.error("expected a finite number");
                return false;
            }
            p[k] = e[size_t(k)].get<float>();
        }
        out.push_back(p);
    }
    return true;
}

// Works in three stages: read the arrays in whatever order the keys come, check them against each
// other, then build the mesh. Each stage after the first runs only while the context holds no
// error.
std::shared_ptr<const void> load_mesh(const std::string& name, LoadContext& ref) {
    LoadContext ctx(json_asset_path(name));
    auto json = load_json_asset(name, ref, ctx);
    if (!json) {
        ref.merge(ctx);
        return nullptr;
    }
    auto mesh = std::make_shared<render::Mesh>();
    mesh->name = name;
    std::vector<glm::vec4> vertices, colors;
    std::vector<std::uint32_t> triangles;
    if (!json->is_object()) {
        ctx.error_at("", "expected a mesh object with \"vertices\" and \"triangles\"");
    } else {
        for (auto& [key, v] : json->items()) {
            PathScope s(ctx, key);
            // The returned flag can be ignored, as a failure is already noted in the context and
            // stops the later stages.
            if (key == "vertices") {
                read_vectors(v, 3, vertices, ctx);
            } else if (key == "colors") {
                read_vectors(v, 4, colors, ctx);
            } else if (key == "triangles") {
                if (!v.is_array()) {
                    ctx.error("expected an array of vertex indices");
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    // Turns away negative numbers and fractions: -1 and 2.0 both fail.
                    if (!v[i].is_number_unsigned()) {
                        PathScope e(ctx, std::to_string(i));
                        ctx.error("expected a vertex index (a whole number from 0)");
                        // Leaves only the index loop; the remaining keys are still read.
                        break;
                    }
                    triangles.push_back(v[i].get<std::uint32_t>());
                }
            } else if (key != "$type") {
                ctx.error("unknown mesh key \"" + key + "\"");
            }
        }
        // An array cut short by an error would have a misleading length, so the counts are
        // compared only after a faultless read.
        if (ctx.ok()) {
            if (vertices.empty()) ctx.error_at("/vertices", "expected at least one vertex");
            if (!colors.empty() && colors.size() != vertices.size())
                ctx.error_at("/colors", "expected one colour per vertex (" +
                                            std::to_string(vertices.size()) + "), found " +
                                            std::to_string(colors.size()));
            // Three indices make a triangle: 6 are two triangles, 7 are refused.
            if (triangles.empty() || triangles.size() % 3 != 0)
                ctx.error_at("/triangles",
                             "expected a non-empty multiple of three indices, found " +
                                 std::to_string(triangles.size()));
            // An index past the end would make the mesh refer to a vertex that does not exist.
            // With 8 vertices, 7 passes and 8 fails; only the first offender is reported.
            for (size_t i = 0; i < triangles.size(); ++i)
                if (triangles[i] >= vertices.size()) {
                    ctx.error_at("/triangles/" + std::to_string(i),
                                 "expected an index below the vertex count (" +
                                     std::to_string(vertices.size()) + ")");
                    break;
                }
        }
    }
    if (ctx.ok()) {
        std::vector<glm::vec3> positions;
        positions.reserve(vertices.size());
        for (const glm::vec4& p : vertices) positions.emplace_back(p);
        // Up to 65535 vertices the highest index is 65534, which fits 16 bits; from 65536 vertices
        // on, 32-bit indices are used. The size must be read before the positions are moved away
        // below.
        mesh->set_index_format(positions.size() > 65535 ? render::IndexFormat::UInt32
                                                        : render::IndexFormat::UInt16);
        mesh->set_vertices(std::move(positions));
        if (!colors.empty()) mesh->set_colors(std::move(colors));
        mesh->set_triangles(std::move(triangles));
        // Normals and bounds are derived from the geometry, so they come after the vertices and
        // triangles are set.
        mesh->recalculate_normals();
        mesh->recalculate_bounds();
    }
    ref.merge(ctx);
    return ctx.ok() ? mesh : nullptr;
}

// Runs during static initialisation and ties load_mesh to the Mesh type.
const bool registered = [] {
    register_asset_loader(typeid(render::Mesh), load_mesh);
    return true;
}();

}  // namespace

// Referenced from graphics_system.cpp so the loader is always linked.
bool mesh_assets_registered() {
    return registered;
}

}  // namespace pf
