// On a world object (the hero, a mission trigger): while the object is off screen, an arrow
// indicator on the interface sits at the edge of a bounds rectangle around the screen centre
// and points towards it. Screen positions in pixels (origin bottom left), angles in degrees.
// Behaviour; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class PositionUIMarker : public pf::Behaviour {
public:
    pf::TemplateRef _indicatorPrefab;
    float _xBoundsFactor = 0;
    float _yBoundsFactor = 0;
    glm::vec2 positionTreshold{1, 1};  // the part of the screen counted as on screen
    bool IsOffScreen = false;          // true while the indicator is shown

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    pf::Object* Indicator() const { return _indicator.get(); }

    // Where the indicator goes for a projected point p (x, y pixels; z depth in front of the
    // camera) on a screen of the given size: false when p is on screen. Pure, for tests.
    struct Placement {
        glm::vec2 position{0};
        float angle = 0;  // degrees about the view axis, 0 pointing right
    };
    static bool Place(glm::vec3 p, glm::vec2 screen, glm::vec2 boundsFactor, glm::vec2 treshold,
                      Placement& out);

private:
    void SetIndicatorShown(bool shown);

    pf::Ref<pf::Object> _indicatorParent;
    pf::Ref<pf::Object> _indicator;
    glm::vec2 _screenCentre{0};
    glm::vec2 _indicatorBounds{0};
    glm::vec2 _minOnScreen{0};
    glm::vec2 _maxOnScreen{0};
    bool _alive = true;
};
