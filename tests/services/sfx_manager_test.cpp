// Sound effects: which clip each operation plays, at what volume and where, the shared source
// cutting off its last sound, and the switches that silence everything.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "feedback_fixture.h"
#include "platform/files/packaged_files.h"
#include "services/haptic_player.h"
#include "services/settings_manager.h"
#include "services/sfx_manager.h"

namespace {

using feedback_test::FeedbackTest;
using Tarsel::State;
using Tarsel::StateManager;

// The 17 names serve as JSON field, file name and expected clip name at once, so a playback record
// shows directly which field its sound came from.
const char* const kClipFields[] = {
    "pistolSFX",     "assaultRifleSFX", "smgSFX",       "rocketSFX",    "shotgunSFX",
    "sniperSFX",     "silencedShotSFX", "doorKickSFX",  "liftGateSFX",  "glassBreakSFX",
    "kickSFX",       "explosionSFX",    "enemyShotSFX", "finalShotSFX", "finalShotHitSFX",
    "enemyGruntSFX", "collectSFX"};

class SFXManagerTest : public FeedbackTest {
protected:
    // Every clip field names a sound of its own (the field name); volumes are distinct.
    SFXManager* make(const std::vector<std::string>& leave_out = {}) {
        // Each entry starts with its own comma, so the text can follow "collectVolume" directly
        // and stays valid JSON even when names are left out. A left out clip gets neither a file
        // nor a field.
        std::string fields;
        for (const char* f : kClipFields) {
            if (std::find(leave_out.begin(), leave_out.end(), f) != leave_out.end()) continue;
            files[std::string("sounds/") + f + ".json"] = feedback_test::tone(0.5);
            fields += std::string(", \"") + f + "\": \"sounds/" + f + "\"";
        }
        files["templates/sfx.json"] = R"({"name": "SFX", "components": [{"type": "SFXManager",
            "shotVolume": 0.9, "doorKickVolume": 0.8, "liftGateVolume": 0.7,
            "glassBreakVolume": 0.6, "kickVolume": 0.5, "explosionVolume": 0.45,
            "enemyShotVolume": 0.4, "finalShotVolume": 0.3, "finalShotHitVolume": 0.25,
            "enemyGruntVolume": 0.2, "collectVolume": 0.1)" +
                                      fields + "}]}";
        // A failed spawn is passed on as null, which is why each test asserts the result before
        // using it.
        pf::Object* o = spawn("templates/sfx");
        return o ? o->get_component<SFXManager>() : nullptr;
    }
    // Call this only after something has played, since back() on an empty list is undefined.
    const pf::audio::PlaybackRecord& last() { return sounds().playbacks().back(); }
    // Every operation once.
    static void play_everything(SFXManager& m) {
        // The cast passes 0 to 5, giving six shots. With the eight plain and three positional
        // calls below that makes 17 playbacks, the number SoundOffOrLevelMapSilencesEverything
        // expects, so a call added here changes that count too.
        for (int w = 0; w < 6; ++w) m.PlayShotSFX(WeaponType(w));
        m.PlaySilencedShotSFX();
        m.PlayDoorKickSFX();
        m.PlayLiftGateSFX();
        m.PlayGlassBreakSFX();
        m.PlayKickSFX();
        m.PlayFinalShotSFX();
        m.PlayFinalShotHitSFX();
        m.PlayCollectSFX();
        m.PlayExplosionSFX({1, 0, 0});
        m.PlayEnemyShotSFX({1, 0, 0});
        m.PlayEnemyGruntSFX({1, 0, 0});
    }
};

TEST_F(SFXManagerTest, EachOperationPlaysItsClipAtItsVolume) {
    SFXManager* m = make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(SFXManager::instance, m);
    ASSERT_NE(m->_audioSource, nullptr);
    struct Case {
        const char* operation;
        nlohmann::json argument;
        const char* clip;
        float volume;
        bool positional;
    };
    const nlohmann::json at = {2, 0, 3};
    // The six weapon shots and the silenced shot share shotVolume, 0.9, while the other rows have
    // volumes of their own. A mixed up volume field therefore shows as a wrong number, not just a
    // wrong clip.
    const Case cases[] = {
        {"PlayShotSFX", "PISTOL", "pistolSFX", 0.9f, false},
        {"PlayShotSFX", "ASSAULT_RIFLE", "assaultRifleSFX", 0.9f, false},
        {"PlayShotSFX", "SMG", "smgSFX", 0.9f, false},
        {"PlayShotSFX", "ROCKET", "rocketSFX", 0.9f, false},
        {"PlayShotSFX", "SHOTGUN", "shotgunSFX", 0.9f, false},
        {"PlayShotSFX", "SNIPER", "sniperSFX", 0.9f, false},
        {"PlaySilencedShotSFX", nullptr, "silencedShotSFX", 0.9f, false},
        {"PlayDoorKickSFX", nullptr, "doorKickSFX", 0.8f, false},
        {"PlayLiftGateSFX", nullptr, "liftGateSFX", 0.7f, false},
        {"PlayGlassBreakSFX", nullptr, "glassBreakSFX", 0.6f, false},
        {"PlayKickSFX", nullptr, "kickSFX", 0.5f, false},
        {"PlayFinalShotSFX", nullptr, "finalShotSFX", 0.3f, false},
        {"PlayFinalShotHitSFX", nullptr, "finalShotHitSFX", 0.25f, false},
        {"PlayCollectSFX", nullptr, "collectSFX", 0.1f, false},
    };
    for (const Case& c : cases) {
        // Operations run by name with a JSON argument, so this also checks that a weapon can be
        // given as text such as "SMG". Rows without an argument pass null.
        ASSERT_TRUE(pf::invoke_operation(*m, c.operation, c.argument)) << c.operation;
        EXPECT_EQ(last().clip, c.clip) << c.operation;
        EXPECT_FLOAT_EQ(last().params.volume, c.volume) << c.clip;
        EXPECT_FALSE(last().params.spatial) << c.clip;
    }
    // Positional sounds: placed at the given point, beside the shared source's sound.
    const std::size_t before = sounds().playing_count();
    struct Placed {
        void (SFXManager::*play)(glm::vec3);
        const char* clip;
        float volume;
    };
    for (const Placed p : {Placed{&SFXManager::PlayExplosionSFX, "explosionSFX", 0.45f},
                           Placed{&SFXManager::PlayEnemyShotSFX, "enemyShotSFX", 0.4f},
                           Placed{&SFXManager::PlayEnemyGruntSFX, "enemyGruntSFX", 0.2f}}) {
        (m->*p.play)(glm::vec3(0.5f, 0, 0));  // within full-volume distance of the listener
        EXPECT_EQ(last().clip, p.clip);
        EXPECT_FLOAT_EQ(last().params.volume, p.volume) << p.clip;
        EXPECT_TRUE(last().params.spatial) << p.clip;
        EXPECT_EQ(last().params.position, glm::vec3(0.5f, 0, 0)) << p.clip;
    }
    // Three more voices than before show that positional sounds cut off neither one another nor
    // the shared source. On the shared source each would have replaced the last, and the count
    // would not have grown by three.
    EXPECT_EQ(sounds().playing_count(), before + 3);
}

TEST_F(SFXManagerTest, SharedSourceKeepsOnlyTheLastOfTwoSoundsInOneFrame) {
    SFXManager* m = make();
    ASSERT_NE(m, nullptr);
    m->PlayDoorKickSFX();
    m->PlayGlassBreakSFX();
    // Both starts are recorded even though the first voice is cut at once. The list counts sounds
    // started, so whether one is still heard has to be asked of its voice.
    ASSERT_EQ(sounds().playbacks().size(), 2u);
    EXPECT_FALSE(audio->audio().is_voice_playing(sounds().playbacks()[0].voice));
    EXPECT_TRUE(audio->audio().is_voice_playing(sounds().playbacks()[1].voice));
    engine->step();
    EXPECT_EQ(sounds().playing_count(), 1u);
}

// A plain or positional operation without a clip does nothing at all. A shot without a clip still
// takes over the shared source: it stops the current sound and sets the volume.
TEST_F(SFXManagerTest, UnsetClipsPlayNothingButAShotStillCutsTheSharedSound) {
    SFXManager* m = make({"doorKickSFX", "explosionSFX", "smgSFX"});
    ASSERT_NE(m, nullptr);
    m->PlayDoorKickSFX();
    m->PlayExplosionSFX({0, 0, 0});
    EXPECT_TRUE(sounds().playbacks().empty());
    m->PlayCollectSFX();
    ASSERT_TRUE(m->_audioSource->is_playing());
    m->PlayShotSFX(WeaponType::SMG);  // no clip for the SMG: the shared source falls silent
    // The one playback is the collect sound; the SMG shot added none.
    EXPECT_EQ(sounds().playbacks().size(), 1u);
    EXPECT_FALSE(m->_audioSource->is_playing());
    // 0.9 is the shot volume, not the 0.1 of the collect sound, so the shot reached the source
    // although it had nothing to play.
    EXPECT_FLOAT_EQ(m->_audioSource->volume, 0.9f);
}

// Sound needs both conditions: "SFX" is 1 or missing, and the state is not LevelMap. The cases
// break one condition at a time, and a stored 2 counts as off.
TEST_F(SFXManagerTest, SoundOffOrLevelMapSilencesEverything) {
    SFXManager* m = make();
    ASSERT_NE(m, nullptr);
    struct Case {
        int stored;  // "SFX"; -1 missing
        State state;
        bool plays;
    };
    for (const Case c : {Case{0, State::Game, false}, Case{1, State::LevelMap, false},
                         Case{-1, State::LevelMap, false}, Case{2, State::Game, false},
                         Case{1, State::Menu, true}, Case{-1, State::PreGame, true}}) {
        // Playbacks from the previous case would otherwise be added to this one's count of 17 or
        // 0.
        sounds().clear_playbacks();
        pf::PlayerPrefs::delete_all();
        if (c.stored >= 0) pf::PlayerPrefs::set_int("SFX", c.stored);
        StateManager::SetState(c.state);
        EXPECT_EQ(m->CanPlaySFX(), c.plays) << c.stored << " " << int(c.state);
        // Each operation is called without asking CanPlaySFX first, so the operations themselves
        // must hold the sound back.
        play_everything(*m);
        EXPECT_EQ(sounds().playbacks().size(), c.plays ? 17u : 0u)
            << c.stored << " " << int(c.state);
    }
}

// The shipped holders template loads with our sounds and plays them.
class ShippedHoldersTest : public FeedbackTest {};

// Reads the real data folder below PS_SOURCE_DIR, or below the working directory when that is not
// set, so running it from elsewhere needs the variable.
TEST_F(ShippedHoldersTest, FeedbackHoldersPlayOurSounds) {
    const char* root = std::getenv("PS_SOURCE_DIR");
    pf::PackagedFiles packaged(std::filesystem::path(root ? root : ".") / "data");
    // The reader replaces the source of content for this test and must be set before spawn. It
    // holds packaged by reference, so packaged has to live as long as anything is read through it.
    pf::set_content_reader([&packaged](const std::string& path, std::string& error) {
        return packaged.read_text(path, &error);
    });
    pf::Object* holders = spawn("templates/feedback_holders");
    ASSERT_NE(holders, nullptr);
    ASSERT_NE(SFXManager::instance, nullptr);
    ASSERT_NE(HapticPlayer::instance, nullptr);
    EXPECT_NE(SettingsManager::instance, nullptr);
    SFXManager::instance->PlayShotSFX(WeaponType::PISTOL);
    SFXManager::instance->PlayEnemyGruntSFX({0, 0, 2});
    // The shot and the grunt are checked by position in the list, so the order of the two calls
    // above matters.
    ASSERT_EQ(sounds().playbacks().size(), 2u);
    EXPECT_EQ(sounds().playbacks()[0].clip, "pistol_shot");
    EXPECT_EQ(sounds().playbacks()[1].clip, "enemy_grunt");
    HapticPlayer::instance->PlayShotHaptic();
    ASSERT_EQ(vibrations().records().size(), 1u);
    EXPECT_EQ(vibrations().records()[0].request.preset, pf::haptics::Preset::LightImpact);
}

}  // namespace
