// Loaded assets by type and name, shared by every reference; cleared when an engine starts.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/content/content_value.h"

namespace pf {

using AssetLoader =
    std::function<std::shared_ptr<const void>(const std::string& name, LoadContext& ctx)>;
void register_asset_loader(std::type_index type, AssetLoader loader);
void clear_asset_cache();

// Parses JSON text; nullopt with `error` set ("not valid JSON: ...") on a syntax error or a
// number too large for a double (1e400). Any thread.
std::optional<nlohmann::json> parse_content_json(const std::string& text, std::string& error);
// Parses the JSON file `path` (relative to data/); errors go into ctx with the file's name.
std::optional<nlohmann::json> load_json_file(const std::string& path, LoadContext& ctx);
// Reads and parses the JSON asset `name`: a missing file is an error of the referencing place
// (ref_ctx); bad JSON is an error of the file itself (file_ctx).
std::optional<nlohmann::json> load_json_asset(const std::string& name, LoadContext& ref_ctx,
                                              LoadContext& file_ctx);
// "levels/level_data" → "levels/level_data.json"; names with an extension stay as they are.
std::string json_asset_path(const std::string& name);

template <class T>
std::shared_ptr<const T> load_record_asset(const std::string& name, LoadContext& ctx) {
    return std::static_pointer_cast<const T>(load_asset(typeid(T), name, ctx));
}

}  // namespace pf
