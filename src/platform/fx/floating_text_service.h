// Shows short texts (hit labels) at world points: each is an interface label that rises along
// the given up axis, fades out and is destroyed after its style's lifetime, placed every frame
// at the screen point of its world position as seen by the target camera (else the main
// camera). One per scene (`instance()`); Behaviour; main thread only.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/fx/floating_text_style.h"

namespace pf {
class Camera;
class Object;
}  // namespace pf

namespace pf::fx {

class FloatingTextService : public Behaviour {
public:
    std::vector<FloatingTextStyle> styles;  // authored; index 0 is the default style
    Ref<Camera> targetCamera;               // empty: the main camera
    int sortOrder = 50;                     // of the canvas it makes when it is not under one

    static FloatingTextService* instance();

    void set_target_camera(Camera* camera) { targetCamera = camera; }
    // Shows `text` at a world point. `right` and `up` are the text's axes in the world: it
    // rises along `up` and is turned on screen to follow `right`. An unknown style index falls
    // back to style 0 (or the built-in style) with a warning. Returns the label's object.
    Object* show(const std::string& text, int style, glm::vec3 position,
                 glm::vec3 right = {1, 0, 0}, glm::vec3 up = {0, 1, 0});
    Object* show(const std::string& text, const std::string& style_name, glm::vec3 position,
                 glm::vec3 right = {1, 0, 0}, glm::vec3 up = {0, 1, 0});
    // Hides or shows every label (they keep ageing while hidden).
    void set_visible(bool visible);
    bool visible() const { return visible_; }
    int label_count() const { return int(labels_.size()); }
    Object* container() const { return container_.get(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Label {
        Ref<Object> object;
        glm::vec3 position{0}, right{1, 0, 0}, up{0, 1, 0};
        FloatingTextStyle style;
        float age = 0;
    };
    void ensure_container();
    void place(Label& label);
    const FloatingTextStyle& style_at(int index);

    std::vector<Label> labels_;
    Ref<Object> container_;
    Ref<Object> own_canvas_;
    bool visible_ = true;
};

}  // namespace pf::fx
