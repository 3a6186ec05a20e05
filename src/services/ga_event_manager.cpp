/*
 * Turns game moments into text names and hands them to the analytics service. Progression events
 * share one resolver, which picks the tutorial, mission or regular level name; unlock events share
 * one helper that raises a stored counter and puts the new count in the text. The counters live in
 * the preferences and are not explicitly saved here. Remote values are read as text and parsed
 * strictly, with the set of warned keys as the only state held in memory.
 */
#include "services/ga_event_manager.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "framework/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scoped_state.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/analytics.h"
#include "platform/store/player_prefs.h"
#include "services/level_text_source.h"

using pf::PlayerPrefs;
using pf::services::Analytics;
using pf::services::ProgressionStatus;

namespace {

// Remote keys already warned about in this run.
std::set<std::string, std::less<>> warned_keys;
// Emptied with the engine, so a new engine in the same process warns afresh.
const pf::ScopedState warned_scope(pf::StateLifetime::Engine, [] { warned_keys.clear(); });

// At least three digits; a minus sign goes before them ("-001"), as the digits stay three.
std::string padded(const char* prefix, int n) {
    char buf[40];
    // Widened before negating, because the smallest int has no positive counterpart in int. With
    // the prefix "Level_", -1 becomes "Level_-001" and 1234 becomes "Level_1234".
    const long long v = n;
    std::snprintf(buf, sizeof buf, "%s%s%03lld", prefix, v < 0 ? "-" : "", v < 0 ? -v : v);
    return buf;
}

// Null without an engine or a source in the world; the caller then falls through to the regular
// level name.
const LevelTextSource* level_source() {
    pf::Engine* e = pf::Engine::current();
    return e ? e->world().find_object_of_type<LevelTextSource>() : nullptr;
}

// Reads the counter, stores one more, sends "<text><count>".
void counted(const char* key, const char* text) {
    // A stored 2 becomes 3, and the event text ends in 3; a missing counter starts at 1.
    const int count = PlayerPrefs::get_int(key, 0) + 1;
    PlayerPrefs::set_int(key, count);
    Analytics::design_event(std::string(text) + std::to_string(count));
}

}  // namespace

void GAEventManager::Initialize() {
    Analytics::initialize();
}

std::string GAEventManager::LevelText(int n) {
    return padded("Level_", n);
}
std::string GAEventManager::MissionText(int n) {
    return padded("Mission_", n);
}

std::string GAEventManager::GetLevelOrMissionText(int overrideNum) {
    // -1 is the marker for "no override", so it can never name a mission. An explicit mission
    // needs neither the level counters nor a source.
    if (overrideNum != -1) {
        ReportMissionCount(overrideNum);
        return MissionText(overrideNum);
    }
    Tarsel::LevelManager::EnsureLoaded();
    const LevelTextSource* source = level_source();
    // The tutorial is tested before the mission, so it wins if the source reports both. Its name
    // uses the tutorial counter alone.
    if (source && source->PlayingTutorialLevel())
        return LevelText(Tarsel::LevelManager::CurrentTutorialLevel);
    if (source && source->PlayingMission()) {
        const int mission = source->PlayingMissionNumber();
        ReportMissionCount(mission);
        return MissionText(mission);
    }
    return LevelText(Tarsel::LevelManager::OverallLevel());
}

void GAEventManager::ReportMissionCount(int missionNum) {
    // The number is not padded here, unlike in MissionText: the first opening of mission 7 stores
    // "Mission_7_TimesOpened" and sends "Mission_7.1", while its progression event says
    // "Mission_007".
    const std::string key = "Mission_" + std::to_string(missionNum) + "_TimesOpened";
    const int count = PlayerPrefs::get_int(key, 0) + 1;
    PlayerPrefs::set_int(key, count);
    Analytics::design_event("Mission_" + std::to_string(missionNum) + "." + std::to_string(count));
}

// Resolving a mission name sends its design event first, so starting and then completing a mission
// raises its opening count by two.
void GAEventManager::SendProgression(ProgressionStatus status, int overrideNum) {
    Analytics::progression_event(status, GetLevelOrMissionText(overrideNum));
}
void GAEventManager::LevelStarted(int overrideNum) {
    SendProgression(ProgressionStatus::Start, overrideNum);
}
void GAEventManager::LevelComplete(int overrideNum) {
    SendProgression(ProgressionStatus::Complete, overrideNum);
}
void GAEventManager::LevelFailed(int overrideNum) {
    SendProgression(ProgressionStatus::Fail, overrideNum);
}

bool GAEventManager::RemoteConfigsReady() {
    return Analytics::remote_configs_ready();
}

std::optional<int> GAEventManager::ParseDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;  // from_chars takes a minus sign only
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value, 10);
    // Rejects a lone "+", trailing text as in "12a", and numbers too large for int; the parse must
    // end exactly at the end of the text.
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

std::optional<int> GAEventManager::ParseRemoteConfig(std::string_view name) {
    const std::optional<std::string> text = Analytics::remote_config(name);
    if (!text) return std::nullopt;
    return ParseDecimal(*text);
}

int GAEventManager::GetRemoteConfig(std::string_view name, int fallback) {
    // Reads the text itself instead of calling ParseRemoteConfig, which gives nullopt for both
    // cases: a missing value falls back silently, while one such as "1.5" is warned about.
    const std::optional<std::string> text = Analytics::remote_config(name);
    if (!text) return fallback;
    if (std::optional<int> v = ParseDecimal(*text)) return *v;
    // insert reports true only when the key was new, which limits the warning to the first bad
    // read.
    if (warned_keys.insert(std::string(name)).second)
        pf::log_warning("remote configuration: \"" + std::string(name) +
                        "\" is not a whole decimal number; using " + std::to_string(fallback));
    return fallback;
}

// The first text is the storage key, the second the event text. Changing the key would restart the
// count at 1.
void GAEventManager::GunUnlocked() {
    counted("GunsUnlocked", "Guns Unlocked: ");
}
void GAEventManager::ScopeUnlocked() {
    counted("ScopesUnlocked", "Scopes Unlocked: ");
}
void GAEventManager::SilencerUnlocked() {
    counted("SilencersUnlocked", "Silencers Unlocked: ");
}
void GAEventManager::SkinUnlocked() {
    counted("SkinsUnlocked", "Skins Unlocked: ");
}
void GAEventManager::ExecutionUnlocked() {
    counted("ExecutionsUnlocked", "Executions Unlocked: ");
}
void GAEventManager::LevelSkipped() {
    counted("LevelsSkipped", "Levels Skipped: ");
}
void GAEventManager::MultiplierUsed() {
    counted("MultipliersUsed", "Multipliers Used: ");
}
