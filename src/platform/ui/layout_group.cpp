#include "platform/ui/layout_group.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace pf::ui {

void HorizontalLayoutGroup::layout() {
    auto* self = object().get_component<RectTransform>();
    if (!self) return;
    const glm::vec2 size = self->rect_size();
    float x = padding_left;
    for (int i = 0; i < object().child_count(); ++i) {
        Object* c = object().child(i);
        if (!c->active_self()) continue;
        auto* r = c->get_component<RectTransform>();
        if (!r) continue;
        // Children are placed from the parent's left edge, each by its own width.
        r->anchor_min = r->anchor_max = {0, child_align_center ? 0.5f : 1.0f};
        const glm::vec2 cs = r->rect_size();
        r->anchored_position = {x + cs.x * r->pivot.x, child_align_center ? 0.0f : -cs.y * (1 - r->pivot.y)};
        x += cs.x + spacing;
    }
    (void)size;
}

namespace {
const ComponentRegistrar<HorizontalLayoutGroup> layout_type(
    "HorizontalLayoutGroup", [](TypeBuilder<HorizontalLayoutGroup>& t) {
        t.field("spacing", &HorizontalLayoutGroup::spacing)
            .field("paddingLeft", &HorizontalLayoutGroup::padding_left)
            .field("childAlignCenter", &HorizontalLayoutGroup::child_align_center);
    });
}  // namespace

}  // namespace pf::ui
