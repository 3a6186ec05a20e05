/*
 * Turns authored boxes into a triangle soup in world metres, bakes that into navigation data and
 * hands the data to the navigation system while the surface takes part in it. Geometry flows from
 * collect_geometry() through bake_now() into data_, which outlives disabling, so enabling again
 * adds the same data without another bake. join() and leave() set and clear system_ and handle_,
 * and the other methods test system_ to learn whether there is anything to detach or swap. Baking
 * comes before adding, since empty data_ is not offered to the system.
 */
#include "platform/navigation/nav_mesh_surface.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/navigation_system.h"

namespace pf::nav {
namespace {

const RecordRegistrar<NavBox> box_type("NavBox", [](TypeBuilder<NavBox>& t) {
    t.field("center", &NavBox::center).field("size", &NavBox::size);
});

const ComponentRegistrar<NavWalkable> walkable_type("NavWalkable", [](TypeBuilder<NavWalkable>& t) {
    t.field("center", &NavWalkable::center).field("size", &NavWalkable::size);
});

const ComponentRegistrar<NavMeshSurface> surface_type(
    "NavMeshSurface", [](TypeBuilder<NavMeshSurface>& t) {
        t.field("boxes", &NavMeshSurface::boxes)
            .field("agentRadius", &NavMeshSurface::agent_radius)
            .field("agentHeight", &NavMeshSurface::agent_height)
            .field("agentMaxClimb", &NavMeshSurface::agent_max_climb)
            .field("agentMaxSlope", &NavMeshSurface::agent_max_slope)
            .field("cellSize", &NavMeshSurface::cell_size)
            .field("cellHeight", &NavMeshSurface::cell_height)
            .operation("BuildNavMesh", &NavMeshSurface::build_nav_mesh);
    });

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 apply(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

std::string object_path(const Object& o) {
    return o.transform().path();
}

}  // namespace

// A box with a non-finite centre or size adds nothing, and a negative size counts by its
// magnitude. Each face gets four vertices of its own, so a solid box appends 24 vertices and 36
// indices, a flat one 4 and 6.
void append_box_triangles(const glm::mat4& local_to_world, const NavBox& box,
                          std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices) {
    if (!finite(box.center) || !finite(box.size)) return;
    const glm::vec3 half = glm::abs(box.size) * 0.5f;
    const glm::vec3 lo = box.center - half, hi = box.center + half;
    // Bits 0, 1 and 2 of the index pick the high side in x, y and z: corner 6 is low x, high y,
    // high z.
    auto corner = [&](int i) {
        return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    };
    // Each face as four corners around its edge, with the outward direction in local space.
    struct Face {
        int c[4];
        glm::vec3 out;
    };
    // The top face has to stay first, because a flat box leaves the loop after one face.
    static const Face kFaces[6] = {
        {{2, 3, 7, 6}, {0, 1, 0}}, {{0, 1, 5, 4}, {0, -1, 0}}, {{0, 1, 3, 2}, {0, 0, -1}},
        {{4, 5, 7, 6}, {0, 0, 1}}, {{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},
    };
    const bool flat = half.y == 0.0f;
    const glm::vec3 centre_world = apply(local_to_world, box.center);
    for (const Face& f : kFaces) {
        glm::vec3 q[4];
        for (int i = 0; i < 4; ++i) q[i] = apply(local_to_world, corner(f.c[i]));
        // Outward in the world, from the centre towards a point past the face (handles mirrored
        // and non-uniform scales alike).
        const glm::vec3 out = apply(local_to_world, box.center + f.out) - centre_world;
        // The corner order alone does not fix the winding. For the top of an unmirrored unit box
        // the edges (1,0,0) and (1,0,1) cross to (0,-1,0), against the outward direction, so the
        // second index order is used and the triangles face up.
        const glm::vec3 n = glm::cross(q[1] - q[0], q[2] - q[0]);
        // Indices count from what the vectors already hold, which lets several boxes share them.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec3& v : q) vertices.push_back(v);
        if (glm::dot(n, out) >= 0.0f)
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        if (flat) break;  // a sheet: its top is all there is
    }
}

NavMeshSurface::~NavMeshSurface() {
    if (system_) system_->detach(this);
}

NavBuildSettings NavMeshSurface::build_settings() const {
    NavBuildSettings s;
    s.agent_radius = agent_radius;
    s.agent_height = agent_height;
    s.agent_max_climb = agent_max_climb;
    s.agent_max_slope = agent_max_slope;
    s.cell_size = cell_size;
    s.cell_height = cell_height;
    // Before joining, as in Awake(), the current system supplies the tile size. It has to match,
    // since NavWorld::add_data() refuses data baked on a different tile grid.
    const NavigationSystem* sys = system_ ? system_ : NavigationSystem::current();
    if (sys) s.tile_size = sys->nav_world().settings().tile_size;
    return s;
}

// Positions are taken at the moment of the call, so moving the object later leaves data_ where it
// was baked until build_nav_mesh() runs.
void NavMeshSurface::collect_geometry(std::vector<glm::vec3>& vertices,
                                      std::vector<std::uint32_t>& indices) const {
    const glm::mat4 m = transform().local_to_world();
    for (const NavBox& b : boxes) append_box_triangles(m, b, vertices, indices);
    for (NavWalkable* w : object().get_components_in_children<NavWalkable>())
        append_box_triangles(w->transform().local_to_world(), NavBox{w->center, w->size}, vertices,
                             indices);
}

bool NavMeshSurface::bake_now() {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    collect_geometry(vertices, indices);
    // Set before the outcome is known: a bake that fails is not tried again by Awake() or join(),
    // only by build_nav_mesh().
    baked_ = true;
    data_ = NavData();
    if (indices.empty()) {
        log_warning("navigation surface \"" + object_path(object()) +
                    "\": nothing to bake (no boxes and no NavWalkable below it)");
        return false;
    }
    BakeResult r = bake(vertices, indices, build_settings());
    if (!r.ok()) {
        log_error("navigation surface \"" + object_path(object()) + "\": " + r.error);
        return false;
    }
    data_ = std::move(r.data);
    return true;
}

void NavMeshSurface::build_nav_mesh() {
    bake_now();
    if (system_) {
        // The old tiles go first, otherwise old and new would lie in the mesh together. Clearing
        // the handle matters when the new bake came out empty.
        if (handle_.valid()) system_->remove_data(handle_);
        handle_ = {};
        if (!data_.empty()) handle_ = system_->add_data(data_);
    }
}

void NavMeshSurface::Awake() {
    if (!baked_) bake_now();
}

void NavMeshSurface::OnEnable() {
    if (NavigationSystem* s = NavigationSystem::current()) s->attach(this);
}

void NavMeshSurface::OnDisable() {
    if (system_) system_->detach(this);
}

void NavMeshSurface::OnDestroy() {
    if (system_) system_->detach(this);
}

void NavMeshSurface::join(NavigationSystem& system) {
    // Set before baking so that build_settings() reads the tile size of this system.
    system_ = &system;
    if (!baked_) bake_now();
    // Empty data leaves the surface joined with no handle; bake_now() has already logged why.
    if (!data_.empty()) {
        std::string error;
        handle_ = system.add_data(data_, &error);
        if (!handle_.valid())
            log_error("navigation surface \"" + object_path(object()) + "\": " + error);
    }
}

// data_ and baked_ stay as they are, ready for the next join().
void NavMeshSurface::leave() {
    if (system_ && handle_.valid()) system_->remove_data(handle_);
    system_ = nullptr;
    handle_ = {};
}

}  // namespace pf::nav
