// Builds clips and controllers from JSON text for the animation tests; fails the test on errors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/clip_library.h"
#include "platform/animation/controller.h"

namespace pf::anim::testing {

inline std::shared_ptr<const Clip> make_clip(const std::string& json) {
    auto r = parse_clip_text(json, "test clip");
    EXPECT_TRUE(r) << r.error_text();
    return r ? std::make_shared<const Clip>(std::move(*r.value)) : nullptr;
}

inline std::shared_ptr<const Controller> make_controller(const std::string& json,
                                                         const ClipLibrary& clips) {
    auto r = parse_controller_text(json, "test controller", clips.lookup());
    EXPECT_TRUE(r) << r.error_text();
    return r ? std::make_shared<const Controller>(std::move(*r.value)) : nullptr;
}

// One layer, one state playing `clip`.
inline std::string single_state_controller(const std::string& clip, float speed = 1.0f) {
    return R"({"name": "single", "layers": [{"name": "Base", "states": [{"name": "S", "clip": ")" +
           clip + R"(", "speed": )" + std::to_string(speed) + "}]}]}";
}

}  // namespace pf::anim::testing
