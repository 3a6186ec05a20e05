// Vibrations: presets or custom clips per feedback, constant patterns, and the switch.
#include <gtest/gtest.h>

#include "feedback_fixture.h"
#include "services/haptic_player.h"
#include "services/sfx_manager.h"

namespace {

using feedback_test::FeedbackTest;
using Kind = pf::haptics::HapticRequest::Kind;
using pf::haptics::Preset;
using Record = pf::haptics::HapticRecord;

// Paired by index with kPresets: kOps[1], PlayShotHaptic, has to give kPresets[1], LightImpact.
// Both lists must keep the same order.
const char* const kOps[] = {"PlayDrawHaptic",        "PlayShotHaptic",     "PlayCollectHaptic",
                            "PlayWindowBreakHaptic", "PlayDoorKickHaptic", "PlayMeleeHaptic"};
// These repeat the presets authored in make(). All six differ, so a feedback wired to the wrong
// field shows up.
const Preset kPresets[] = {Preset::Selection,   Preset::LightImpact, Preset::Success,
                           Preset::HeavyImpact, Preset::RigidImpact, Preset::MediumImpact};

class HapticPlayerTest : public FeedbackTest {
protected:
    // Custom clips for the draw and shot feedbacks only.
    HapticPlayer* make(bool custom) {
        // Both clips are written and named in the template whatever `custom` says, so
        // useCustomHaptics alone decides between clip and preset.
        files["haptics/draw.json"] = R"({"points": [[0, 0.2, 0.5], [0.05, 0.2, 0.5]]})";
        files["haptics/shot.json"] = R"({"points": [[0, 1, 1], [0.02, 1, 1]]})";
        files["templates/haptics.json"] = R"({"name": "Haptics", "components": [{
            "type": "HapticPlayer", "useCustomHaptics": )" +
                                          std::string(custom ? "true" : "false") + R"(,
            "drawCustomHaptic": "haptics/draw", "shotCustomHaptic": "haptics/shot",
            "drawHaptic": "selection", "shotHaptic": "light_impact", "cashHaptic": "success",
            "windowBreakHaptic": "heavy_impact", "doorKickHaptic": "rigid_impact",
            "meleeHaptic": "medium_impact",
            "garageDoorAmplitude": 0.6, "garageDoorFrequency": 0.3, "garageDoorDuration": 1.5,
            "slideAmplitude": 0.4, "slideFrequency": 0.8, "slideDuration": 0.7}]})";
        pf::Object* o = spawn("templates/haptics");
        return o ? o->get_component<HapticPlayer>() : nullptr;
    }
    // Needs at least one record, since back() on an empty list is undefined.
    const Record& last() { return vibrations().records().back(); }
};

TEST_F(HapticPlayerTest, PresetsWithoutCustomHaptics) {
    HapticPlayer* h = make(false);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HapticPlayer::instance, h);
    // Without custom haptics no clip player is made, so _player staying null is the normal state
    // here.
    EXPECT_EQ(h->_player, nullptr);
    for (int i = 0; i < 6; ++i) {
        // The feedbacks are called by name. A name that is not registered stops the test here,
        // before last() could read the record of an earlier call.
        ASSERT_TRUE(pf::invoke_operation(*h, kOps[i]));
        EXPECT_EQ(last().request.kind, Kind::Preset) << kOps[i];
        EXPECT_EQ(last().request.preset, kPresets[i]) << kOps[i];
    }
    EXPECT_EQ(vibrations().records().size(), 6u);
}

TEST_F(HapticPlayerTest, CustomClipsWhereSetAndPresetsElsewhere) {
    HapticPlayer* h = make(true);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->_player, nullptr);
    // The clip player sits on the same object as the HapticPlayer, which keeps a pointer to it.
    EXPECT_EQ(h->object().get_component<pf::HapticClipPlayer>(), h->_player);
    h->PlayDrawHaptic();
    EXPECT_EQ(last().request.kind, Kind::Clip);
    EXPECT_EQ(last().request.clip, "haptics/draw");
    h->PlayShotHaptic();
    EXPECT_EQ(last().request.clip, "haptics/shot");
    h->PlayCollectHaptic();  // no custom cash clip
    EXPECT_EQ(last().request.kind, Kind::Preset);
    EXPECT_EQ(last().request.preset, Preset::Success);
}

TEST_F(HapticPlayerTest, ContinuousPatternsUseTheirAuthoredValues) {
    HapticPlayer* h = make(false);
    ASSERT_NE(h, nullptr);
    h->PlayGarageDoorHaptic();
    EXPECT_EQ(last().request.kind, Kind::Constant);
    EXPECT_FLOAT_EQ(last().request.amplitude, 0.6f);
    EXPECT_FLOAT_EQ(last().request.frequency, 0.3f);
    EXPECT_FLOAT_EQ(last().request.duration, 1.5f);
    // Started while the 1.5 s garage door pattern is still running; the slide takes its place.
    h->PlaySlideHaptic();
    EXPECT_FLOAT_EQ(last().request.amplitude, 0.4f);
    EXPECT_FLOAT_EQ(last().request.frequency, 0.8f);
    EXPECT_FLOAT_EQ(last().request.duration, 0.7f);
    // 30 frames fall short of the slide's 0.7 s and 60 go beyond it. At a steady step 60 frames
    // also stay below 1.5 s, so the silence at the end shows that the garage door pattern did not
    // carry on.
    engine->run_frames(30);  // real time moves the device on
    EXPECT_TRUE(haptics->haptics().is_playing());
    engine->run_frames(30);
    EXPECT_FALSE(haptics->haptics().is_playing());
}

TEST_F(HapticPlayerTest, VibrationOffRecordsNothingButStopStillStops) {
    HapticPlayer* h = make(true);
    ASSERT_NE(h, nullptr);
    // Started while vibration is still on, so that there is something left to stop later.
    h->PlayGarageDoorHaptic();
    ASSERT_TRUE(haptics->haptics().is_playing());
    // Cleared so that the checks below see only what happens after the switch goes off.
    vibrations().clear();
    // No restart follows, so the switch has to be read on each call and not once at start.
    pf::PlayerPrefs::set_int("Vibration", 0);
    for (const char* op : kOps) pf::invoke_operation(*h, op);
    h->PlayGarageDoorHaptic();
    h->PlaySlideHaptic();
    h->StartContinuousHaptic(1, 1, 1);
    EXPECT_TRUE(vibrations().records().empty());
    // Stopping ignores the switch. Otherwise a pattern begun before vibration was turned off would
    // run on to its end.
    h->StopContinuousHaptic();
    ASSERT_EQ(vibrations().records().size(), 1u);
    EXPECT_EQ(last().kind, Record::Kind::Stop);
    EXPECT_FALSE(haptics->haptics().is_playing());
}

TEST_F(HapticPlayerTest, SoundOffLeavesHapticsAlone) {
    HapticPlayer* h = make(false);
    ASSERT_NE(h, nullptr);
    // SFX and Vibration are separate switches: sound off must still leave one record for the shot.
    pf::PlayerPrefs::set_int("SFX", 0);
    h->PlayShotHaptic();
    EXPECT_EQ(vibrations().records().size(), 1u);
}

}  // namespace
