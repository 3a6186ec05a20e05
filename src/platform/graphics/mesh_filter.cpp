/*
 * Turns an authored primitive name into a mesh. Each name is generated on first request and then
 * handed to everyone who asks, so a MeshFilter normally points at geometry it shares with others.
 */
#include "platform/graphics/mesh_filter.h"

#include <map>

#include "platform/content/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/primitives.h"

namespace pf {

// A change to the returned mesh shows on every object using it. "box" and "cube" have the same
// shape but separate cache entries. An unknown name gives null and is not cached.
std::shared_ptr<render::Mesh> shared_primitive(const std::string& name) {
    static std::map<std::string, std::shared_ptr<render::Mesh>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<render::Mesh> m;
    if (name == "box" || name == "cube") m = std::make_shared<render::Mesh>(render::make_box());
    else if (name == "sphere") m = std::make_shared<render::Mesh>(render::make_sphere());
    else if (name == "capsule") m = std::make_shared<render::Mesh>(render::make_capsule());
    else if (name == "cylinder") m = std::make_shared<render::Mesh>(render::make_cylinder());
    else if (name == "plane") m = std::make_shared<render::Mesh>(render::make_plane());
    else if (name == "quad") m = std::make_shared<render::Mesh>(render::make_quad());
    else {
        log_warning("unknown primitive mesh \"" + name + "\"");
        return nullptr;
    }
    cache[name] = m;
    return m;
}

render::Mesh* MeshFilter::get() {
    // A mesh set at run time wins over the authored name.
    if (!mesh && !primitive.empty()) mesh = shared_primitive(primitive);
    return mesh.get();
}

namespace {
const ComponentRegistrar<MeshFilter> mesh_filter_type("MeshFilter", [](TypeBuilder<MeshFilter>& t) {
    t.field("mesh", &MeshFilter::primitive);
});
}  // namespace

}  // namespace pf
