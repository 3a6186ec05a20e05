// A headless engine with recording audio and vibration, an empty in-memory progress store and
// the screen state back at Menu; content comes from the `files` map.
#pragma once

#include <memory>
#include <string>

#include "../platform/core/test_world_fixture.h"
#include "framework/state_manager.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/haptics/haptics_system.h"
#include "platform/haptics/recording_haptics.h"
#include "platform/store/player_prefs.h"

namespace feedback_test {

// A plain tone of `seconds`.
inline std::string tone(double seconds) {
    return R"({"duration": )" + std::to_string(seconds) +
           R"(, "layers": [{"wave": "sine", "frequency": 440}]})";
}

class FeedbackTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pf::PlayerPrefs::use(nullptr);
        pf::PlayerPrefs::delete_all();
        audio = std::make_unique<pf::AudioEngineSystem>(*engine);
        haptics = std::make_unique<pf::HapticsSystem>(*engine);
    }
    void TearDown() override {
        haptics.reset();
        audio.reset();
        EngineTest::TearDown();
        pf::PlayerPrefs::delete_all();
    }
    // Instantiates the template file `name` (already in `files`); fails the test on errors.
    pf::Object* spawn(const std::string& name) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        EXPECT_TRUE(t) << (ctx.errors().empty() ? "" : ctx.errors()[0].text());
        if (!t) return nullptr;
        pf::Object* o = pf::instantiate(world(), *t);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    pf::audio::RecordingBackend& sounds() { return *audio->recording(); }
    pf::haptics::RecordingHaptics& vibrations() { return *haptics->recording(); }

    std::unique_ptr<pf::AudioEngineSystem> audio;
    std::unique_ptr<pf::HapticsSystem> haptics;
};

}  // namespace feedback_test
