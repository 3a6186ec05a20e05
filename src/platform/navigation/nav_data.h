// Baked navigation data: immutable tiles in world metres; copies share one buffer; any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/navigation/nav_build_settings.h"

namespace pf::nav {

// One baked tile of the world's tile grid: column x (along +x) and row z (along +z).
struct NavTileData {
    int x = 0;
    int z = 0;
    int polygon_count = 0;
    glm::vec3 bounds_min{0.0f};  // of its walkable polygons (m)
    glm::vec3 bounds_max{0.0f};
    std::vector<unsigned char> bytes;  // Detour tile data as produced by the baker
};

namespace detail {
struct NavDataFactory;
}

// What bake() produces and NavWorld::add_data() consumes. Only the baker fills it, so a NavWorld
// never sees tile bytes it did not make. A default-constructed NavData is empty.
class NavData {
public:
    NavData() = default;

    bool empty() const { return !content_ || content_->tiles.empty(); }
    std::size_t tile_count() const { return content_ ? content_->tiles.size() : 0; }
    int polygon_count() const;
    float tile_size() const { return content_ ? content_->settings.tile_size : 0.0f; }
    const NavBuildSettings& settings() const;
    // Bounds of the walkable surface (world metres); zero when empty.
    glm::vec3 bounds_min() const { return content_ ? content_->bounds_min : glm::vec3(0.0f); }
    glm::vec3 bounds_max() const { return content_ ? content_->bounds_max : glm::vec3(0.0f); }
    const std::vector<NavTileData>& tiles() const;

private:
    friend struct detail::NavDataFactory;
    struct Content {
        NavBuildSettings settings;
        glm::vec3 bounds_min{0.0f};
        glm::vec3 bounds_max{0.0f};
        std::vector<NavTileData> tiles;
    };
    std::shared_ptr<const Content> content_;
};

}  // namespace pf::nav
