// The game's analytics reporter: names levels and missions ("Level_003", "Mission_016"), sends
// progression events (Start, Complete, Fail) and counted design events whose counters live in
// the progress store ("Guns Unlocked: 3"), and reads remote configuration values as integers.
// Static operations over the analytics service of platform/services; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/analytics_event.h"

class GAEventManager {
public:
    static void Initialize();

    // overrideNum -1: the level being played (tutorial, mission or regular level); otherwise
    // that mission. Every mission text also counts one opening of the mission.
    static std::string GetLevelOrMissionText(int overrideNum = -1);
    // "Mission_" + n + "_TimesOpened" + 1, then the design event "Mission_<n>.<count>".
    static void ReportMissionCount(int missionNum);

    // Progression events named by GetLevelOrMissionText(overrideNum).
    static void LevelStarted(int overrideNum = -1);
    static void LevelComplete(int overrideNum = -1);
    static void LevelFailed(int overrideNum = -1);
    static void SendProgression(pf::services::ProgressionStatus status, int overrideNum = -1);

    static bool RemoteConfigsReady();
    // The named remote value as a decimal integer; nullopt when it is missing, not ready or
    // not a whole decimal number that fits 32 bits.
    static std::optional<int> ParseRemoteConfig(std::string_view name);
    // As ParseRemoteConfig, falling back to `fallback`; a value that is there but does not
    // parse is warned about once per key and run.
    static int GetRemoteConfig(std::string_view name, int fallback = 0);

    // Counted design events: the stored counter goes up by one, then its event is sent.
    static void GunUnlocked();
    static void ScopeUnlocked();
    static void SilencerUnlocked();
    static void SkinUnlocked();
    static void ExecutionUnlocked();
    static void LevelSkipped();
    static void MultiplierUsed();

    // "Level_" or "Mission_" followed by n with at least three digits ("007", "1234").
    static std::string LevelText(int n);
    static std::string MissionText(int n);
    // Decimal text of a whole 32-bit number, nothing else (no spaces, no fraction).
    static std::optional<int> ParseDecimal(std::string_view text);
};
