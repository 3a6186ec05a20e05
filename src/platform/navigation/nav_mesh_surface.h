// Walkable geometry authored as boxes, baked into navigation data when its object is created and
// added to the navigation while it is enabled. Metres and degrees; boxes in their object's local
// space (position, rotation and scale apply). Components owned by their objects; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/navigation/nav_build_settings.h"
#include "platform/navigation/nav_data.h"
#include "platform/navigation/nav_handles.h"

namespace pf::nav {

class NavigationSystem;

// One solid box: its top is floor where wide enough, its sides are walls ("center", "size").
struct NavBox {
    using pf_record = void;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

// A box on any object under a NavMeshSurface that the surface bakes with its own boxes.
class NavWalkable : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

// Triangles (world metres, faces outwards) of a box placed by a local-to-world matrix; a box of
// zero height gives its top only. Exposed for tests and tools.
void append_box_triangles(const glm::mat4& local_to_world, const NavBox& box,
                          std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices);

class NavMeshSurface : public Behaviour {
public:
    // Authored: "boxes" (local to this object) and the bake settings "agentRadius",
    // "agentHeight", "agentMaxClimb", "agentMaxSlope", "cellSize", "cellHeight". The tile size
    // follows the running navigation system.
    std::vector<NavBox> boxes;
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float agent_max_climb = 0.4f;
    float agent_max_slope = 45.0f;
    float cell_size = 0.2f;
    float cell_height = 0.1f;

    ~NavMeshSurface() override;

    // Bakes again from the current boxes and, while enabled, swaps the new data in. Nothing to
    // bake or a failed bake leaves no data (with a message naming the object).
    void build_nav_mesh();

    const NavData& data() const { return data_; }
    NavDataHandle handle() const { return handle_; }
    // The geometry as it would be baked now (world metres).
    void collect_geometry(std::vector<glm::vec3>& vertices,
                          std::vector<std::uint32_t>& indices) const;
    NavBuildSettings build_settings() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationSystem;
    void join(NavigationSystem& system);
    void leave();  // the system goes away first
    bool bake_now();

    NavigationSystem* system_ = nullptr;
    NavData data_;
    NavDataHandle handle_;
    bool baked_ = false;
};

}  // namespace pf::nav
