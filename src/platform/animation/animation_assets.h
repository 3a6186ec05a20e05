// Animation assets as engine content: clips, controllers and cut-scenes loaded by name from the
// data folder through the content reader, so `pf::AssetRef<pf::anim::Controller>` (and Clip,
// Cutscene) fields work. Shared, immutable assets; main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/animation/clip.h"
#include "platform/animation/controller.h"
#include "platform/animation/cutscene.h"
#include "platform/content/load_context.h"

namespace pf {

// Asset names are paths under data/ without ".json", e.g. "animation/runner". Clips named inside
// controllers and cut-scenes by a bare name ("runner_idle") are read from "animation/<name>".
// Errors name the file that holds them and the JSON path inside it.
std::shared_ptr<const anim::Clip> load_animation_clip(const std::string& name, LoadContext& ctx);
std::shared_ptr<const anim::Controller> load_animation_controller(const std::string& name,
                                                                  LoadContext& ctx);
std::shared_ptr<const anim::Cutscene> load_cutscene(const std::string& name, LoadContext& ctx);

// The asset name of a clip named inside a controller or cut-scene.
std::string clip_asset_name(const std::string& clip_name);

// Installs the loaders (done at start-up by this library; calling again is harmless).
void register_animation_asset_loaders();

}  // namespace pf
