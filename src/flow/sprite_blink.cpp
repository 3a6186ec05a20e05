/*
 * Picks the sprite from the game clock each frame and keeps no state of its own, so images with
 * the same speed blink in step.
 */
#include "flow/sprite_blink.h"

#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/time/time.h"

void SpriteBlink::Awake() {
    if (!image) image = pf::Ref<pf::ui::Image>(get_component<pf::ui::Image>());
}

void SpriteBlink::Update() {
    pf::ui::Image* img = image.get();
    if (!img) return;
    // At speed 6 each sprite shows for about 0.52 seconds (pi / 6). A speed of 0 stays on sprite2.
    img->sprite = std::sin(pf::Time::time() * double(blinkSpeed)) > 0 ? sprite1 : sprite2;
}

namespace {
const pf::ComponentRegistrar<SpriteBlink> sprite_blink_type(
    "SpriteBlink", [](pf::TypeBuilder<SpriteBlink>& t) {
        t.field("sprite1", &SpriteBlink::sprite1)
            .field("sprite2", &SpriteBlink::sprite2)
            .field("blinkSpeed", &SpriteBlink::blinkSpeed)
            .field("image", &SpriteBlink::image);
    });
}  // namespace
