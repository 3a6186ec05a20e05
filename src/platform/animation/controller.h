// An animation controller asset: parameters with defaults, layers with weights, and per layer the
// states (each playing one clip at a speed) and the transitions between them. Seconds; exit times
// are fractions of the state's clip. Immutable once loaded; share through shared_ptr<const
// Controller>.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/clip_library.h"
#include "platform/animation/load_error.h"

namespace pf::anim {

enum class ParameterType { Float, Bool, Trigger };

struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float default_float = 0.0f;
    bool default_bool = false;  // bools; triggers start cleared
};

// Float: Greater / Less than the threshold. Bool: True / False. Trigger: Trigger (set; consumed
// when the transition is taken).
enum class ConditionMode { Greater, Less, True, False, Trigger };

struct Condition {
    int parameter = -1;  // index into Controller::parameters
    ConditionMode mode = ConditionMode::True;
    float threshold = 0.0f;
};

struct Transition {
    int from = -1;  // state index in the layer; -1 from any state
    int to = 0;
    std::vector<Condition> conditions;    // all must hold
    std::optional<float> exit_time;       // fraction of the source clip that must have played first
    float duration = 0.0f;                // seconds of cross-fade into `to`
    bool can_transition_to_self = false;  // any-state transitions only
};

struct State {
    std::string name;
    std::shared_ptr<const Clip> clip;  // null: an empty state (length 0, no pose)
    float speed = 1.0f;
    int speed_parameter = -1;      // a float parameter multiplying `speed`, or -1
    std::vector<int> track_parts;  // per clip track: index into Controller::part_paths
};

struct Layer {
    std::string name;
    float weight = 1.0f;
    int default_state = 0;
    std::vector<State> states;
    std::vector<Transition> transitions;  // any-state transitions first, then in authored order

    int find_state(std::string_view name) const;
};

struct Controller {
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::vector<std::string> part_paths;  // every part some clip of the controller animates

    int find_parameter(std::string_view name) const;
    int find_layer(std::string_view name) const;
};

// Readers. Clips are found by name through `clips`; a missing clip, an unknown state or parameter,
// a condition that does not fit its parameter's type and a transition with neither conditions nor
// an exit time are errors naming their JSON path.
LoadResult<Controller> parse_controller(const nlohmann::json& root, std::string_view source,
                                        const ClipLookup& clips);
LoadResult<Controller> parse_controller_text(std::string_view json_text, std::string_view source,
                                             const ClipLookup& clips);
LoadResult<Controller> load_controller_file(const std::string& path, const ClipLookup& clips);

}  // namespace pf::anim
