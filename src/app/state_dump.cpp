/*
 * Walks the object tree from the world's roots and nests each object's children inside it.
 * Transforms and time are rounded to three decimals, while component fields go in as
 * pf::write_fields returns them. The hash runs over the dumped text, so it depends on names,
 * values and array order.
 */
#include "app/state_dump.h"

#include <cstdio>

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/time/time.h"

namespace {

nlohmann::json round3(const glm::vec3& v) {
    // Scales in double and rounds to the nearest thousandth: 1.23456 becomes 1235, then 1.235.
    auto r = [](float f) { return double(std::llround(double(f) * 1000.0)) / 1000.0; };
    return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

nlohmann::json dump_object(pf::Object& o) {
    nlohmann::json j;
    j["name"] = o.name();
    j["active"] = o.active_self();
    j["position"] = round3(o.transform().position());
    j["rotation"] = round3(o.transform().euler_angles());
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : o.components()) {
        nlohmann::json cj;
        cj["type"] = c->type() ? c->type()->name : std::string("(code)");
        cj["fields"] = pf::write_fields(*c);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    nlohmann::json kids = nlohmann::json::array();
    for (pf::Transform* t : o.transform().children()) kids.push_back(dump_object(t->object()));
    j["children"] = std::move(kids);  // a copy here would make deep chains quadratic
    return j;
}

}  // namespace

nlohmann::json dump_state(pf::Engine& engine) {
    nlohmann::json j;
    j["frame"] = pf::Time::frame_count();
    j["time"] = double(std::llround(pf::Time::time() * 1000.0)) / 1000.0;
    j["scene"] = engine.scenes().active_scene_name();
    nlohmann::json roots = nlohmann::json::array();
    for (pf::Object* o : engine.world().roots()) roots.push_back(dump_object(*o));
    j["objects"] = std::move(roots);
    return j;
}

uint64_t state_hash(const nlohmann::json& state) {
    const std::string text = state.dump();
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        // XOR comes before the multiply, so byte order matters; the unsigned product wraps modulo
        // 2^64 by definition.
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
