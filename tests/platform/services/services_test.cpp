// The outside services with their backends: remote configuration from packaged files, events,
// the attribution key kept out of every message, the review dialog and reachability.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/files/packaged_files.h"
#include "platform/log/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/desktop_analytics.h"
#include "platform/services/desktop_reachability.h"
#include "platform/services/desktop_review.h"
#include "platform/services/reachability.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_attribution.h"
#include "platform/services/recording_reachability.h"
#include "platform/services/review_prompt.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace pf::services {
namespace {

namespace fs = std::filesystem;

// Exactly 32 characters, so the malformed case below gets its 33-character key by appending a
// single "x".
constexpr const char* kKey = "Q7W3E9R1T5Y2U8I4O6P0A3S7D1F9G5H2";  // placeholder, not a real key

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string and is copied into path_ only after the call.
        std::string pattern = (fs::temp_directory_path() / "ps-services-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // An empty path_ means that no directory was made, so there is nothing to delete. The
        // error_code overload reports a failed removal through ec instead of throwing out of the
        // destructor.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // Missing parent folders are created first, so a name such as "config/remote_config.json"
    // works. The stream is a temporary that closes at the end of its statement, so the text is
    // written out before the path is returned.
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path p = path_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    fs::path path_;
};

ServicesOptions options(bool headless, KeySetting key = {}, const PackagedFiles* files = nullptr) {
    ServicesOptions o;
    o.headless = headless;
    o.files = files;
    o.attribution_key = std::move(key);
    return o;
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test starts and ends with fresh recording backends and no key in the environment.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv(kAttributionKeyVariable);
        stop_services();
    }
    void TearDown() override {
        unsetenv(kAttributionKeyVariable);
        stop_services();
    }
    TempFolder tmp;
};

// A file that cannot be used as a whole leaves the configuration not ready, while a single
// unusable member is dropped alone. For {"a": {"b": 1}, "c": "2"} the lookup of "a" finds nothing,
// yet the configuration is ready.
TEST_F(ServicesTest, RemoteConfigValuesAndMissingKeys) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        bool ready;
        const char* key;
        std::optional<std::string> value;
        const char* warning;
    };
    const Case cases[] = {
        {"strings", R"({"attribution": "1", "bonus": "abc"})", true, "bonus", "abc", nullptr},
        {"missing key", R"({"attribution": "1"})", true, "nothing", std::nullopt, nullptr},
        {"number as text", R"({"attribution": 1})", true, "attribution", "1", nullptr},
        {"nested skipped", R"({"a": {"b": 1}, "c": "2"})", true, "a", std::nullopt,
         "key \"a\" skipped"},
        {"no file", nullptr, false, "attribution", std::nullopt, "config/remote_config.json"},
        {"broken", R"({"attribution": )", false, "attribution", std::nullopt, "not valid JSON"},
        {"number too large for a double", R"({"attribution": "1", "big": 1e400})", false,
         "attribution", std::nullopt, "number overflow parsing '1e400'"},
        {"not an object", R"(["attribution"])", false, "attribution", std::nullopt,
         "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        if (c.text) data.write("config/remote_config.json", c.text);
        PackagedFiles files(data.path());
        LogCapture cap;
        RecordingAnalytics analytics(files);
        EXPECT_FALSE(analytics.remote_configs_ready());  // arrives with initialise
        analytics.initialize();
        EXPECT_EQ(analytics.remote_configs_ready(), c.ready);
        EXPECT_EQ(analytics.remote_config(c.key), c.value);
        if (c.warning) {
            EXPECT_TRUE(cap.contains(c.warning));
        }
    }
}

TEST_F(ServicesTest, ShippedRemoteConfigAllowsAttribution) {
    const char* src = std::getenv("PS_SOURCE_DIR");
    PackagedFiles files(fs::path(src ? src : ".") / "data");
    start_services(options(true, {}, &files));
    EXPECT_FALSE(Analytics::remote_configs_ready());
    Analytics::initialize();
    EXPECT_TRUE(Analytics::remote_configs_ready());
    EXPECT_EQ(Analytics::remote_config("attribution"), "1");
}

TEST_F(ServicesTest, EventsKeepStatusTextAndValue) {
    Analytics::initialize();
    Analytics::progression_event(ProgressionStatus::Start, "Level_003");
    Analytics::progression_event(ProgressionStatus::Complete, "Mission_1000");
    Analytics::progression_event(ProgressionStatus::Fail, "Level_016");
    Analytics::design_event("Guns Unlocked: 3");
    Analytics::design_event("Score", 12.5);
    ASSERT_NE(Analytics::recording(), nullptr);
    // A reference into the recording backend, still read in the desktop part below, so that
    // backend must stay installed until the end.
    const auto& ev = Analytics::recording()->events();
    ASSERT_EQ(ev.size(), 5u);
    using K = AnalyticsEvent::Kind;
    EXPECT_EQ(ev[0], (AnalyticsEvent{K::Progression, ProgressionStatus::Start, "Level_003", {}}));
    EXPECT_EQ(ev[1],
              (AnalyticsEvent{K::Progression, ProgressionStatus::Complete, "Mission_1000", {}}));
    EXPECT_EQ(ev[2], (AnalyticsEvent{K::Progression, ProgressionStatus::Fail, "Level_016", {}}));
    EXPECT_EQ(ev[3].kind, K::Design);
    EXPECT_EQ(ev[3].text, "Guns Unlocked: 3");
    EXPECT_FALSE(ev[3].value);
    EXPECT_EQ(ev[4].value, 12.5);

    // The desktop backend tells the log and appends JSON lines that survive the run.
    TempFolder data;
    data.write("config/remote_config.json", "{}");
    PackagedFiles files(data.path());
    // Nothing in the test creates the "save" folder, so the backend has to do so before its first
    // write.
    const fs::path file = tmp.path() / "save" / "analytics_events.jsonl";
    LogCapture cap;
    // Two runs of two events give four lines. A backend that emptied the file when opening it
    // would leave only the last two.
    for (int run = 0; run < 2; ++run) {
        DesktopAnalytics desktop({&files, kRemoteConfigFile, file});
        desktop.initialize();
        desktop.initialize();  // each scene start: harmless
        desktop.send(ev[0]);
        desktop.send(ev[4]);
    }
    EXPECT_TRUE(cap.contains("analytics: progression Start Level_003"));
    EXPECT_TRUE(cap.contains("analytics: design Score = 12.5"));
    const std::string line0 = R"({"kind":"progression","status":"Start","text":"Level_003"})";
    const std::string line1 = R"({"kind":"design","name":"Score","value":12.5})";
    EXPECT_EQ(read_all(file), line0 + "\n" + line1 + "\n" + line0 + "\n" + line1 + "\n");
}

TEST_F(ServicesTest, SdkKeyNeverReachesTheLog) {
    // Installed before the first start and kept to the end, so the final loop sees the lines of
    // each start and connect in this test.
    LogCapture cap;
    // From the environment, on the desktop backend: connects, and says so without the key.
    setenv(kAttributionKeyVariable, kKey, 1);
    start_services(options(false, {kAttributionKeyVariable, tmp.path() / "none.json"}));
    EXPECT_EQ(Attribution::configured_key(), SdkKey(kKey));
    EXPECT_FALSE(Attribution::connect());  // not started, not opted in
    EXPECT_TRUE(Attribution::connect_with_configured_key());
    EXPECT_TRUE(Attribution::connected());
    EXPECT_TRUE(cap.contains("attribution: connected"));

    // A malformed key, and a settings file the parser chokes on right after the key (its own
    // message would quote the key).
    setenv(kAttributionKeyVariable, (std::string(kKey) + "x").c_str(), 1);
    start_services(options(false, {kAttributionKeyVariable, {}}));
    EXPECT_TRUE(Attribution::configured_key().empty());
    EXPECT_FALSE(Attribution::connect_with_configured_key());
    // The reported length is 32 + 1 = 33. The message may state the length and the variable's
    // name, but not the value.
    EXPECT_TRUE(
        cap.contains("environment variable PATHSTRIKE_ATTRIBUTION_KEY is a 33-character key"));
    unsetenv(kAttributionKeyVariable);
    // JSON does not allow a raw tab inside a string, so parsing stops directly after the key's
    // last character. The message checked below gives a byte position rather than the text near
    // it.
    const fs::path broken =
        tmp.write("broken.json", std::string(R"({"attributionSdkKey": ")") + kKey + "\t\"}");
    start_services(options(false, {kAttributionKeyVariable, broken}));
    EXPECT_TRUE(cap.contains("is not valid JSON (at byte"));
    EXPECT_FALSE(Attribution::connect_with_configured_key());
    // 1e400 is beyond the largest double, about 1.8e308, so the whole file is refused and the key
    // beside it is not used.
    const fs::path huge = tmp.write("huge.json", R"({"other": 1e400, "attributionSdkKey": "x"})");
    start_services(options(false, {kAttributionKeyVariable, huge}));
    EXPECT_TRUE(cap.contains("is not valid JSON (a number out of range)"));
    EXPECT_FALSE(Attribution::connect_with_configured_key());

    for (const auto& line : cap.lines()) {
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(std::string(kKey).substr(0, 8)), std::string::npos) << line.text;
    }
}

TEST_F(ServicesTest, SdkKeyFromTheSettingsFileAndTheRecordedConnect) {
    const fs::path settings =
        tmp.write("services.json", std::string(R"({"attributionSdkKey": ")") + kKey + "\"}");
    // Unlike unsetenv, this leaves the variable present with an empty value, and the key must then
    // come from the settings file.
    setenv(kAttributionKeyVariable, "", 1);  // empty: not set
    start_services(options(true, {kAttributionKeyVariable, settings}));
    EXPECT_EQ(Attribution::configured_key(), SdkKey(kKey));
    EXPECT_TRUE(Attribution::connect_with_configured_key());
    EXPECT_TRUE(Attribution::connect());  // again on a return from the background
    RecordingAttribution* rec = Attribution::recording();
    ASSERT_NE(rec, nullptr);
    // The first call gives a start, an opt-in and a connect, the second only a connect: 3 + 1 = 4,
    // of which two are connects.
    ASSERT_EQ(rec->calls().size(), 4u);
    EXPECT_EQ(rec->calls()[0].kind, AttributionCall::Kind::Start);
    EXPECT_EQ(rec->calls()[0].key, SdkKey(kKey));
    EXPECT_EQ(rec->calls()[1].kind, AttributionCall::Kind::OptIn);
    EXPECT_EQ(rec->connect_count(), 2);

    // Without any setting nothing connects, and the message says where to set it.
    LogCapture cap;
    start_services(options(true, {kAttributionKeyVariable, tmp.path() / "absent.json"}));
    EXPECT_FALSE(Attribution::connect_with_configured_key());
    EXPECT_TRUE(
        cap.contains("no attribution SDK key is configured (set PATHSTRIKE_ATTRIBUTION_KEY"));
    // A connect without a key adds nothing to the notice (the game asks on every return).
    const size_t lines = cap.lines().size();
    EXPECT_FALSE(Attribution::connect_with_configured_key());
    // An unchanged line count shows that the repeated attempt still returns false but logs nothing
    // more.
    EXPECT_EQ(cap.lines().size(), lines);
}

// An override outranks the backend in both directions and belongs to Reachability itself, so it
// survives a change of backend.
TEST_F(ServicesTest, ReachabilityOverrideAndInterfaceRule) {
    auto* rec = dynamic_cast<RecordingReachability*>(&Reachability::backend());
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(Reachability::reachable());
    rec->set_reachable(false);
    EXPECT_FALSE(Reachability::reachable());
    Reachability::set_override(true);
    EXPECT_TRUE(Reachability::reachable());
    // This replaces the backend that rec points to, so rec is not used after this line.
    Reachability::use(std::make_unique<DesktopReachability>());  // the override stays
    Reachability::set_override(false);
    EXPECT_FALSE(Reachability::reachable());
    Reachability::set_override(std::nullopt);
    // The result depends on the machine's network, so it is compared with the rule applied to the
    // live interface list, not with a fixed value.
    EXPECT_EQ(Reachability::reachable(), any_interface_reachable(list_interfaces()));

    struct Case {
        NetInterface n;
        bool reachable;
    };
    // The four flags are, in order, up, carrier present, loopback and has an address. An interface
    // counts only with up, carrier and address set and loopback clear, as in the first eth0 row.
    const Case cases[] = {
        {{"lo", true, true, true, true}, false},       {{"eth0", true, true, false, true}, true},
        {{"eth0", true, false, false, true}, false},    // no carrier
        {{"wlan0", false, false, false, true}, false},  // down
        {{"tun0", true, true, false, false}, false},    // no address
    };
    for (const Case& c : cases) EXPECT_EQ(any_interface_reachable({c.n}), c.reachable) << c.n.name;
    EXPECT_TRUE(any_interface_reachable({cases[0].n, cases[1].n}));
    for (const NetInterface& n : list_interfaces())
        if (n.name == "lo") {
            EXPECT_TRUE(n.loopback);
        }
}

class ReviewDialogTest : public pf::testing::EngineTest {
protected:
    void TearDown() override {
        // The review backend may still refer to a dialog in the world, so the services stop before
        // the base class tears down.
        stop_services();
        EngineTest::TearDown();
    }
};

TEST_F(ReviewDialogTest, DesktopDialogOpensOnceAndClosesOnAnswer) {
    LogCapture cap;
    auto owned = std::make_unique<DesktopReview>();
    // Ownership moves to ReviewPrompt below, so this plain pointer is kept to inspect the backend
    // and is valid only while that backend stays installed.
    DesktopReview* review = owned.get();
    ReviewPrompt::use(std::move(owned));

    // No interface running: the request is recorded and logged.
    ReviewPrompt::request_review();
    EXPECT_EQ(review->dialog(), nullptr);
    EXPECT_TRUE(cap.contains("review: rating requested"));

    ui::UiSystem ui(world());
    engine->add_system(&ui);
    ReviewPrompt::request_review();
    Object* dialog = review->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(world().find(DesktopReview::kDialogName), dialog);
    EXPECT_NE(dialog->get_component<ui::Canvas>(), nullptr);
    ReviewPrompt::request_review();  // open already: no second dialog
    EXPECT_EQ(world().roots().size(), 1u);
    // Each request counts, including the one made without an interface and the one made while the
    // dialog was open: 1 + 1 + 1 = 3.
    EXPECT_EQ(ReviewPrompt::request_count(), 3);

    review->answer(ReviewOutcome::Rated);
    EXPECT_EQ(review->last_outcome(), ReviewOutcome::Rated);
    EXPECT_EQ(review->dialog(), nullptr);
    // The answer clears the backend's pointer at once, but the test steps the engine before it
    // expects the object to be gone from the world.
    engine->step();
    EXPECT_EQ(world().find(DesktopReview::kDialogName), nullptr);
    EXPECT_TRUE(cap.contains("review: the player chose to rate the game"));

    ReviewPrompt::request_review();
    ASSERT_NE(review->dialog(), nullptr);
    review->answer(ReviewOutcome::Dismissed);
    EXPECT_EQ(review->last_outcome(), ReviewOutcome::Dismissed);
    // The engine was given a pointer to ui, a local that is destroyed when this body ends, before
    // TearDown runs, so it must be unregistered first.
    engine->remove_system(&ui);
}

}  // namespace
}  // namespace pf::services
