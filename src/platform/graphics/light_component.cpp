/*
 * Registers the light and the scene's ambient settings under their type names, with the fields
 * that content may set on each of them.
 */
#include "platform/graphics/light_component.h"

#include "platform/content/type_registry.h"

namespace pf {
namespace {
const ComponentRegistrar<Light> light_type("Light", [](TypeBuilder<Light>& t) {
    t.field("color", &Light::color).field("intensity", &Light::intensity);
});
const ComponentRegistrar<RenderSettings> settings_type("RenderSettings", [](TypeBuilder<RenderSettings>& t) {
    t.field("ambientLight", &RenderSettings::ambientLight);
});
}  // namespace
}  // namespace pf
