// The interface's frame work: pointer presses and clicks on buttons and toggles (before the
// per-frame callbacks), the pointer hit test, and the list of widgets to draw. An EngineSystem
// registered by the program; one at a time; main thread only.
#pragma once

#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_draw_item.h"

namespace pf {
class World;
class Object;
}  // namespace pf

namespace pf::ui {

class Graphic;

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    static UiSystem* current();

    void early_update() override;

    // The top-most raycast target under a screen point (pixels), or null.
    Graphic* hit_test(glm::vec2 point) const;
    // "The pointer is over a control": any raycast target under the point.
    bool is_over_control(glm::vec2 point) const { return hit_test(point) != nullptr; }

    // Every visible widget of every canvas, in drawing order.
    std::vector<UiDrawItem> draw_list() const;
    // Clicks delivered so far (tests).
    int clicks() const { return clicks_; }

private:
    std::vector<Graphic*> visible_graphics() const;
    World& world_;
    Ref<Object> pressed_;
    int clicks_ = 0;
};

// Shorthand for behaviours: false when no interface runs.
bool pointer_over_control();

}  // namespace pf::ui
