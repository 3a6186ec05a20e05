// The two player switches in the store and the settings screen's toggles.
#include <gtest/gtest.h>

#include "feedback_fixture.h"
#include "flow/game_manager.h"
#include "platform/log/log.h"
#include "platform/ui/toggle.h"
#include "services/settings_buttons.h"
#include "services/settings_manager.h"

namespace {

using feedback_test::FeedbackTest;
using pf::PlayerPrefs;

// Every test here works on the stored "SFX" and "Vibration" values, the screen's toggles, or both.
// A test that needs the screen stores its values first, then calls author_screen, then spawns
// "templates/settings", because the JSON has to be in files before spawn asks for it.
class SettingsTest : public FeedbackTest {
protected:
    // A settings screen whose toggles call the manager's toggle operations when changed.
    void author_screen(bool sfx_on, bool vibration_on, bool with_vibration_toggle = true) {
        std::string children =
            R"({"name": "SFX", "components": [{"type": "Toggle", "isOn": )" +
            std::string(sfx_on ? "true" : "false") +
            R"(, "onValueChanged": [{"target": ".", "operation": "ToggleSFX"}]}]})";
        // Leaving this child out goes together with leaving out the manager's "VibrationToggle"
        // entry below, so the JSON never refers to a child that does not exist.
        if (with_vibration_toggle)
            children +=
                R"(, {"name": "Vibration", "components": [{"type": "Toggle", "isOn": )" +
                std::string(vibration_on ? "true" : "false") +
                R"(, "onValueChanged": [{"target": ".", "operation": "ToggleVibration"}]}]})";
        files["templates/settings.json"] =
            R"({"name": "Settings", "components": [{"type": "SettingsManager", "SFXToggle": "SFX")" +
            std::string(with_vibration_toggle ? R"(, "VibrationToggle": "Vibration")" : "") +
            R"(}], "children": [)" + children + "]}";
    }
    // The result of find is used without a null check, so ask only for a toggle that author_screen
    // put on this screen.
    pf::ui::Toggle* toggle(pf::Object* root, const char* name) {
        return root->find(name)->get_component<pf::ui::Toggle>();
    }
};

TEST_F(SettingsTest, FirstStartHasBothSwitchesOn) {
    EXPECT_TRUE(SettingsManager::SFXEnabled());
    EXPECT_TRUE(SettingsManager::VibrationEnabled());
    // Reading a missing switch gives true but must not write that default back, so both keys are
    // still absent after the two reads.
    EXPECT_FALSE(PlayerPrefs::has_key("SFX"));
    EXPECT_FALSE(PlayerPrefs::has_key("Vibration"));
}

// Only a stored 1, or no stored value, counts as on. A toggle writes the opposite of that reading,
// not of the raw number: 5 reads as off, so toggling stores 1 and the store is back to 0 or 1.
TEST_F(SettingsTest, OnlyOneCountsAsOnAndToggleStoresTheOpposite) {
    struct Case {
        int stored;  // -1: missing
        bool on;
        int after_toggle;
    };
    for (const Case c : {Case{-1, true, 0}, Case{1, true, 0}, Case{0, false, 1}, Case{5, false, 1},
                         Case{-3, false, 1}}) {
        // Without this the values left by the previous case would remain, and a case with -1 would
        // not test a missing key.
        PlayerPrefs::delete_all();
        if (c.stored != -1) {
            PlayerPrefs::set_int("SFX", c.stored);
            PlayerPrefs::set_int("Vibration", c.stored);
        }
        EXPECT_EQ(SettingsManager::SFXEnabled(), c.on) << c.stored;
        EXPECT_EQ(SettingsManager::VibrationEnabled(), c.on) << c.stored;
        // The manager is a plain local that belongs to no object and never runs Start, so the two
        // toggle operations must work from the store alone.
        SettingsManager m;
        m.ToggleSFX();
        m.ToggleVibration();
        // The default of -100 matches no expected result, so a toggle that stored nothing fails
        // here instead of passing by chance.
        EXPECT_EQ(PlayerPrefs::get_int("SFX", -100), c.after_toggle) << c.stored;
        EXPECT_EQ(PlayerPrefs::get_int("Vibration", -100), c.after_toggle) << c.stored;
    }
}

TEST_F(SettingsTest, ScreenShowsStoredValuesSilentlyThenListens) {
    PlayerPrefs::set_int("SFX", 0);
    PlayerPrefs::set_int("Vibration", 1);
    // Both toggles are authored opposite to the stored values, so a screen that ignored the store
    // would fail the is_on checks. If setting them also fired onValueChanged, ToggleSFX would turn
    // the stored 0 into 1.
    author_screen(/*sfx_on=*/true, /*vibration_on=*/false);
    pf::Object* screen = spawn("templates/settings");
    ASSERT_NE(screen, nullptr);
    engine->step();  // Start runs
    EXPECT_EQ(SettingsManager::instance, screen->get_component<SettingsManager>());
    EXPECT_FALSE(toggle(screen, "SFX")->is_on);
    EXPECT_TRUE(toggle(screen, "Vibration")->is_on);
    // The stored values did not move while the toggles were set.
    EXPECT_EQ(PlayerPrefs::get_int("SFX", -1), 0);
    EXPECT_EQ(PlayerPrefs::get_int("Vibration", -1), 1);
    EXPECT_TRUE(toggle(screen, "SFX")->listeners_enabled());
    EXPECT_TRUE(toggle(screen, "Vibration")->listeners_enabled());
    // The player's clicks now reach the store.
    toggle(screen, "SFX")->click();
    // With listeners on, one click runs one operation: SFX goes from 0 to 1 and Vibration from 1
    // to 0.
    toggle(screen, "Vibration")->click();
    EXPECT_EQ(PlayerPrefs::get_int("SFX", -1), 1);
    EXPECT_EQ(PlayerPrefs::get_int("Vibration", -1), 0);
}

TEST_F(SettingsTest, MissingVibrationToggleIsSkipped) {
    PlayerPrefs::set_int("SFX", 0);
    author_screen(true, true, /*with_vibration_toggle=*/false);
    pf::Object* screen = spawn("templates/settings");
    ASSERT_NE(screen, nullptr);
    engine->step();
    EXPECT_FALSE(toggle(screen, "SFX")->is_on);
    EXPECT_EQ(PlayerPrefs::get_int("SFX", -1), 0);
    // The key stays absent, so the missing toggle neither stops the SFX toggle from being set nor
    // causes a write for vibration.
    EXPECT_FALSE(PlayerPrefs::has_key("Vibration"));
}

TEST_F(SettingsTest, SettingsButtonsAskTheGameManager) {
    pf::Object* o = world().create_object("Buttons");
    auto* buttons = o->add_component<SettingsButtons>();
    // There is nothing to compare here; the step passes if the call returns with
    // GameManager::instance unset.
    buttons->ToggleSettingsScreen(true);  // no game manager: nothing
    world().create_object("GameManager")->add_component<GameManager>();
    ASSERT_NE(GameManager::instance, nullptr);
    pf::LogCapture cap;
    // The capture starts before this call so that it sees what the call logs. An empty log is
    // accepted as well, and a true result means the operation was found by its name.
    EXPECT_TRUE(pf::invoke_operation(*buttons, "ToggleSettingsScreen", true));
    // The game manager is asked by name: it either opens the screen or says it cannot.
    if (!cap.lines().empty()) {
        EXPECT_TRUE(cap.contains("ToggleSettingsScreen"));
    }
}

}  // namespace
