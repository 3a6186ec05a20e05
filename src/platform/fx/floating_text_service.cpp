/*
 * Shows short texts at world positions that rise, fade and vanish. show makes a text object under
 * a shared container and adds a Label to labels_; LateUpdate ages and moves the labels, and place
 * projects each one to the screen and sets its colour. The container is made on demand by
 * ensure_container, which Awake, show and set_visible all call. A Label keeps its own copy of the
 * style, so later edits to `styles` do not change texts already showing.
 */
#include "platform/fx/floating_text_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/log/log.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pf::fx {

namespace {
FloatingTextService* g_instance = nullptr;

glm::vec3 unit_or(glm::vec3 v, glm::vec3 fallback) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}
}  // namespace

FloatingTextService* FloatingTextService::instance() {
    return g_instance;
}

void FloatingTextService::Awake() {
    g_instance = this;
    ensure_container();
}

void FloatingTextService::OnDestroy() {
    // A newer service may have taken over the pointer, which must then stay.
    if (g_instance == this) g_instance = nullptr;
    // This canvas is a root object, so it would not go together with the service's own object.
    if (Object* c = own_canvas_.get()) object().world().destroy(c);
}

void FloatingTextService::ensure_container() {
    if (container_) return;
    World& w = object().world();
    Object* parent = &object();
    if (!object().get_component_in_parent<ui::Canvas>()) {
        // Not inside an interface: the labels get a canvas of their own, over the others.
        Object* canvas = w.create_object("Floating Text Canvas");
        canvas->add_component<ui::RectTransform>();
        canvas->add_component<ui::Canvas>()->sort_order = sortOrder;
        own_canvas_ = canvas;
        parent = canvas;
    }
    Object* c = w.create_object("Floating Texts", parent);
    auto* rect = c->add_component<ui::RectTransform>();
    rect->anchor_min = {0, 0};
    rect->anchor_max = {1, 1};
    rect->size_delta = {0, 0};
    c->set_active(visible_);
    container_ = c;
}

// An index out of range falls back to styles[0], or to the built-in style when the list is empty,
// so the reference is valid either way.
const FloatingTextStyle& FloatingTextService::style_at(int index) {
    static const FloatingTextStyle built_in;
    if (index >= 0 && index < int(styles.size())) return styles[size_t(index)];
    char msg[120];
    std::snprintf(msg, sizeof msg, "floating text: no style %d (%d styles); using the default",
                  index, int(styles.size()));
    log_warning(msg);
    return styles.empty() ? built_in : styles[0];
}

Object* FloatingTextService::show(const std::string& text, const std::string& style_name,
                                  glm::vec3 position, glm::vec3 right, glm::vec3 up) {
    // The first match wins when names repeat; an unknown name becomes index 0, which style_at can
    // serve even from an empty list.
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i].name == style_name) return show(text, int(i), position, right, up);
    log_warning("floating text: no style named \"" + style_name + "\"; using the default");
    return show(text, 0, position, right, up);
}

Object* FloatingTextService::show(const std::string& text, int style, glm::vec3 position,
                                  glm::vec3 right, glm::vec3 up) {
    ensure_container();
    Object* parent = container_.get();
    if (!parent) return nullptr;
    Label label;
    label.style = style_at(style);
    label.position = position;
    label.up = unit_or(up, {0, 1, 0});
    label.right = unit_or(right, {1, 0, 0});

    Object* o = object().world().create_object("Floating Text", parent);
    auto* rect = o->add_component<ui::RectTransform>();
    // Width grows with the byte count: at font size 30, 10 bytes give 300, while 3 bytes give 90
    // and are raised to 200. The height is then 45.
    rect->size_delta = {std::max(200.0f, float(text.size()) * float(label.style.fontSize)),
                        float(label.style.fontSize) * 1.5f};
    auto* t = o->add_component<ui::Text>();
    t->text = text;
    t->font_size = label.style.fontSize;
    t->bold = label.style.bold;
    t->color = label.style.color;
    label.object = o;
    place(label);
    labels_.push_back(std::move(label));
    return o;
}

void FloatingTextService::set_visible(bool visible) {
    // Stored first because ensure_container reads it when it has to make the container.
    visible_ = visible;
    ensure_container();
    if (Object* c = container_.get()) c->set_active(visible);
}

void FloatingTextService::place(Label& label) {
    Object* o = label.object.get();
    if (!o) return;
    auto* rect = o->get_component<ui::RectTransform>();
    auto* text = o->get_component<ui::Text>();
    if (!rect || !text) return;

    const FloatingTextStyle& s = label.style;
    const float left = s.lifetime - label.age;
    // Full strength until the last fadeDuration seconds. With lifetime 1, fadeDuration 0.5 and age
    // 0.8, `left` is 0.2 and alpha 0.4, which scales the style's own alpha.
    const float alpha = s.fadeDuration > 0 ? std::clamp(left / s.fadeDuration, 0.0f, 1.0f) : 1.0f;
    text->color = glm::vec4(glm::vec3(s.color), s.color.a * alpha);

    Camera* cam = targetCamera.get();
    if (!cam) cam = Camera::main();
    if (!cam) {
        text->set_enabled(false);
        return;
    }
    const glm::vec3 p = cam->world_to_screen_point(label.position);
    if (!(p.z > 0)) {  // behind the camera
        text->set_enabled(false);
        return;
    }
    text->set_enabled(true);
    rect->set_screen_position(glm::vec2(p));
    // Turned on screen so its baseline follows the projected right axis.
    const glm::vec3 r = cam->world_to_screen_point(label.position + label.right * 0.1f);
    const glm::vec2 d = glm::vec2(r) - glm::vec2(p);
    // The angle comes from the screen offset to a second point 0.1 units along `right`: an offset
    // of (1, 1) gives 45 degrees, applied as -45 about z. An axis seen end-on gives almost no
    // offset, and roll stays 0.
    const float roll = glm::dot(d, d) > 1e-8f ? glm::degrees(std::atan2(d.y, d.x)) : 0.0f;
    o->transform().set_local_rotation(angle_axis(-roll, {0, 0, 1}));
}

void FloatingTextService::LateUpdate() {
    const float dt = Time::delta_time();
    for (auto it = labels_.begin(); it != labels_.end();) {
        Object* o = it->object.get();
        it->age += dt;
        // A label also ends when its object was destroyed elsewhere. destroy is deferred, so the
        // object lasts until the end of the frame, though its label is dropped here.
        if (!o || it->age >= it->style.lifetime) {
            if (o) object().world().destroy(o);
            it = labels_.erase(it);
            continue;
        }
        it->position += it->up * (it->style.riseSpeed * dt);
        place(*it);
        ++it;
    }
}

namespace {
// Static objects in one file are constructed top to bottom, so the style record comes before the
// service, whose `styles` field holds such records.
const RecordRegistrar<FloatingTextStyle> style_type(
    "FloatingTextStyle", [](TypeBuilder<FloatingTextStyle>& t) {
        t.field("name", &FloatingTextStyle::name)
            .field("fontSize", &FloatingTextStyle::fontSize)
            .field("color", &FloatingTextStyle::color)
            .field("riseSpeed", &FloatingTextStyle::riseSpeed)
            .field("lifetime", &FloatingTextStyle::lifetime)
            .field("fadeDuration", &FloatingTextStyle::fadeDuration)
            .field("bold", &FloatingTextStyle::bold);
    });
const ComponentRegistrar<FloatingTextService> service_type(
    "FloatingTextService", [](TypeBuilder<FloatingTextService>& t) {
        t.field("styles", &FloatingTextService::styles)
            .field("targetCamera", &FloatingTextService::targetCamera)
            .field("sortOrder", &FloatingTextService::sortOrder);
    });
}  // namespace

}  // namespace pf::fx
