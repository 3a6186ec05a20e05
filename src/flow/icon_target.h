// Where a flying coin icon goes: the first child of the object named `targetName` among the
// children of the icon's parent (the coin counter's picture). Screen pixels; main thread only.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace pf {
class Object;
}  // namespace pf

// The target's screen position (pixels, its pivot), or nothing when there is no such object.
std::optional<glm::vec2> icon_target_position(const pf::Object& icon,
                                              const std::string& targetName);
// The icon's own screen position (pixels), and moving it there; (0, 0) / nothing without a
// RectTransform.
glm::vec2 icon_screen_position(const pf::Object& icon);
void set_icon_screen_position(pf::Object& icon, glm::vec2 pixels);
