/*
 * Finds assets by type and name, running the registered loader on a miss and keeping its result
 * for later references. Text comes through one installed reader, and the JSON helpers turn it into
 * parsed values while choosing which context receives an error. The reader, loaders and cache are
 * process-wide state without locks. A reader and the needed loaders must be in place before assets
 * are requested.
 */
#include "platform/content/asset_cache.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/content/content_files.h"

namespace pf {
namespace {

// The parser's message without its "[json.exception.parse_error.101] " prefix.
std::string json_error_text(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (text.rfind("[json.exception.", 0) == 0)
        if (const size_t end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
    return text;
}

std::map<std::type_index, AssetLoader>& loaders() {
    // Built on first call, so loaders can be registered during static initialisation in any order.
    static std::map<std::type_index, AssetLoader> l;
    return l;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>>& cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> c;
    return c;
}

ContentReader& reader() {
    static ContentReader r;
    return r;
}

}  // namespace

// Assets already cached stay as they are; call clear_asset_cache to have them read through the new
// reader.
void set_content_reader(ContentReader r) { reader() = std::move(r); }

std::optional<std::string> read_content_text(const std::string& path, std::string& error) {
    if (reader()) return reader()(path, error);
    error = "no content reader installed";
    return std::nullopt;
}

void register_asset_loader(std::type_index type, AssetLoader loader) {
    loaders()[type] = std::move(loader);
}

// Drops the cache's own shares; an asset still held by an AssetRef lives on.
void clear_asset_cache() { cache().clear(); }

std::string json_asset_path(const std::string& name) {
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    // A dot counts as an extension only after the last slash: "v1.2/intro" becomes
    // "v1.2/intro.json", while "v1/intro.txt" stays.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + ".json";
}

std::optional<nlohmann::json> parse_content_json(const std::string& text, std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax, or a number out of range (1e400)
        error = "not valid JSON: " + json_error_text(e);
        return std::nullopt;
    }
}

std::optional<nlohmann::json> load_json_file(const std::string& path, LoadContext& ctx) {
    std::string error;
    auto text = read_content_text(path, error);
    if (!text) {
        ctx.error_at("", error);
        return std::nullopt;
    }
    auto json = parse_content_json(*text, error);
    if (!json) ctx.error_at("", error);
    return json;
}

std::optional<nlohmann::json> load_json_asset(const std::string& name, LoadContext& ref_ctx,
                                              LoadContext& file_ctx) {
    std::string error;
    auto text = read_content_text(file_ctx.file(), error);
    if (!text) {
        ref_ctx.error("missing asset \"" + name + "\": " + error);
        return std::nullopt;
    }
    auto json = parse_content_json(*text, error);
    if (!json) file_ctx.error_at("", error);
    return json;
}

std::shared_ptr<const void> load_asset(std::type_index type, const std::string& name,
                                       LoadContext& ctx) {
    // The name is used as written, so "a" and "a.json" are separate entries.
    auto key = std::make_pair(type, name);
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    auto l = loaders().find(type);
    if (l == loaders().end()) {
        ctx.error("no loader for assets of this type (\"" + name + "\")");
        return nullptr;
    }
    auto asset = l->second(name, ctx);
    // A failed load is not stored, so the next reference runs the loader again and can report the
    // error in its own context.
    if (asset) cache()[key] = asset;
    return asset;
}

}  // namespace pf
