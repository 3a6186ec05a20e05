// A polyline drawn as a flat ribbon turned towards the camera: points in world metres (or in
// the owner's space with a world matrix), a width in metres and a colour. Plain data; main thread.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace pf::render {

class Material;

class LineRenderer {
public:
    bool enabled = true;
    float width = 0.1f;
    glm::vec4 color{1};
    std::uint32_t layer = 0;
    bool use_world_space = true;  // false: points are local to `world`
    glm::mat4 world{1};
    const Material* material = nullptr;  // null: unlit, blended when the colour is translucent

    // Grows with copies of the last point (or the origin), or drops the tail.
    void set_position_count(int count);
    int position_count() const { return int(points_.size()); }
    // Out-of-range indices are ignored.
    void set_position(int index, const glm::vec3& p);
    glm::vec3 get_position(int index) const;
    void set_positions(std::vector<glm::vec3> points) { points_ = std::move(points); }
    const std::vector<glm::vec3>& positions() const { return points_; }

    // Two triangles per segment, facing `eye`, in world space: 4 corners per segment appended.
    void build_ribbon(const glm::vec3& eye, std::vector<glm::vec3>& corners) const;

private:
    std::vector<glm::vec3> points_;
};

}  // namespace pf::render
