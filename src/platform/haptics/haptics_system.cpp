/*
 * Connects the vibration service to the engine: loads clip files for asset references, registers
 * preset names for content, and advances the service each frame. Static initialisers register the
 * loader and the names. The constructor opens the device, publishes the system through g_current
 * and joins the engine; the destructor undoes the last two before the service itself is destroyed.
 */
#include "platform/haptics/haptics_system.h"

#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/haptics/haptic_preset.h"
#include "platform/time/time.h"

namespace pf {

namespace {

HapticsSystem* g_current = nullptr;

// AssetRef<HapticClip> fields name clip files under data/ (".json" may be left out).
std::shared_ptr<const void> load_haptic_clip(const std::string& name, LoadContext& ctx) {
    const std::string path = json_asset_path(name);
    std::string error;
    auto text = read_content_text(path, error);
    if (!text) {
        ctx.error("missing haptic clip \"" + name + "\": " + error);
        return nullptr;
    }
    // The path serves as the source in error messages, while the clip keeps the name that content
    // used.
    auto parsed = haptics::parse_haptic_clip(*text, path, name);
    if (!parsed) {
        ctx.error(parsed.error);
        return nullptr;
    }
    return std::make_shared<const haptics::HapticClip>(std::move(*parsed.clip));
}

const bool loader_registered = [] {
    register_asset_loader(typeid(haptics::HapticClip), load_haptic_clip);
    return true;
}();

// These names repeat the table behind preset_name() and must stay in step with it.
const EnumRegistrar<haptics::Preset> preset_names({
    {"selection", int64_t(haptics::Preset::Selection)},
    {"success", int64_t(haptics::Preset::Success)},
    {"warning", int64_t(haptics::Preset::Warning)},
    {"failure", int64_t(haptics::Preset::Failure)},
    {"light_impact", int64_t(haptics::Preset::LightImpact)},
    {"medium_impact", int64_t(haptics::Preset::MediumImpact)},
    {"heavy_impact", int64_t(haptics::Preset::HeavyImpact)},
    {"rigid_impact", int64_t(haptics::Preset::RigidImpact)},
    {"soft_impact", int64_t(haptics::Preset::SoftImpact)},
    {"none", int64_t(haptics::Preset::None)},
});

}  // namespace

HapticsSystem::HapticsSystem(Engine& engine, bool headless)
    : engine_(engine), haptics_(haptics::open_haptic_backend(headless)) {
    (void)loader_registered;
    g_current = this;
    engine_.add_system(this);
}

HapticsSystem::HapticsSystem(Engine& engine) : HapticsSystem(engine, engine.options().headless) {}

HapticsSystem::~HapticsSystem() {
    engine_.remove_system(this);
    // If a newer system has taken over, its pointer is left alone.
    if (g_current == this) g_current = nullptr;
}

HapticsSystem* HapticsSystem::current() {
    return g_current;
}

void HapticsSystem::render() {
    // Unscaled time keeps a vibration at its real length when game time is slowed or paused.
    haptics_.update(Time::unscaled_delta_time());
}

}  // namespace pf
