/*
 * Start makes the indicator, hidden, under the canvas screen that fits the level, and Update then
 * moves it each frame. Update projects this object's world position through the main camera and
 * hands the result to Place, which either reports the point as on screen or gives the spot and
 * angle at the edge. The indicator is shown or hidden to match, and IsOffScreen follows. The
 * _alive flag, set and cleared by the enable and disable callbacks, stops Update from touching the
 * indicator.
 */
#include "flow/position_ui_marker.h"

#include <cmath>

#include "flow/game_manager.h"
#include "flow/level_camera.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

using Tarsel::State;
using Tarsel::StateManager;

void PositionUIMarker::Start() {
    const bool mission = GameManager::instance && GameManager::instance->LevelIsMission;
    pf::World& w = object().world();
    // A mission level parents the indicator to the mission select screen, any other level to the
    // in-game screen. If that object is not found, no indicator is made and the rest of the
    // behaviour still runs, since each use of _indicator checks for null.
    pf::Object* parent =
        w.find(mission ? "Canvas/Safe Area/Mission Select" : "Canvas/Safe Area/In-Game Screen");
    _indicatorParent.reset(parent);
    if (parent && _indicatorPrefab) {
        pf::InstantiateOptions options;
        options.parent = &parent->transform();
        options.world_position_stays = true;
        if (pf::Object* made = pf::instantiate(w, *_indicatorPrefab.get(), options)) {
            // Attaching with the world placement kept can leave a local scale that offsets the
            // canvas's own, so it is set back to 1.
            made->transform().set_local_scale(glm::vec3(1));
            _indicator.reset(made);
            made->set_active(false);
        }
    }
    const glm::vec2 screen{float(pf::Input::screen_width()), float(pf::Input::screen_height())};
    _screenCentre = screen * 0.5f;
    _indicatorBounds =
        glm::vec2(screen.x * 0.5f * _xBoundsFactor, screen.y * 0.5f * _yBoundsFactor);
    _minOnScreen = (glm::vec2(1) - positionTreshold) * screen;
    _maxOnScreen = positionTreshold * screen;
}

// Returns false and leaves `out` untouched when the point is on screen, so callers read `out` only
// after true.
bool PositionUIMarker::Place(glm::vec3 p, glm::vec2 screen, glm::vec2 boundsFactor,
                             glm::vec2 treshold, Placement& out) {
    // The threshold trims both sides equally: 0.9 on a 1000 pixel width counts x from 100 to 900
    // as on screen, and 1 counts the full width.
    const glm::vec2 minCorner = (glm::vec2(1) - treshold) * screen;
    const glm::vec2 maxCorner = treshold * screen;
    if (p.z > 0 && p.x > minCorner.x && p.x < maxCorner.x && p.y > minCorner.y && p.y < maxCorner.y)
        return false;
    const glm::vec2 centre = screen * 0.5f;
    const glm::vec2 bounds = screen * 0.5f * boundsFactor;
    glm::vec2 q(p.x, p.y);
    if (p.z < 0) q = -q;
    const float dx = q.x - centre.x, dy = q.y - centre.y;
    const float angle = std::atan2(dy, dx);
    const float m = std::tan(angle);
    // Follow the line from the centre to the left or right edge first, then slide along it to the
    // top or bottom edge if that overshoots. On a 1000 x 600 screen with factors of 0.9 the bounds
    // are 450 and 270; a point at (1000, 800) has dx = dy = 500, so the slope is 1, cy = 450
    // exceeds 270, and the result is (270, 270) from the centre: position (770, 570), angle 45.
    float cx = dx > 0 ? bounds.x : -bounds.x;
    float cy = m * cx;
    if (cy > bounds.y) {
        cx = bounds.y / m;
        cy = bounds.y;
    } else if (cy < -bounds.y) {
        cx = -bounds.y / m;
        cy = -bounds.y;
    }
    out.position = centre + glm::vec2(cx, cy);
    out.angle = glm::degrees(angle);
    return true;
}

void PositionUIMarker::Update() {
    if (!_alive) return;
    const State state = StateManager::currentState;
    if (state != State::MissionSelect) {
        // In any other state the indicator is left as it was, neither moved nor hidden.
        if (state != State::Game) return;
        // Not during a first-person shootout, when the camera controller's object is off.
        if (auto* cc = object().world().find_object_of_type<LevelCamera>(true))
            if (!cc->CameraBehaviour().object().active_in_hierarchy()) return;
    }
    pf::Camera* camera = pf::Camera::main();
    if (!camera) return;
    const glm::vec3 p = camera->world_to_screen_point(transform().position());
    const glm::vec2 screen{float(pf::Input::screen_width()), float(pf::Input::screen_height())};
    Placement placement;
    // The screen size is read anew each frame, so the placement follows a resized window.
    if (!Place(p, screen, glm::vec2(_xBoundsFactor, _yBoundsFactor), positionTreshold, placement)) {
        SetIndicatorShown(false);
        IsOffScreen = false;
        return;
    }
    SetIndicatorShown(true);
    IsOffScreen = true;
    if (pf::Object* indicator = _indicator.get()) {
        if (auto* rect = indicator->get_component<pf::ui::RectTransform>())
            rect->set_screen_position(placement.position);
        indicator->transform().set_local_euler_angles(glm::vec3(0, 0, placement.angle));
    }
}

void PositionUIMarker::SetIndicatorShown(bool shown) {
    if (pf::Object* indicator = _indicator.get()) indicator->set_active(shown);
}

void PositionUIMarker::OnEnable() {
    // The indicator shows again and follows from the next frame.
    if (_indicator.get()) SetIndicatorShown(true);
    _alive = true;
}

// The indicator hangs under the canvas and not under this object, so disabling this object would
// not hide it.
void PositionUIMarker::OnDisable() {
    SetIndicatorShown(false);
    _alive = false;
}

void PositionUIMarker::OnDestroy() {
    SetIndicatorShown(false);
    _alive = false;
}

namespace {
const pf::ComponentRegistrar<PositionUIMarker> marker_type(
    "PositionUIMarker", [](pf::TypeBuilder<PositionUIMarker>& t) {
        t.field("_indicatorPrefab", &PositionUIMarker::_indicatorPrefab)
            .field("_xBoundsFactor", &PositionUIMarker::_xBoundsFactor)
            .field("_yBoundsFactor", &PositionUIMarker::_yBoundsFactor)
            .field("positionTreshold", &PositionUIMarker::positionTreshold);
    });
}  // namespace
