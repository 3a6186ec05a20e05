/*
 * Runs a particle effect that covers another object's mesh, and checks that it follows, stops and
 * cleans up. The effect starts playing without a target and emits nothing until one is set.
 * Stopping is separate from ending: is_playing turns false at once, while is_alive stays true
 * until the last particles are gone, so the tests keep running the engine after a stop.
 */
#include <gtest/gtest.h>

#include "fx_fixture.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/fx/mesh_effect.h"
#include "platform/graphics/mesh_filter.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"

namespace pf::fx {
namespace {

class MeshEffectTest : public testing::FxTest {
protected:
    Object* make_body() {
        Object* body = world().create_object("Body");
        Object* mesh = world().create_object("Mesh", body);
        // The scale makes the box twice as high, so its half extents are 0.5, 1 and 0.5, the
        // limits the tests check against.
        mesh->transform().set_local_scale({1, 2, 1});
        mesh->add_component<MeshFilter>()->primitive = "box";
        mesh->add_component<MeshRenderer>();
        return body;
    }
    int particles(MeshEffect* fx) {
        int n = 0;
        for (auto& e : fx->emitters()) n += e->particle_count();
        return n;
    }
    MeshEffect* make_effect(Object* target) {
        Object* o = world().create_object("Flames");
        auto* fx = o->add_component<MeshEffect>();  // plays on awake, waiting for a body
        engine->step();
        EXPECT_EQ(particles(fx), 0);
        EXPECT_TRUE(fx->is_playing());
        fx->set_target(target);
        return fx;
    }
};

TEST_F(MeshEffectTest, FlamesCoverTheFollowedBodyAsItMovesAndStop) {
    Object* body = make_body();
    MeshEffect* fx = make_effect(body);
    engine->run_seconds(0.5f);
    // Half a second yields about 30, so the limit of 10 tolerates a slow start.
    EXPECT_GT(particles(fx), 10);  // about 60 per second
    for (int step = 0; step < 3; ++step) {
        // The body jumps 4 m each time, far more than its width, so points left from the previous
        // position would fail the checks.
        const glm::vec3 at(float(step) * 4, 0, 2);
        body->transform().set_position(at);
        engine->step();
        ASSERT_EQ(fx->last_points().size(), fx->emitters().size());
        for (glm::vec3 p : fx->last_points()) {
            // On the 1 x 2 x 1 box around the body.
            EXPECT_LE(std::abs(p.x - at.x), 0.5f + 1e-4f);
            EXPECT_LE(std::abs(p.y - at.y), 1.0f + 1e-4f);
            EXPECT_LE(std::abs(p.z - at.z), 0.5f + 1e-4f);
        }
    }
    // New particles are born where the body now is.
    engine->run_seconds(0.1f);
    bool near_body = false;
    for (auto& e : fx->emitters())
        for (const auto& p : e->effect().particles())
            if (glm::distance(p.position, body->transform().position()) < 1.5f) near_body = true;
    EXPECT_TRUE(near_body);

    fx->stop();
    EXPECT_FALSE(fx->is_playing());
    EXPECT_TRUE(fx->is_alive());  // the last flames burn out
    engine->run_seconds(1);
    EXPECT_EQ(particles(fx), 0);
    EXPECT_FALSE(fx->is_alive());
}

TEST_F(MeshEffectTest, EndsWithItsTargetOrDurationAndCanRemoveItself) {
    Object* body = make_body();
    MeshEffect* fx = make_effect(body);
    fx->destroyWhenDone = true;
    // The effect deletes its own object, after which fx dangles, so a Ref is used for the final
    // check.
    Ref<Object> effect_obj(&fx->object());
    engine->run_seconds(0.2f);
    world().destroy(body);  // the burning body goes
    // The body disappears at the end of the first step, so the second gives the effect a frame in
    // which its target is missing.
    engine->step();
    engine->step();
    // Reading fx is still valid here because the object is kept until its remaining flames have
    // burnt out.
    EXPECT_FALSE(fx->is_playing());
    engine->run_seconds(1);
    EXPECT_FALSE(effect_obj);

    // A timed effect on an object without a mesh burns at its position, then stops.
    Object* post = world().create_object("Post");
    post->transform().set_position({3, 1, 0});
    MeshEffect* timed = make_effect(post);
    timed->duration = 0.5f;
    engine->step();
    ASSERT_FALSE(timed->last_points().empty());
    // Without a mesh to sample, the emission point is exactly the target's position.
    EXPECT_EQ(timed->last_points()[0], glm::vec3(3, 1, 0));
    engine->run_seconds(0.6f);
    EXPECT_FALSE(timed->is_playing());
}

}  // namespace
}  // namespace pf::fx
