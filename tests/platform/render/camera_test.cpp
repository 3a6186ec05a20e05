#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"

using namespace pf::render;

namespace {

Camera portrait_camera() {
    Camera c;
    c.position = {1, 2, -10};
    c.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                 glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    c.field_of_view = 60;
    c.pixel_rect = {0, 0, 540, 960};
    return c;
}

void expect_near(glm::vec3 a, glm::vec3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Camera, LooksDownPlusZWithOriginBottomLeft) {
    Camera c;
    c.pixel_rect = {0, 0, 540, 960};
    // Straight ahead is the centre; +x is to the right, +y up, the z is the distance ahead.
    expect_near(c.world_to_screen({0, 0, 10}), {270, 480, 10}, 1e-3f);
    glm::vec3 right = c.world_to_screen({1, 0, 10});
    glm::vec3 up = c.world_to_screen({0, 1, 10});
    EXPECT_GT(right.x, 270);
    EXPECT_NEAR(right.y, 480, 1e-3f);
    EXPECT_GT(up.y, 480);
    // The top edge of the view is half the vertical field of view up.
    glm::vec3 top = c.world_to_screen({0, std::tan(glm::radians(30.0f)) * 10, 10});
    EXPECT_NEAR(top.y, 960, 1e-2f);
    // A positive turn about +y turns the view towards +x.
    c.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    expect_near(c.world_to_screen({10, 0, 0}), {270, 480, 10}, 1e-2f);
    // A positive pitch about +x looks down.
    c.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    expect_near(c.world_to_screen({0, -10, 0}), {270, 480, 10}, 1e-2f);
}

TEST(Camera, ScreenAndWorldRoundTrip) {
    struct Case {
        glm::vec3 screen;
        bool ortho;
    };
    const Case cases[] = {
        {{270, 480, 5}, false},      {{0, 0, 1}, false},    {{540, 960, 100}, false},
        {{13.5f, 900, 0.5f}, false}, {{400, 20, 30}, true}, {{270, 480, 2}, true},
    };
    for (const auto& k : cases) {
        Camera c = portrait_camera();
        c.orthographic = k.ortho;
        SCOPED_TRACE(testing::Message() << k.screen.x << "," << k.screen.y << "," << k.screen.z
                                        << (k.ortho ? " ortho" : " perspective"));
        glm::vec3 world = c.screen_to_world_point(k.screen);
        expect_near(c.world_to_screen(world), k.screen, 2e-3f * std::max(1.0f, k.screen.z));
        // The ray through the same pixel passes through that world point.
        Ray r = c.screen_point_to_ray(glm::vec2(k.screen));
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        glm::vec3 to = world - r.origin;
        float along = glm::dot(to, r.direction);
        expect_near(r.point(along), world, 2e-3f * std::max(1.0f, k.screen.z));
        // The ray starts on the near plane.
        EXPECT_NEAR(c.world_to_screen(r.origin).z, c.near_clip, 1e-3f);
    }
}

TEST(Camera, ScaledProjectionZoomsAndResets) {
    Camera c;
    c.pixel_rect = {0, 0, 540, 960};
    glm::vec3 p{1, 1, 10};
    glm::vec3 before = c.world_to_screen(p);
    c.set_projection(scaled_projection(c.derived_projection(), 2));
    glm::vec3 after = c.world_to_screen(p);
    EXPECT_NEAR(after.x - 270, (before.x - 270) * 2, 1e-2f);
    EXPECT_NEAR(after.y - 480, (before.y - 480) * 2, 1e-2f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    // A replaced projection survives a change of field of view until reset.
    c.field_of_view = 30;
    EXPECT_NEAR(c.world_to_screen(p).x, after.x, 1e-3f);
    c.reset_projection();
    EXPECT_FALSE(c.has_custom_projection());
    EXPECT_GT(c.world_to_screen(p).x, before.x);  // narrower view: further from the centre
}

TEST(Camera, PointsBehindHaveNegativeDistance) {
    Camera c;
    EXPECT_LT(c.world_to_screen({0, 0, -3}).z, 0);
}
