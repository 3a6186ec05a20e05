/*
 * Ties canvases to pointer input and drawing through one ordered widget list, visible_graphics.
 * draw_list walks it forwards, so later widgets cover earlier ones, and hit_test walks it
 * backwards, so the top one wins. early_update remembers the control under a press and clicks it
 * when the release lands on the same control. The constructor publishes the instance in g_current,
 * which pointer_over_control reads through current.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace pf::ui {
namespace {
UiSystem* g_current = nullptr;

void collect(Object& o, std::vector<Graphic*>& out) {
    if (!o.active_in_hierarchy()) return;
    // A widget scaled to nothing (a scale transition before it appears or after it went) hides
    // its whole subtree: children with fixed sizes and texts do not shrink with it, so they would
    // otherwise float on the screen (and take presses) without it.
    const glm::vec3 scale = o.transform().local_scale();
    if (std::fabs(scale.x) < 1e-4f || std::fabs(scale.y) < 1e-4f) return;
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->enabled()) out.push_back(g);
    // Children come after their parent's own widgets, so they draw above it and are hit first.
    for (Transform* t : o.transform().children()) collect(t->object(), out);
}

// The control a press lands on: the nearest button or toggle at or above the hit widget.
Object* control_of(Graphic* g) {
    // A disabled or non-interactable control does not end the climb, so a control further up can
    // still take the press.
    for (Object* o = g ? &g->object() : nullptr; o; o = o->parent()) {
        if (auto* b = o->get_component<Button>(); b && b->is_active_and_enabled() && b->interactable) return o;
        if (auto* t = o->get_component<Toggle>(); t && t->is_active_and_enabled() && t->interactable) return o;
    }
    return nullptr;
}
}  // namespace

UiSystem::UiSystem(World& world) : world_(world) { g_current = this; }
UiSystem::~UiSystem() {
    // The check keeps an older system's destruction from unregistering a newer one.
    if (g_current == this) g_current = nullptr;
}
UiSystem* UiSystem::current() { return g_current; }

bool pointer_over_control() {
    auto* s = UiSystem::current();
    return s && s->is_over_control(Input::pointer_position());
}

std::vector<Graphic*> UiSystem::visible_graphics() const {
    std::vector<Object*> canvases;
    for (Object* r : world_.roots())
        if (r->get_component<Canvas>()) canvases.push_back(r);
    // Nested canvases draw with their root; roots by sort order, then scene order.
    std::stable_sort(canvases.begin(), canvases.end(), [](Object* a, Object* b) {
        return a->get_component<Canvas>()->sort_order < b->get_component<Canvas>()->sort_order;
    });
    std::vector<Graphic*> out;
    for (Object* c : canvases) collect(*c, out);
    return out;
}

Graphic* UiSystem::hit_test(glm::vec2 p) const {
    auto list = visible_graphics();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycast_target) continue;
        auto* r = g->object().get_component<RectTransform>();
        if (r && r->screen_rect().contains(p)) return g;
    }
    return nullptr;
}

void UiSystem::early_update() {
    const glm::vec2 p = Input::pointer_position();
    // A press on no control stores null, which also drops a press left over from before.
    if (Input::pointer_pressed()) pressed_.reset(control_of(hit_test(p)));
    // This is tested apart from the press, so a press and release within one frame still click.
    if (Input::pointer_released()) {
        Object* pressed = pressed_.get();
        // Cleared before the click runs, so one press gives at most one click.
        pressed_.reset();
        // Controls are compared, not widgets: pressing a button's label and releasing on its
        // background still counts. A control that stopped being interactable in between is passed
        // over by control_of and gets no click.
        if (pressed && control_of(hit_test(p)) == pressed) {
            ++clicks_;
            if (auto* b = pressed->get_component<Button>())
                b->click();
            else if (auto* t = pressed->get_component<Toggle>())
                t->click();
        }
    }
}

std::vector<UiDrawItem> UiSystem::draw_list() const {
    std::vector<UiDrawItem> items;
    for (Graphic* g : visible_graphics()) {
        auto* r = g->object().get_component<RectTransform>();
        if (!r) continue;
        UiDrawItem item;
        item.rect = r->screen_rect();
        item.color = g->color;
        if (auto* img = dynamic_cast<Image*>(g)) {
            item.kind = UiDrawItem::Kind::Image;
            item.sprite = img->sprite.name;
            item.filled = img->type == ImageType::Filled;
            item.fill_method = img->fill_method;
            item.fill_origin = img->fill_origin;
            item.fill_amount = std::clamp(img->fill_amount, 0.0f, 1.0f);
            item.fill_clockwise = img->fill_clockwise;
            // A filled image at zero shows nothing and is left out; the amount does not matter for
            // other image types.
            if (item.filled && item.fill_amount <= 0) continue;
        } else if (auto* txt = dynamic_cast<Text*>(g)) {
            item.kind = UiDrawItem::Kind::Text;
            item.runs = txt->runs();
            item.alignment = txt->alignment;
            // Text sizes are canvas units too.
            const float s = r->scale_factor();
            // Adding 0.5 rounds to the nearest pixel: size 15 at scale 1.5 is 22.5 and becomes 23.
            for (auto& run : item.runs) run.size = int(float(run.size) * s + 0.5f);
            if (item.runs.empty()) continue;
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            item.kind = UiDrawItem::Kind::RawImage;
            item.texture = raw->texture;
            item.texture_name = raw->texture_name;
        } else {
            // Other Graphic classes get no draw item, though hit_test can still return them.
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace pf::ui
