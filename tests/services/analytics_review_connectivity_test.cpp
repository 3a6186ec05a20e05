// The analytics reporter's texts and counters, remote values that do not parse, the attribution
// connector's start-up decision, the one-time review prompt and the offline window that freezes
// the game and releases it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "framework/level_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/reachability.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_attribution.h"
#include "platform/services/review_prompt.h"
#include "platform/services/services.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "services/attribution_connector.h"
#include "services/ga_event_manager.h"
#include "services/internet_connection_checker.h"
#include "services/level_text_source.h"
#include "services/review_prompt_manager.h"

namespace {

using pf::PlayerPrefs;
using pf::services::Analytics;

// The game manager's side of the level naming, as a test sets it.
class FakeLevel : public pf::Behaviour, public LevelTextSource {
public:
    // The defaults describe an ordinary level, neither tutorial nor mission, so a test sets only
    // what differs.
    bool tutorial = false, mission = false;
    int missionNumber = 0;
    bool PlayingTutorialLevel() const override { return tutorial; }
    bool PlayingMission() const override { return mission; }
    int PlayingMissionNumber() const override { return missionNumber; }
};

// Events, remote values and attribution go to recording backends which the tests read back. Those
// backends, the store and the time scale are shared by the process, so they are reset around each
// test.
class ServicesGameTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pf::services::stop_services();  // fresh recording backends
        PlayerPrefs::use(nullptr);
        PlayerPrefs::delete_all();
        pf::Time::set_time_scale(1);
    }
    void TearDown() override {
        // Repeated here because a test that stops half-way through the offline window would leave
        // the time scale at 0 and freeze whatever runs next.
        pf::Time::set_time_scale(1);
        pf::services::stop_services();
        EngineTest::TearDown();
    }
    // Gives the events as text in the order they were sent, so one comparison covers kind,
    // wording, order and number.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : Analytics::recording()->events()) out.push_back(e.describe());
        return out;
    }
    // The restart also empties the world, so objects have to be created after this call, not
    // before it.
    void Counters(int tutorial, int level) {
        PlayerPrefs::set_int("TutorialLevel", tutorial);
        PlayerPrefs::set_int("Level", level);
        restart_engine();  // the counters are read once per engine
    }
};

TEST_F(ServicesGameTest, LevelAndMissionTexts) {
    // An overrideNum of -1 means no override; 7 gives "Mission_007" although no mission is being
    // played. Without override or mission the two counters are joined: 5 and 12 give 5 + 12 - 1 =
    // 16, "Level_016". The one is taken off because both counters start at 1, and 1 and 1 must
    // give level 1.
    struct Case {
        int tutorial, level;
        bool inTutorial, mission;
        int missionNumber, overrideNum;
        const char* text;
    } cases[] = {
        {3, 1, true, false, 0, -1, "Level_003"},       {5, 12, false, false, 0, -1, "Level_016"},
        {1, 1, false, false, 0, -1, "Level_001"},      {1, 1, false, true, 2, -1, "Mission_002"},
        {1, 1, false, false, 0, 1000, "Mission_1000"}, {1, 1, false, false, 0, 7, "Mission_007"},
    };
    for (const Case& c : cases) {
        Counters(c.tutorial, c.level);
        // The fake is only placed in the world and never handed to GAEventManager, which has to
        // find it by itself.
        auto* fake = world().create_object("Level")->add_component<FakeLevel>();
        fake->tutorial = c.inTutorial;
        fake->mission = c.mission;
        fake->missionNumber = c.missionNumber;
        EXPECT_EQ(GAEventManager::GetLevelOrMissionText(c.overrideNum), c.text) << c.text;
    }
    // The padding is three digits without the sign, so -1 becomes "-001". Longer numbers such as
    // 1000 are not cut.
    EXPECT_EQ(GAEventManager::MissionText(-1), "Mission_-001");
}

// Asking for a mission's text has a side effect: it raises that mission's counter and sends a
// design event first, then the progression event follows. The design event uses the bare number,
// "Mission_2.1", the progression event the padded one, "Mission_002".
TEST_F(ServicesGameTest, MissionTextsCountOpeningsAndProgressionEventsCarryTheText) {
    auto* fake = world().create_object("Level")->add_component<FakeLevel>();
    fake->mission = true;
    fake->missionNumber = 2;
    GAEventManager::LevelStarted();
    GAEventManager::LevelComplete();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"design Mission_2.1", "progression Start Mission_002",
                                        "design Mission_2.2", "progression Complete Mission_002"}));
    // One start and one completion make 2, so the counter follows the texts asked for and not the
    // times a mission was played.
    EXPECT_EQ(PlayerPrefs::get_int("Mission_2_TimesOpened"), 2);
}

TEST_F(ServicesGameTest, CountedDesignEventsStoreTheirCountersFirst) {
    // Each kind of event has a counter of its own: three guns run up to 3 while the skin after
    // them starts at 1.
    for (int i = 0; i < 3; ++i) GAEventManager::GunUnlocked();
    GAEventManager::SkinUnlocked();
    GAEventManager::LevelSkipped();
    GAEventManager::MultiplierUsed();
    GAEventManager::ExecutionUnlocked();
    GAEventManager::ScopeUnlocked();
    GAEventManager::SilencerUnlocked();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{
                  "design Guns Unlocked: 1", "design Guns Unlocked: 2", "design Guns Unlocked: 3",
                  "design Skins Unlocked: 1", "design Levels Skipped: 1",
                  "design Multipliers Used: 1", "design Executions Unlocked: 1",
                  "design Scopes Unlocked: 1", "design Silencers Unlocked: 1"}));
    // The stored value equals the last number sent, so the counter is raised before the event is
    // built.
    EXPECT_EQ(PlayerPrefs::get_int("GunsUnlocked"), 3);
    // The counters live in the store: a new run goes on counting.
    restart_engine();
    GAEventManager::GunUnlocked();
    // Only the last event is looked at, so it does not matter whether the earlier ones outlast the
    // restart.
    EXPECT_EQ(Events().back(), "design Guns Unlocked: 4");
}

TEST_F(ServicesGameTest, RemoteValuesThatDoNotParseFallBack) {
    // The whole text has to be one decimal int. A sign and leading zeros are accepted ("007" is 7,
    // not octal); blanks, fractions and trailing letters are not. 2147483648 is one above the
    // largest 32-bit int and gives no value instead of wrapping or being clamped.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"1", 1},    {"-7", -7}, {"+3", 3},          {"007", 7},  {"", std::nullopt},
                 {"1.5", {}}, {" 1", {}}, {"2147483648", {}}, {"one", {}}, {"1x", {}}};
    for (const Case& c : cases) EXPECT_EQ(GAEventManager::ParseDecimal(c.text), c.value) << c.text;

    Analytics::recording()->config().set_values({{"good", "12"}, {"bad", "twelve"}});
    // A key that is missing and one that does not parse both give the caller's default, so the
    // result alone does not tell them apart.
    EXPECT_EQ(GAEventManager::GetRemoteConfig("good", 5), 12);
    EXPECT_EQ(GAEventManager::GetRemoteConfig("bad", 5), 5);
    EXPECT_EQ(GAEventManager::GetRemoteConfig("missing", 5), 5);
}

// A remote value that does not parse falls back to its default with one warning per key and
// run, however often it is read; the attribution switch is such a value (it reads as off).
TEST_F(ServicesGameTest, ARemoteValueThatDoesNotParseIsWarnedAboutOnce) {
    // Set up before the first read, because the single warning comes with that read and would
    // otherwise be missed.
    pf::LogCapture log;
    Analytics::recording()->config().set_values(
        {{"lives", "three"}, {AttributionConnector::kSwitchKey, "yes"}});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GAEventManager::GetRemoteConfig("lives", 3), 3);
    // Two connectors read the switch one after the other. One warning in total shows that the
    // memory of it belongs to the key and not to the connector.
    for (int i = 0; i < 2; ++i) {
        world().create_object("Attribution")->add_component<AttributionConnector>();
        engine->run_frames(2);
    }
    EXPECT_FALSE(pf::services::Attribution::connected());
    // Looks for the key inside double quotes, so a longer key that contains it is not counted, and
    // counts warnings only.
    auto warnings_about = [&](const std::string& key) {
        int n = 0;
        for (const auto& line : log.lines())
            if (line.level == pf::LogLevel::Warning &&
                line.text.find("\"" + key + "\"") != std::string::npos)
                ++n;
        return n;
    };
    EXPECT_EQ(warnings_about("lives"), 1);
    EXPECT_EQ(warnings_about(AttributionConnector::kSwitchKey), 1);
}

TEST_F(ServicesGameTest, AttributionConnectsOnceTheSwitchArrivesOnlyWhenItReadsOne) {
    // The key is the same in each round, so the switch value is all that varies.
    pf::services::Attribution::set_configured_key(pf::services::SdkKey(std::string(32, 'A')));
    for (const char* value : {"1", "0", "yes"}) {
        // Each round needs a connect count of zero and a configuration that has not arrived yet.
        // Both are set before the connector exists; a value left from the round before would let
        // it decide at once.
        pf::services::Attribution::use(nullptr);
        Analytics::recording()->config().clear();
        auto* c = world().create_object("Attribution")->add_component<AttributionConnector>();
        engine->run_frames(3);
        EXPECT_FALSE(c->StartupDecided()) << "waits for the remote configuration";
        Analytics::recording()->config().set_values({{AttributionConnector::kSwitchKey, value}});
        engine->run_frames(2);
        EXPECT_TRUE(c->StartupDecided());
        // The comparison gives 1 or 0 as the expected count: "1" connects once, while "0" and
        // "yes" do not connect at start-up.
        EXPECT_EQ(pf::services::Attribution::recording()->connect_count(),
                  value == std::string("1"))
            << value;
        // Back from the background: connects whatever the switch says.
        c->OnApplicationPause(true);
        c->OnApplicationPause(false);
        EXPECT_TRUE(pf::services::Attribution::connected()) << value;
        // The old connector goes before the next round, where it could otherwise react to the new
        // value and disturb the count.
        world().destroy(&c->object());
        engine->run_frames(1);
    }
}

TEST_F(ServicesGameTest, ReviewPromptShowsOnceAtItsLevel) {
    files["catalogue/settings.json"] = R"({"$type": "GameSettings", "LoadingScreenTime": 2, "ShowReviewPromptOnLevel": 4})";
    // The request count runs on for the whole process and SetUp does not reset it, so the test
    // compares differences.
    const int before = pf::services::ReviewPrompt::request_count();
    // Overall counter (CurrentLevel + CurrentTutorialLevel) 4, 5, 5 again, 6.
    const int levels[] = {3, 4, 4, 5};
    // Running totals, not requests per round. The setting is 4 and the prompt comes at counter sum
    // 5, because the sum is one above the level number: 4 + 1 - 1 = 4. The later zeros in growth
    // show that the stored flag holds across restarts.
    const int expected[] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        Counters(1, levels[i]);
        pf::Object* o = world().create_object("Review");
        auto* m = o->add_component<ReviewPromptManager>();
        pf::LoadContext ctx("test");
        // The settings are filled in before the first frame runs, so the manager has them when it
        // starts.
        pf::ContentValue<pf::AssetRef<GameSettings>>::read("catalogue/settings", m->gameSettings,
                                                           ctx);
        engine->run_frames(2);
        EXPECT_EQ(pf::services::ReviewPrompt::request_count() - before, expected[i]) << i;
    }
    EXPECT_TRUE(ReviewPromptManager::ReviewPromptShown());
}

TEST_F(ServicesGameTest, OfflineWindowFreezesTheGameAndReleasesIt) {
    pf::Object* window = world().create_object("Window");
    window->set_active(false);
    // Authored values are in place before the checker is created, as content sets them.
    pf::Object* holder = world().create_object("Checker");
    holder->set_active(false);
    auto* checker = holder->add_component<InternetConnectionChecker>();
    checker->noConnectionWindow.reset(window);
    checker->connectionCheckDelay = 2;
    holder->set_active(true);
    engine->run_frames(1);
    EXPECT_TRUE(checker->IsConnected());

    for (int round = 0; round < 2; ++round) {  // a second offline period opens the window again
        // A scale other than 1 shows that the release sets 1 and does not restore the earlier
        // value.
        pf::Time::set_time_scale(0.5f);
        pf::services::Reachability::set_override(false);
        // 130 frames outlast the authored 2 s delay. Once offline the delay drops to 1 s, so 70
        // frames are enough to notice the return.
        engine->run_frames(130);  // within one check interval (2 s)
        EXPECT_FALSE(checker->IsConnected()) << round;
        EXPECT_TRUE(window->active_self());
        // With the game frozen at scale 0 the checker still has to notice the connection coming
        // back, so its delay cannot run on scaled time.
        EXPECT_EQ(pf::Time::time_scale(), 0.0f);
        EXPECT_EQ(checker->CurrentDelay(), 1.0f);

        pf::services::Reachability::set_override(true);
        engine->run_frames(70);  // noticed within a second
        EXPECT_TRUE(checker->IsConnected());
        engine->run_frames(30);  // the window's transition (none here) and it is gone
        EXPECT_FALSE(window->active_self());
        EXPECT_EQ(pf::Time::time_scale(), 1.0f) << "back to 1, not to what it was before";
        // The authored delay is back in force, so the second round starts from the same state as
        // the first.
        EXPECT_EQ(checker->CurrentDelay(), 2.0f);
    }
}

}  // namespace
