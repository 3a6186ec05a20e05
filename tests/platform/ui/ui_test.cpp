/*
 * Exercises the UI system on a canvas built from an in-memory JSON template. Before each fixture
 * test a fixed screen size is set, a UiSystem is attached to the engine and the canvas is
 * instantiated. Pointer events are queued by frame number in a scripted input, so a click takes
 * effect only once the engine has run those frames, while hit tests and draw lists are asked of
 * the UiSystem directly. A component defined here receives the button's binding and counts the
 * calls. The rich text test needs none of this and calls the parser alone.
 */
#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/time/time.h"
#include "platform/content/asset_cache.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace pf::ui {
namespace {

struct Counter : Behaviour {
    int count = 0;
    int last = 0;
    void Add() { ++count; }
    void AddBy(int n) {
        count += n;
        last = n;
    }
};
// Registration happens while namespace-scope objects are initialised, before a test can load the
// template. The strings are the names the JSON uses, so renaming one means changing the template
// too.
const ComponentRegistrar<Counter> counter_type("UiCounter", [](TypeBuilder<Counter>& t) {
    t.operation("Add", &Counter::Add).operation("AddBy", &Counter::AddBy);
});

class UiTest : public testing::EngineTest {
protected:
    // The base set-up must come first, because the lines after it use the engine and the world. If
    // the final assertion fails, gtest skips the test body but still runs TearDown.
    void SetUp() override {
        EngineTest::SetUp();
        Input::set_screen(1080, 1920, 320);  // twice the reference resolution: scale 2
        ui = std::make_unique<UiSystem>(world());
        engine->add_system(ui.get());
        engine->set_input_source(&input);
        // Child order matters: DrawListHasFillAndRichText expects the bar image, the button image
        // and the label in this order. Bar is pinned to the top edge and stretched across the
        // width, while Play leaves its anchors and pivot at their defaults.
        files["templates/canvas.json"] = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
          "children": [
            {"name": "Counter", "components": [{"type": "UiCounter"}]},
            {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                            "pivot": [0.5, 1], "sizeDelta": [0, 100]},
                                           {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}]},
            {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [0, -200]},
                                            {"type": "Image", "color": "#00FF00"},
                                            {"type": "Button", "onClick": [{"target": "Counter", "operation": "AddBy", "argument": 3}]}],
             "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "<b>Play</b>"}]}]}
          ]})";
        LoadContext ctx("test");
        canvas = instantiate(world(), *load_template("templates/canvas", ctx));
        ASSERT_NE(canvas, nullptr);
    }
    // Undoes SetUp in reverse. The engine holds a raw pointer to the UiSystem, so it has to be
    // removed there before the object is destroyed, and both steps must come before the base class
    // shuts down.
    void TearDown() override {
        engine->remove_system(ui.get());
        ui.reset();
        EngineTest::TearDown();
    }
    // Schedules the press for the next frame and the release for the one after, then runs exactly
    // those two. With a frame count of 10, Down falls on 11 and Up on 12, so on return the click
    // has been handled.
    void tap(glm::vec2 p) {
        const int64_t f = Time::frame_count() + 1;
        input.add(f, PointerEvent::Kind::Down, p);
        input.add(f + 1, PointerEvent::Kind::Up, p);
        engine->run_frames(2);
    }
    ScriptedInput input;
    std::unique_ptr<UiSystem> ui;
    Object* canvas = nullptr;
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndCanvasScale) {
    auto* bar = canvas->find("Bar")->get_component<RectTransform>();
    ScreenRect r = bar->screen_rect();
    EXPECT_FLOAT_EQ(r.min.x, 0);
    // The anchors span 0 to 1 in x and sizeDelta adds 0, so the bar is as wide as the screen.
    EXPECT_FLOAT_EQ(r.size.x, 1080);
    EXPECT_FLOAT_EQ(r.size.y, 200);  // 100 units × scale 2
    // Anchor and pivot are both at y = 1, which puts the bar's top edge on the screen's top edge.
    // Screen y therefore grows upwards.
    EXPECT_FLOAT_EQ(r.max().y, 1920);
    auto* play = canvas->find("Play")->get_component<RectTransform>();
    // The offset of -200 units becomes -400 pixels from the screen centre (540, 960), so the
    // button's centre is (540, 560), the point tapped in later tests.
    EXPECT_EQ(play->screen_rect().center(), glm::vec2(540, 960 - 400));
    play->set_screen_position({100, 100});
    EXPECT_EQ(play->screen_position(), glm::vec2(100, 100));
    // Setting a screen position is converted back to units from the anchor: -440 / 2 = -220 and
    // -860 / 2 = -430.
    EXPECT_EQ(play->anchored_position, glm::vec2((100 - 540) / 2.0f, (100 - 960) / 2.0f));
}

TEST_F(UiTest, ClickCallsTheBindingAndHitTestSeesOnlyRaycastTargets) {
    auto* counter = canvas->find("Counter")->get_component<Counter>();
    // The button is 400 x 160 pixels around this point. One click adds the 3 given as the
    // binding's argument, so a count of 3 means one call, not three.
    tap({540, 560});
    EXPECT_EQ(counter->count, 3);
    tap({540, 1200});  // empty space: nothing
    EXPECT_EQ(counter->count, 3);
    EXPECT_TRUE(ui->is_over_control({540, 560}));
    EXPECT_FALSE(ui->is_over_control({540, 1200}));
    // Pressed on the button, released elsewhere: no click.
    const int64_t f = Time::frame_count() + 1;
    input.add(f, PointerEvent::Kind::Down, {540, 560});
    input.add(f + 1, PointerEvent::Kind::Up, {540, 1200});
    engine->run_frames(2);
    EXPECT_EQ(counter->count, 3);
    // A hidden button is neither hit nor clicked.
    canvas->find("Play")->set_active(false);
    tap({540, 560});
    EXPECT_EQ(counter->count, 3);
}

TEST_F(UiTest, DrawListHasFillAndRichText) {
    auto items = ui->draw_list();
    // The canvas and the Counter object contribute no items; only the two images and the text do.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].filled);
    EXPECT_FLOAT_EQ(items[0].fill_amount, 0.25f);
    EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
    // The bold tags are consumed rather than drawn, which leaves a single run.
    ASSERT_EQ(items[2].runs.size(), 1u);
    EXPECT_TRUE(items[2].runs[0].bold);
    EXPECT_EQ(items[2].runs[0].size, 64);  // 32 units at scale 2
}

// A button scaled to nothing (before its appear transition) takes its label with it: neither
// is drawn or hit, and both come back when it grows again, at any scale but zero.
TEST_F(UiTest, AWidgetScaledToNothingHidesItsChildrenToo) {
    Object* play = canvas->find("Play");
    auto* counter = canvas->find("Counter")->get_component<Counter>();
    // A zero in x or y alone is enough to flatten the widget, so each axis is tried as well as all
    // three together.
    for (glm::vec3 scale : {glm::vec3(0), glm::vec3(1, 0, 1), glm::vec3(0, 1, 1)}) {
        play->transform().set_local_scale(scale);
        EXPECT_EQ(ui->draw_list().size(), 1u) << "only the bar";
        EXPECT_FALSE(ui->is_over_control({540, 560}));
        tap({540, 560});
        // The counter is shared by all passes, so a click let through by an earlier scale would
        // show here as well.
        EXPECT_EQ(counter->count, 0);
    }
    play->transform().set_local_scale(glm::vec3(0.5f));
    EXPECT_EQ(ui->draw_list().size(), 3u);
    tap({540, 560});
    EXPECT_EQ(counter->count, 3);
}

TEST_F(UiTest, MissingOrBrokenSpritesAreContentErrors) {
    // Only the eight signature bytes are genuine and the rest is no image data, so the load
    // expected to succeed at the end rests on the signature alone.
    files["sprites/ok.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    files["sprites/fake.png"] = "GIF89a...";
    for (auto [sprite, message] : std::vector<std::pair<std::string, std::string>>{
             {"nope", "missing sprite \"nope\""}, {"fake", "sprite \"fake\" (sprites/fake.png) is not a PNG image"}}) {
        files["templates/img.json"] = R"({"name": "I", "components": [{"type": "Image", "sprite": ")" + sprite + R"("}]})";
        // Every pass rewrites the same template path, so the cache is emptied to keep a result of
        // the previous text from being reused.
        clear_asset_cache();
        LogCapture cap;
        LoadContext ctx("t");
        EXPECT_EQ(instantiate(world(), *load_template("templates/img", ctx)), nullptr);
        EXPECT_TRUE(cap.contains("templates/img.json: /components/0/sprite: " + message)) << sprite;
    }
    files["templates/img.json"] = R"({"name": "I", "components": [{"type": "Image", "sprite": "ok"}]})";
    clear_asset_cache();
    LoadContext ctx("t");
    EXPECT_NE(instantiate(world(), *load_template("templates/img", ctx)), nullptr);
}

TEST(RichTextTest, RunsAndBrokenTags) {
    // The tags modify this base style; an untagged run would keep its size of 20 and white colour.
    TextRun base{"", glm::vec4(1), 20, false};
    struct Case {
        std::string text;
        std::vector<std::string> runs;
    };
    // A tag that cannot be understood stays in the text as typed, and so does a closing tag with
    // no opener. An opening tag that is never closed still takes effect and disappears.
    for (const Case& c : std::vector<Case>{
             {"plain", {"plain"}},
             {"a<color=#FF0000>red</color>b", {"a", "red", "b"}},
             {"<size=40>big</size>", {"big"}},
             {"x<color=red>y</color>", {"x<color=red>y</color>"}},  // only hex colours
             {"<b>open", {"open"}},
             {"1 < 2 > 0", {"1 < 2 > 0"}},
             {"</b>stray", {"</b>stray"}},
         }) {
        auto runs = parse_rich_text(c.text, base);
        std::vector<std::string> texts;
        for (auto& r : runs) texts.push_back(r.text);
        EXPECT_EQ(texts, c.runs) << c.text;
    }
    auto runs = parse_rich_text("a<color=#00FF0080>b</color>", base);
    EXPECT_FLOAT_EQ(runs[1].color.g, 1);
    // The last two hex digits are alpha: 0x80 is 128, about 0.502.
    EXPECT_NEAR(runs[1].color.a, 128 / 255.0f, 1e-6);
}

TEST_F(UiTest, ToggleListenersCanBeSwitchedOffAndOn) {
    Object* o = world().create_object("t", canvas);
    auto* t = o->add_component<Toggle>();
    std::vector<bool> seen;
    // The address of the vector serves as the listener's key, and the same address removes it
    // below.
    t->add_listener(&seen, [&](bool v) { seen.push_back(v); });
    // This is heard only because the toggle starts on; setting an unchanged value makes no call.
    t->set_is_on(false);
    t->set_listeners_enabled(false);
    t->set_is_on(true);
    t->set_listeners_enabled(true);
    // Moves the value back to false silently, so that the next call is a real change and gets
    // reported.
    t->set_is_on_without_notify(false);
    t->set_is_on(true);
    t->set_is_on(true);  // no change, no call
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    t->remove_listener(&seen);
    t->set_is_on(false);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiTest, HorizontalLayoutPlacesChildrenWithSpacing) {
    Object* row = world().create_object("Row", canvas);
    auto* rr = row->add_component<RectTransform>();
    rr->size_delta = {400, 50};
    auto* layout = row->add_component<HorizontalLayoutGroup>();
    layout->spacing = 10;
    for (int i = 0; i < 3; ++i) {
        auto* r = world().create_object("icon", row)->add_component<RectTransform>();
        r->size_delta = {50, 50};
    }
    // An inactive child takes no slot, so child 2 moves up into the second place.
    row->child(1)->set_active(false);
    layout->layout();
    // Measuring from the row's own left edge keeps the result independent of where the row sits.
    const float left = row->get_component<RectTransform>()->screen_rect().min.x;
    EXPECT_FLOAT_EQ(row->child(0)->get_component<RectTransform>()->screen_rect().min.x - left, 0);
    // One 50-unit icon plus 10 units of spacing is 60 units, or 120 pixels at scale 2.
    EXPECT_FLOAT_EQ(row->child(2)->get_component<RectTransform>()->screen_rect().min.x - left, (50 + 10) * 2);
}

}  // namespace
}  // namespace pf::ui
