// Movement settings of one navigation agent: metres, seconds, degrees; a plain value.
#pragma once

namespace pf::nav {

struct AgentParams {
    float radius = 0.5f;  // clamped to the world's max_agent_radius
    float height = 2.0f;
    float speed = 3.5f;              // top speed (m/s)
    float acceleration = 8.0f;       // (m/s²)
    float angular_speed = 120.0f;    // how fast the facing turns towards the motion (degrees/s)
    float stopping_distance = 0.0f;  // stops this far (along the path) before the destination (m)
};

}  // namespace pf::nav
