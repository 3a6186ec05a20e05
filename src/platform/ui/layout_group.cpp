/*
 * Places the active children that have a RectTransform, in child order, by rewriting their anchors
 * and anchored positions. Each pass starts afresh and keeps no state, so children switched on or
 * off are picked up at the next one, and positions set by hand are overwritten. The row advances
 * by each child's own width, while the grid forces its cell size on them.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>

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
        // x is the child's left edge, and the position is that of its pivot: at x 10, a width of
        // 100 and pivot 0.5 give 60.
        r->anchored_position = {x + cs.x * r->pivot.x, child_align_center ? 0.0f : -cs.y * (1 - r->pivot.y)};
        x += cs.x + spacing;
    }
    (void)size;
}

void GridLayoutGroup::layout() {
    // Code can set fewer than 1 column despite the limit on the content field, and 0 would divide
    // by zero below.
    const int cols = columns < 1 ? 1 : columns;
    int shown = 0;
    // Counted beforehand to know how long the last row is; the test must match the one in the
    // placing loop.
    for (int i = 0; i < object().child_count(); ++i)
        if (Object* c = object().child(i); c->active_self() && c->get_component<RectTransform>())
            ++shown;
    int n = 0;
    for (int i = 0; i < object().child_count(); ++i) {
        Object* c = object().child(i);
        if (!c->active_self()) continue;
        auto* r = c->get_component<RectTransform>();
        if (!r) continue;
        // Rows from the top edge, each row centred on the parent (the last one may be short).
        const int row = n / cols, col = n % cols;
        // Five children in 3 columns leave 2 in the second row; with cells 100 wide and spacing 10
        // it is 210 wide and starts at -105.
        const int in_row = std::min(cols, shown - row * cols);
        const float row_width = float(in_row) * cell_size.x + float(in_row - 1) * spacing.x;
        r->anchor_min = r->anchor_max = {0.5f, 1.0f};
        r->size_delta = cell_size;
        r->anchored_position = {
            -row_width * 0.5f + float(col) * (cell_size.x + spacing.x) + cell_size.x * r->pivot.x,
            -padding_top - float(row) * (cell_size.y + spacing.y) - cell_size.y * (1 - r->pivot.y)};
        ++n;
    }
}

namespace {
const ComponentRegistrar<GridLayoutGroup> grid_type(
    "GridLayoutGroup", [](TypeBuilder<GridLayoutGroup>& t) {
        t.field("cellSize", &GridLayoutGroup::cell_size, non_negative())
            .field("spacing", &GridLayoutGroup::spacing)
            .field("columns", &GridLayoutGroup::columns, at_least(1))
            .field("paddingTop", &GridLayoutGroup::padding_top);
    });
const ComponentRegistrar<HorizontalLayoutGroup> layout_type(
    "HorizontalLayoutGroup", [](TypeBuilder<HorizontalLayoutGroup>& t) {
        t.field("spacing", &HorizontalLayoutGroup::spacing)
            .field("paddingLeft", &HorizontalLayoutGroup::padding_left)
            .field("childAlignCenter", &HorizontalLayoutGroup::child_align_center);
    });
}  // namespace

}  // namespace pf::ui
