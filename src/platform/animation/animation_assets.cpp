/*
 * Connects the animation parsers to the engine's asset loading. Each loader reads a JSON text,
 * parses it and returns the result as an untyped shared pointer, or null with the errors left in
 * the load context. The typed load functions at the end ask load_asset for the matching type and
 * cast back. Controllers and cut-scenes fetch their clips through clip_lookup, which goes through
 * load_asset as well.
 */
#include "platform/animation/animation_assets.h"

#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"

namespace pf {

namespace {

// Moves the reader's errors (each naming its own file) into the load context.
void report(const std::vector<anim::LoadError>& errors, LoadContext& ctx) {
    // A separate context per error keeps the file name right: a single parse result may carry
    // errors that belong to different files.
    for (const anim::LoadError& e : errors) {
        LoadContext file_ctx(e.file);
        file_ctx.error_at(e.json_path, e.message);
        ctx.merge(file_ctx);
    }
}

// Reads the text of a JSON asset; a missing file is an error of the referencing place.
std::optional<std::string> read_asset_text(const std::string& name, const char* kind,
                                           LoadContext& ctx) {
    std::string error;
    auto text = read_content_text(json_asset_path(name), error);
    if (!text) ctx.error(std::string("missing ") + kind + " \"" + name + "\": " + error);
    return text;
}

// Clips named inside a controller or cut-scene. A clip file that cannot be read is left to the
// reader, which reports the missing clip at the place naming it; a clip file with errors reports
// them here.
anim::ClipLookup clip_lookup(LoadContext& ctx) {
    // The context is captured by reference, so the lookup may be used only while that load is
    // running; the loaders below pass it straight to the parser.
    return [&ctx](std::string_view clip) -> std::shared_ptr<const anim::Clip> {
        const std::string name = clip_asset_name(std::string(clip));
        std::string error;
        // This read only tests that the file is there. Without it clip_loader would add its own
        // missing-file error to the one the reader reports.
        if (!read_content_text(json_asset_path(name), error)) return nullptr;
        return std::static_pointer_cast<const anim::Clip>(
            load_asset(typeid(anim::Clip), name, ctx));
    };
}

// The loaders share this pattern: a failed read has already put its error in the context, while
// parse errors are moved there by report before null is returned.
std::shared_ptr<const void> clip_loader(const std::string& name, LoadContext& ctx) {
    auto text = read_asset_text(name, "animation clip", ctx);
    if (!text) return nullptr;
    auto r = anim::parse_clip_text(*text, json_asset_path(name));
    if (!r) {
        report(r.errors, ctx);
        return nullptr;
    }
    return std::make_shared<const anim::Clip>(std::move(*r.value));
}

std::shared_ptr<const void> controller_loader(const std::string& name, LoadContext& ctx) {
    auto text = read_asset_text(name, "animation controller", ctx);
    if (!text) return nullptr;
    // Parsing needs the clips themselves, so loading a controller also loads the clips it names.
    auto r = anim::parse_controller_text(*text, json_asset_path(name), clip_lookup(ctx));
    if (!r) {
        report(r.errors, ctx);
        return nullptr;
    }
    return std::make_shared<const anim::Controller>(std::move(*r.value));
}

std::shared_ptr<const void> cutscene_loader(const std::string& name, LoadContext& ctx) {
    auto text = read_asset_text(name, "cut-scene", ctx);
    if (!text) return nullptr;
    auto r = anim::parse_cutscene_text(*text, json_asset_path(name), clip_lookup(ctx));
    if (!r) {
        report(r.errors, ctx);
        return nullptr;
    }
    return std::make_shared<const anim::Cutscene>(std::move(*r.value));
}

// Initialising this constant makes the call during static initialisation, so whatever
// register_asset_loader writes to must be usable that early.
const bool registered = (register_animation_asset_loaders(), true);

}  // namespace

// A slash marks a full asset name: "runner_idle" becomes "animation/runner_idle", while
// "props/door" is kept as it is.
std::string clip_asset_name(const std::string& clip_name) {
    if (clip_name.find('/') != std::string::npos) return clip_name;
    return "animation/" + clip_name;
}

// The type key is what makes the casts from void correct: each loader must build exactly the type
// it is registered under.
void register_animation_asset_loaders() {
    register_asset_loader(typeid(anim::Clip), clip_loader);
    register_asset_loader(typeid(anim::Controller), controller_loader);
    register_asset_loader(typeid(anim::Cutscene), cutscene_loader);
}

std::shared_ptr<const anim::Clip> load_animation_clip(const std::string& name, LoadContext& ctx) {
    return std::static_pointer_cast<const anim::Clip>(load_asset(typeid(anim::Clip), name, ctx));
}

std::shared_ptr<const anim::Controller> load_animation_controller(const std::string& name,
                                                                  LoadContext& ctx) {
    return std::static_pointer_cast<const anim::Controller>(
        load_asset(typeid(anim::Controller), name, ctx));
}

std::shared_ptr<const anim::Cutscene> load_cutscene(const std::string& name, LoadContext& ctx) {
    return std::static_pointer_cast<const anim::Cutscene>(
        load_asset(typeid(anim::Cutscene), name, ctx));
}

}  // namespace pf
