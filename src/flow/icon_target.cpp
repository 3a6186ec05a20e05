/*
 * Looks up a coin icon's destination among its siblings and reads or moves the icon itself, all
 * through RectTransform screen positions.
 */
#include "flow/icon_target.h"

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

std::optional<glm::vec2> icon_target_position(const pf::Object& icon,
                                              const std::string& targetName) {
    const pf::Object* parent = icon.parent();
    if (!parent) return std::nullopt;
    for (int i = 0; i < parent->child_count(); ++i) {
        const pf::Object* c = parent->child(i);
        // A namesake without children is passed over, so a later sibling with the same name can
        // still match.
        if (!c || c->name() != targetName || c->child_count() == 0) continue;
        const pf::Object* first = c->child(0);
        if (const auto* rt = first->get_component<pf::ui::RectTransform>())
            return rt->screen_position();
    }
    return std::nullopt;
}

glm::vec2 icon_screen_position(const pf::Object& icon) {
    const auto* rt = icon.get_component<pf::ui::RectTransform>();
    // The fallback looks like a real position at the origin, so callers can't tell the two apart.
    return rt ? rt->screen_position() : glm::vec2(0);
}

void set_icon_screen_position(pf::Object& icon, glm::vec2 pixels) {
    if (auto* rt = icon.get_component<pf::ui::RectTransform>()) rt->set_screen_position(pixels);
}
