/*
 * Builds a Controller from JSON, turning the names in it into indexes and shared clips. Order
 * matters: parameters come before layers, and within a layer states come before the default state
 * and the transitions, because each name is looked up among what has already been read. The
 * readers share one JsonReader and carry on past a bad entry, so one load can list several
 * mistakes. The controller is handed out only if no error was recorded.
 */
#include "platform/animation/controller.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/animation/json_reader.h"

namespace pf::anim {

namespace {

using nlohmann::json;

// Limit on the size of defaults, speeds, thresholds, exit times and durations, which have no
// tighter range of their own.
constexpr float kBig = 1e6f;

// Used in error messages, so the words must match the type names that read_parameters accepts. The
// final return is reached only by a value outside the enumerators.
const char* type_name(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return "float";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// States and conditions store positions in `c.parameters`, so entries are only appended and never
// reordered.
void read_parameters(JsonReader& r, const json& root, Controller& c) {
    const json* params = r.array(root, "", "parameters", false, "a list of parameters");
    if (!params) return;
    for (std::size_t i = 0; i < params->size(); ++i) {
        const json& p = (*params)[i];
        const std::string pp = JsonReader::child("/parameters", i);
        if (!r.object(p, pp, "a parameter {name, type, default}")) continue;
        r.only_keys(p, pp, {"name", "type", "default"});
        auto name = r.text(p, pp, "name", true);
        auto type = r.text(p, pp, "type", true);
        Parameter param;
        if (type) {
            if (*type == "float")
                param.type = ParameterType::Float;
            else if (*type == "bool")
                param.type = ParameterType::Bool;
            else if (*type == "trigger")
                param.type = ParameterType::Trigger;
            else {
                r.error(JsonReader::child(pp, "type"), "expected one of: float, bool, trigger");
                // Clearing the type makes the check below drop the parameter, instead of keeping
                // it with the default type Float.
                type.reset();
            }
        }
        // Waits until both fields were read, so a bad name and a bad type are both reported.
        if (!name || !type) continue;
        param.name = *name;
        // Has to come after the type is known, since the type decides which field the default
        // fills and whether one is allowed.
        if (p.contains("default")) {
            if (param.type == ParameterType::Float) {
                if (auto d = r.number(p, pp, "default", false, -kBig, kBig))
                    param.default_float = *d;
            } else if (param.type == ParameterType::Bool) {
                if (auto d = r.boolean(p, pp, "default", false)) param.default_bool = *d;
            } else {
                r.error(JsonReader::child(pp, "default"), "expected no default for a trigger");
            }
        }
        // Lookup by name returns the first match, so a second parameter of the same name could not
        // be reached.
        if (c.find_parameter(param.name) >= 0) {
            r.error(JsonReader::child(pp, "name"),
                    "expected a name not used by an earlier parameter (\"" + param.name + "\")");
            continue;
        }
        c.parameters.push_back(std::move(param));
    }
}

// Returns the index of `path`, adding it on first sight: "A", "B", "A" give 0, 1, 0 and a list of
// two. The list is shared by all layers and only grows, so indexes handed out earlier stay valid.
int intern_part(Controller& c, const std::string& path) {
    auto it = std::find(c.part_paths.begin(), c.part_paths.end(), path);
    if (it != c.part_paths.end()) return static_cast<int>(it - c.part_paths.begin());
    c.part_paths.push_back(path);
    return static_cast<int>(c.part_paths.size()) - 1;
}

// Adds one state to the layer if its name is present and unused. A bad clip or speed is reported
// but does not keep the state out, so transitions naming it still resolve and raise no misleading
// follow-up errors.
void read_state(JsonReader& r, const json& s, const std::string& sp, const ClipLookup& clips,
                Controller& c, Layer& layer) {
    if (!r.object(s, sp, "a state {name, clip, speed, speed_parameter}")) return;
    r.only_keys(s, sp, {"name", "clip", "speed", "speed_parameter"});
    State st;
    auto name = r.text(s, sp, "name", true);
    if (auto clip = r.text(s, sp, "clip", false)) {
        // An empty lookup function counts as finding nothing. A state that names no clip at all
        // skips this block and is a valid empty state.
        st.clip = clips ? clips(*clip) : nullptr;
        if (!st.clip)
            r.error(JsonReader::child(sp, "clip"),
                    "expected the name of a loaded clip (no clip \"" + *clip + "\")");
    }
    if (auto v = r.number(s, sp, "speed", false, -kBig, kBig)) st.speed = *v;
    if (auto p = r.text(s, sp, "speed_parameter", false)) {
        // The index is tested for -1 before it is used to read the type; swapping the two tests
        // would read outside the list.
        st.speed_parameter = c.find_parameter(*p);
        if (st.speed_parameter < 0 ||
            c.parameters[static_cast<std::size_t>(st.speed_parameter)].type !=
                ParameterType::Float) {
            r.error(JsonReader::child(sp, "speed_parameter"),
                    "expected the name of a float parameter (not \"" + *p + "\")");
            st.speed_parameter = -1;
        }
    }
    if (!name) return;
    st.name = *name;
    if (layer.find_state(st.name) >= 0) {
        r.error(JsonReader::child(sp, "name"),
                "expected a name not used by an earlier state of the layer (\"" + st.name + "\")");
        return;
    }
    // Runs after the name checks so that a rejected state adds no parts. The result runs parallel
    // to the clip's tracks: track_parts[2] is the part moved by tracks[2].
    if (st.clip)
        for (const Track& t : st.clip->tracks) st.track_parts.push_back(intern_part(c, t.path));
    layer.states.push_back(std::move(st));
}

// Appends a condition to `tr` only when its parameter exists and its mode suits the parameter's
// type.
void read_condition(JsonReader& r, const json& j, const std::string& cp, const Controller& c,
                    Transition& tr) {
    if (!r.object(j, cp, "a condition {parameter, mode, threshold}")) return;
    r.only_keys(j, cp, {"parameter", "mode", "threshold"});
    auto param = r.text(j, cp, "parameter", true);
    auto mode = r.text(j, cp, "mode", true);
    if (!param || !mode) return;
    Condition cond;
    cond.parameter = c.find_parameter(*param);
    if (cond.parameter < 0) {
        r.error(JsonReader::child(cp, "parameter"),
                "expected the name of a parameter (no parameter \"" + *param + "\")");
        return;
    }
    const ParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
    // Stays null while the mode suits the type. Otherwise it holds the modes that would suit, for
    // the error text below.
    const char* fits = nullptr;
    if (*mode == "greater" || *mode == "less") {
        cond.mode = *mode == "greater" ? ConditionMode::Greater : ConditionMode::Less;
        if (type != ParameterType::Float) fits = "true or false for a bool, trigger for a trigger";
        // Read even when the mode does not suit the type, so that a bad threshold is reported in
        // the same load.
        if (auto t = r.number(j, cp, "threshold", true, -kBig, kBig)) cond.threshold = *t;
    } else if (*mode == "true" || *mode == "false") {
        cond.mode = *mode == "true" ? ConditionMode::True : ConditionMode::False;
        if (type != ParameterType::Bool)
            fits = "greater or less for a float, trigger for a trigger";
    } else if (*mode == "trigger") {
        cond.mode = ConditionMode::Trigger;
        if (type != ParameterType::Trigger)
            fits = "greater or less for a float, true or false for a bool";
    } else {
        r.error(JsonReader::child(cp, "mode"),
                "expected one of: greater, less, true, false, trigger");
        return;
    }
    if (fits) {
        r.error(JsonReader::child(cp, "mode"), std::string("expected a mode fitting the ") +
                                                   type_name(type) + " parameter \"" + *param +
                                                   "\" (" + fits + ")");
        return;
    }
    // The mode is known to suit the type here, so a type other than Float means that the condition
    // compares with no number.
    if (j.contains("threshold") && type != ParameterType::Float)
        r.error(JsonReader::child(cp, "threshold"),
                "expected no threshold for a " + std::string(type_name(type)) + " condition");
    tr.conditions.push_back(cond);
}

// Reads one of the layer's two transition lists. With `any_state` set, a "from" key is not
// accepted and `tr.from` keeps its -1, which stands for any state.
void read_transitions(JsonReader& r, const json& lj, const std::string& lp, const char* key,
                      bool any_state, const Controller& c, Layer& layer) {
    const json* list = r.array(lj, lp, key, false, "a list of transitions");
    if (!list) return;
    const std::string listp = JsonReader::child(lp, key);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& t = (*list)[i];
        const std::string tp = JsonReader::child(listp, i);
        if (!r.object(t, tp, "a transition {from, to, conditions, exit_time, duration}")) continue;
        if (any_state)
            r.only_keys(t, tp,
                        {"to", "conditions", "exit_time", "duration", "can_transition_to_self"});
        else
            r.only_keys(t, tp, {"from", "to", "conditions", "exit_time", "duration"});
        Transition tr;
        // Records whether the transition can be kept, while reading goes on to find further
        // mistakes in it.
        bool good = true;
        if (!any_state) {
            if (auto from = r.text(t, tp, "from", true)) {
                // Only states already in the layer are found, so the states must have been read
                // first.
                tr.from = layer.find_state(*from);
                if (tr.from < 0) {
                    r.error(
                        JsonReader::child(tp, "from"),
                        "expected the name of a state of this layer (no state \"" + *from + "\")");
                    good = false;
                }
            } else {
                good = false;
            }
        }
        if (auto to = r.text(t, tp, "to", true)) {
            tr.to = layer.find_state(*to);
            if (tr.to < 0) {
                r.error(JsonReader::child(tp, "to"),
                        "expected the name of a state of this layer (no state \"" + *to + "\")");
                good = false;
            }
        } else {
            good = false;
        }
        // Counts the conditions as written, not as accepted. If the single condition names an
        // unknown parameter, `tr.conditions` is empty but this is 1, so the author sees that error
        // alone and not also the one about having no conditions.
        std::size_t authored_conditions = 0;
        if (const json* conds = r.array(t, tp, "conditions", false, "a list of conditions")) {
            authored_conditions = conds->size();
            const std::string cp = JsonReader::child(tp, "conditions");
            for (std::size_t k = 0; k < conds->size(); ++k)
                read_condition(r, (*conds)[k], JsonReader::child(cp, k), c, tr);
        }
        if (auto e = r.number(t, tp, "exit_time", false, 0.0f, kBig)) tr.exit_time = *e;
        if (auto d = r.number(t, tp, "duration", false, 0.0f, kBig)) tr.duration = *d;
        if (any_state)
            if (auto s = r.boolean(t, tp, "can_transition_to_self", false))
                tr.can_transition_to_self = *s;
        // Tests whether an exit time is present, not its value, so an exit_time of 0 is enough for
        // a transition without conditions.
        if (good && authored_conditions == 0 && !tr.exit_time) {
            r.error(tp, "expected conditions or an exit_time (a transition needs one of them)");
            good = false;
        }
        if (good) layer.transitions.push_back(std::move(tr));
    }
}

// Fills a local layer and adds it to the controller last, once its name proves present and unused.
// The contents are checked even when the name is bad.
void read_layer(JsonReader& r, const json& lj, const std::string& lp, const ClipLookup& clips,
                Controller& c) {
    if (!r.object(lj, lp, "a layer {name, weight, default_state, states, transitions}")) return;
    r.only_keys(
        lj, lp,
        {"name", "weight", "default_state", "states", "transitions", "any_state_transitions"});
    Layer layer;
    auto name = r.text(lj, lp, "name", true);
    if (auto w = r.number(lj, lp, "weight", false, 0.0f, 1.0f)) layer.weight = *w;
    const json* states = r.array(lj, lp, "states", true, "a list of one or more states");
    if (states) {
        if (states->empty())
            r.error(JsonReader::child(lp, "states"), "expected a list of one or more states");
        const std::string sp = JsonReader::child(lp, "states");
        for (std::size_t i = 0; i < states->size(); ++i)
            read_state(r, (*states)[i], JsonReader::child(sp, i), clips, c, layer);
    }
    // Without this key the index stays 0, the first state accepted.
    if (auto d = r.text(lj, lp, "default_state", false)) {
        layer.default_state = layer.find_state(*d);
        if (layer.default_state < 0) {
            r.error(JsonReader::child(lp, "default_state"),
                    "expected the name of a state of this layer (no state \"" + *d + "\")");
            // Puts a usable index back in place of -1; the error just recorded still fails the
            // load.
            layer.default_state = 0;
        }
    }
    // Any-state transitions are tried before the current state's own.
    read_transitions(r, lj, lp, "any_state_transitions", true, c, layer);
    // Both calls append to the same list, so swapping them would change the order in which
    // transitions are tried.
    read_transitions(r, lj, lp, "transitions", false, c, layer);
    if (!name) return;
    layer.name = *name;
    if (c.find_layer(layer.name) >= 0) {
        r.error(JsonReader::child(lp, "name"),
                "expected a name not used by an earlier layer (\"" + layer.name + "\")");
        return;
    }
    c.layers.push_back(std::move(layer));
}

}  // namespace

// Exact match by linear search, giving the first index or -1. read_state also calls it on a
// half-filled layer to catch repeated names.
int Layer::find_state(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Gives the index that conditions and speed parameters store, or -1, which callers must test
// before indexing.
int Controller::find_parameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Also serves as the check for repeated names while layers are being added.
int Controller::find_layer(std::string_view n) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

LoadResult<Controller> parse_controller(const json& root, std::string_view source,
                                        const ClipLookup& clips) {
    JsonReader r(source);
    Controller c;
    if (!r.object(root, "", "a controller object {name, parameters, layers}"))
        return LoadResult<Controller>::fail(r.take_errors());
    r.only_keys(root, "", {"name", "parameters", "layers"});
    if (auto n = r.text(root, "", "name", true)) c.name = *n;
    // Has to run before the layers, whose states and conditions look parameters up by name.
    read_parameters(r, root, c);
    if (const json* layers = r.array(root, "", "layers", true, "a list of one or more layers")) {
        // An empty list is reported here because the array check alone does not cover it; the loop
        // then has nothing to do.
        if (layers->empty()) r.error("/layers", "expected a list of one or more layers");
        for (std::size_t i = 0; i < layers->size(); ++i)
            read_layer(r, (*layers)[i], JsonReader::child("/layers", i), clips, c);
    }
    // Bad entries may have been left out of `c` by now, so it must not be returned once an error
    // is recorded.
    if (!r.ok()) return LoadResult<Controller>::fail(r.take_errors());
    return LoadResult<Controller>::ok(std::move(c));
}

// Stops at text that is not valid JSON, so content errors are reported only for a document that
// parsed.
LoadResult<Controller> parse_controller_text(std::string_view json_text, std::string_view source,
                                             const ClipLookup& clips) {
    JsonReader r(source);
    json root = parse_json_text(json_text, r);
    if (!r.ok()) return LoadResult<Controller>::fail(r.take_errors());
    return parse_controller(root, source, clips);
}

// A read failure returns its own errors before any parsing; otherwise the path names the source in
// later ones.
LoadResult<Controller> load_controller_file(const std::string& path, const ClipLookup& clips) {
    std::string text;
    std::vector<LoadError> errors;
    if (!read_text_file(path, text, errors)) return LoadResult<Controller>::fail(std::move(errors));
    return parse_controller_text(text, path, clips);
}

}  // namespace pf::anim
