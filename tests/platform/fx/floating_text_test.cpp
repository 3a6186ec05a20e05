/*
 * Shows floating labels in a headless 800 x 600 world and checks where they appear, how they rise
 * and fade, and when they vanish. The fixture supplies a main camera and a service with one style;
 * the tests project the same world points through a camera and compare the result with the label's
 * screen position. One test builds a second service from a JSON template to check that labels join
 * the canvas they were authored under.
 */
#include <gtest/gtest.h>

#include "fx_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/fx/floating_text_service.h"
#include "platform/graphics/camera_component.h"
#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pf::fx {
namespace {

class FloatingTextTest : public testing::FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        Object* cam_obj = world().create_object("Camera");
        // The tests that set no target camera depend on this one for projecting their labels.
        cam_obj->set_tag("MainCamera");
        cam = cam_obj->add_component<Camera>();
        Object* o = world().create_object("Floating Text");
        service = o->add_component<FloatingTextService>();
        FloatingTextStyle headshot;
        headshot.name = "headshot";
        headshot.color = {1, 0.2f, 0.2f, 1};
        headshot.riseSpeed = 1;
        headshot.lifetime = 1;
        // The fade takes up the end of the lifetime: a label is opaque for the first 0.5 s, then
        // drops to nothing at 1 s.
        headshot.fadeDuration = 0.5f;
        service->styles = {headshot};
    }
    glm::vec2 pixels(Object* label) {
        return label->get_component<ui::RectTransform>()->screen_position();
    }
    float alpha(Object* label) { return label->get_component<ui::Text>()->color.a; }
    Camera* cam = nullptr;
    FloatingTextService* service = nullptr;
};

TEST_F(FloatingTextTest, RisesFadesAndGoesAfterItsLifetimeAtTheScreenPointOfItsPosition) {
    EXPECT_EQ(FloatingTextService::instance(), service);
    // Made outside any interface, the labels get a canvas of their own.
    ASSERT_NE(service->container(), nullptr);
    EXPECT_NE(service->container()->get_component_in_parent<ui::Canvas>(), nullptr);

    const glm::vec3 at(0.5f, 0.3f, 5);
    // Style 0 is the index of "headshot". The last argument is the axis of the rise, here straight
    // up.
    Object* label = service->show("HEADSHOT", 0, at, {1, 0, 0}, {0, 1, 0});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_component<ui::Text>()->text, "HEADSHOT");
    const glm::vec2 start = glm::vec2(cam->world_to_screen_point(at));
    EXPECT_NEAR(pixels(label).x, start.x, 0.5f);
    EXPECT_NEAR(pixels(label).y, start.y, 0.5f);
    EXPECT_GT(start.x, 400);  // right of the centre of an 800 x 600 screen
    EXPECT_FLOAT_EQ(alpha(label), 1);

    engine->run_seconds(0.25f);  // opaque while rising
    EXPECT_FLOAT_EQ(alpha(label), 1);
    engine->run_seconds(0.5f);  // 0.75 s: half faded, risen 0.75 m
    const glm::vec2 risen = glm::vec2(cam->world_to_screen_point(at + glm::vec3(0, 0.75f, 0)));
    EXPECT_NEAR(pixels(label).y, risen.y, 3);
    EXPECT_NEAR(pixels(label).x, risen.x, 0.5f);
    EXPECT_GT(pixels(label).y, start.y + 50);
    // With 0.25 s of the 1 s lifetime left and a fade of 0.5 s, alpha is 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(alpha(label), 0.5f, 0.05f);
    EXPECT_EQ(service->label_count(), 1);

    // The raw label pointer dangles once the service removes the object, so a Ref watches it. The
    // runs add up to 1.05 s, just past the lifetime.
    Ref<Object> gone(label);
    engine->run_seconds(0.3f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(service->label_count(), 0);
}

TEST_F(FloatingTextTest, FollowsTheTargetCameraHidesBehindItAndCanBeHidden) {
    Object* side = world().create_object("Side Camera");
    side->transform().set_position({10, 0, 5});
    // From (10, 0, 5) this camera has the point (0, 0, 5) straight ahead, so the label must land
    // at the screen centre, (400, 300). The point (20, 0, 5) used further down lies behind it.
    side->transform().set_rotation(angle_axis(-90, {0, 1, 0}));  // looking along -x
    Camera* side_cam = side->add_component<Camera>();
    service->set_target_camera(side_cam);
    // The rise follows the given up axis (here the world's, normalised).
    Object* label = service->show("x", "headshot", {0, 0, 5}, {0, 0, -1}, {0, 3, 0});
    const glm::vec2 centre = pixels(label);
    EXPECT_NEAR(centre.x, 400, 0.5f);
    EXPECT_NEAR(centre.y, 300, 0.5f);

    // A point behind the camera shows nothing.
    Object* behind = service->show("y", 0, {20, 0, 5});
    // Only the Text component is switched off here, so other labels are unaffected.
    EXPECT_FALSE(behind->get_component<ui::Text>()->enabled());
    EXPECT_TRUE(label->get_component<ui::Text>()->enabled());

    service->set_visible(false);
    // Hiding the service works through the object hierarchy instead of the Text component, so it
    // covers the label whatever its own state.
    EXPECT_FALSE(label->active_in_hierarchy());
    service->set_visible(true);
    EXPECT_TRUE(label->active_in_hierarchy());

    // An unknown style falls back to the first, with a warning.
    LogCapture cap;
    Object* odd = service->show("z", 7, {0, 0, 5});
    EXPECT_TRUE(cap.contains("no style 7"));
    EXPECT_EQ(odd->get_component<ui::Text>()->color, service->styles[0].color);
}

TEST_F(FloatingTextTest, UnderAnAuthoredCanvasTheLabelsStayInsideIt) {
    // The path is stored with its .json ending but loaded without it.
    files["templates/hud.json"] =
        R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
        "children": [{"name": "Texts", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "FloatingTextService", "styles": [{"name": "hit", "fontSize": 20, "color": "#FFCC00", "lifetime": 2}]}]}]})";
    LoadContext ctx("t");
    Object* hud = instantiate(world(), *load_template("templates/hud", ctx));
    ASSERT_TRUE(ctx.ok());
    auto* s = hud->find("Texts")->get_component<FloatingTextService>();
    ASSERT_NE(s, nullptr);
    // The fixture's service still exists, yet the one created last is now the instance.
    EXPECT_EQ(FloatingTextService::instance(), s);
    Object* label = s->show("+1", 0, {0, 0, 5});
    EXPECT_EQ(label->get_component_in_parent<ui::Canvas>()->object().name(), "Canvas");
    EXPECT_EQ(label->get_component<ui::Text>()->font_size, 20);
    // The main camera stands at the origin facing +z, so a point on the z axis falls at half the
    // screen width.
    EXPECT_NEAR(pixels(label).x, 400, 0.5f);
    // The fixture's style would have ended after 1 s, so a label still present shows that the
    // lifetime came from the template.
    engine->run_seconds(1.5f);  // its style lives 2 s
    EXPECT_EQ(s->label_count(), 1);
}

}  // namespace
}  // namespace pf::fx
