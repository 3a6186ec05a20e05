// The headless recorders of a long run keep flat memory: a ring of recent records plus the count
// of all, in each of two engines made one after the other (as a soak or a test binary does).
#include <gtest/gtest.h>

#include "app/engine_systems.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"
#include "platform/core/recent_records.h"
#include "platform/haptics/haptics_system.h"
#include "platform/haptics/recording_haptics.h"
#include "platform/render/null_renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/services.h"

namespace {

// Seven pushes into a ring of three push out 1 to 4, so dropped is total minus size, 7 - 3 = 4,
// and 5 is the oldest left.
TEST(RecentRecords, KeepsTheNewestInOrderAndCountsAll) {
    pf::RecentRecords<int> ring(3);
    for (int i = 1; i <= 7; ++i) ring.push_back(i);
    ASSERT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring.total(), 7u);
    EXPECT_EQ(ring.dropped(), 4u);
    EXPECT_EQ(ring.front(), 5);
    EXPECT_EQ(ring.back(), 7);
    std::vector<int> seen(ring.begin(), ring.end());
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7}));
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.total(), 7u) << "the count survives a clear";
    // After a clear the ring must take records again, with the new one as its newest.
    ring.push_back(8);
    EXPECT_EQ(ring.back(), 8);
}

// Both runs share one process, so records or counts carried over from the first engine would show
// in the second: its totals must start at 0 and end at 5000, not 10000.
TEST(Recorders, StayBoundedOverTwoEnginesInARow) {
    constexpr int kEvents = 5000;  // well past every ring's capacity
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("engine " + std::to_string(run + 1));
        pf::Engine engine;
        pf::render::NullRenderer renderer;
        pf::services::ServicesOptions so;
        so.announce_missing_key = false;
        pf::services::start_services(so);
        {
            // The inner block destroys the systems before stop_services() runs, so they are torn
            // down while the services are still up. The recorder pointers are used only inside it.
            EngineSystems systems(engine, renderer, false);
            pf::audio::RecordingBackend* sounds = systems.audio->recording();
            pf::haptics::RecordingHaptics* vibrations = systems.haptics->recording();
            pf::services::RecordingAnalytics* events = pf::services::Analytics::recording();
            // These are asserts because the pointers are dereferenced below; a null one has to end
            // the test here.
            ASSERT_NE(sounds, nullptr);
            ASSERT_NE(vibrations, nullptr);
            ASSERT_NE(events, nullptr);
            EXPECT_EQ(sounds->playbacks().total(), 0u) << "each engine starts with fresh recorders";
            auto clip = std::make_shared<pf::audio::AudioClip>("blip", 1, 8000,
                                                               std::vector<float>(80, 0.5f));
            for (int i = 0; i < kEvents; ++i) {
                systems.audio->audio().play_one_shot(clip);
                systems.haptics->haptics().play_constant(0.5f, 0.5f, 0.01f);
                // The loop index is the event's value, so the newest kept event can be recognised:
                // the last one carries 4999.
                pf::services::Analytics::design_event("Soak", double(i));
                engine.step();
            }
            EXPECT_EQ(sounds->playbacks().total(), uint64_t(kEvents));
            EXPECT_LE(sounds->playbacks().size(), sounds->playbacks().capacity());
            // A lower bound, unlike the exact counts for sounds and events, so a vibration may
            // leave more than one record.
            EXPECT_GE(vibrations->records().total(), uint64_t(kEvents));
            EXPECT_LE(vibrations->records().size(), vibrations->records().capacity());
            EXPECT_EQ(events->events().total(), uint64_t(kEvents));
            EXPECT_LE(events->events().size(), events->events().capacity());
            EXPECT_EQ(events->events().back().value, double(kEvents - 1)) << "the newest are kept";
        }
        pf::services::stop_services();
    }
}

}  // namespace
