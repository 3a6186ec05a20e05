/*
 * Lists the JSON files of a data folder and picks a check for each from its path or its "$type"
 * key, joining the errors of one LoadContext per file into a single list. Extra rules sit in two
 * lists that the register functions fill, so a rule must be registered before the pass that should
 * apply it. Record checks run here on loaded assets, while object checks go through
 * run_object_checks, which needs a tree already built.
 */
#include "platform/content/validate.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/content/template.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"

namespace pf {

namespace fs = std::filesystem;

namespace {
// A function-local static is built on first use, so a registration made by another file's static
// initialiser finds a constructed list.
std::vector<ObjectCheck>& object_checks() {
    static std::vector<ObjectCheck> v;
    return v;
}
std::vector<std::pair<std::type_index, RecordCheck>>& record_checks() {
    static std::vector<std::pair<std::type_index, RecordCheck>> v;
    return v;
}
// Visits a parent before its children. A check must not register another one, since push_back may
// move the list under this loop.
void walk(Object& o, LoadContext& ctx) {
    for (auto& check : object_checks()) check(o, ctx);
    for (Transform* t : o.transform().children()) walk(t->object(), ctx);
}
}  // namespace

void register_object_check(ObjectCheck check) { object_checks().push_back(std::move(check)); }
void register_record_check(std::type_index type, RecordCheck check) {
    record_checks().emplace_back(type, std::move(check));
}
void run_object_checks(Object& root, LoadContext& ctx) { walk(root, ctx); }

std::vector<ContentError> validate_content(const std::string& data_root) {
    std::vector<ContentError> errors;
    std::vector<std::string> files;
    std::error_code ec;
    // With the error_code forms, a folder that cannot be opened or advanced ends the loop instead
    // of throwing; the files listed so far are still checked.
    for (auto it = fs::recursive_directory_iterator(data_root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // Paths are stored relative and with forward slashes, because the folder tests below
        // compare text such as "scenes/".
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), data_root).generic_string());
    }
    if (ec) errors.push_back({data_root, "", "cannot read the data folder: " + ec.message()});
    // Directory order is unspecified; sorting makes the error list repeatable.
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        LoadContext ctx(file);
        auto json = load_json_file(file, ctx);
        if (json) {
            // The first matching branch wins, so a file under scenes/ is checked as a scene even
            // if it has a "$type".
            if (file == "build.json") {
                if (!json->contains("scenes") || !(*json)["scenes"].is_array()) {
                    ctx.error_at("/scenes", "expected a list of scene files");
                } else {
                    const auto& list = (*json)["scenes"];
                    if (list.empty()) ctx.error_at("/scenes", "the build list names no scenes");
                    for (size_t i = 0; i < list.size(); ++i) {
                        std::string err;
                        if (!list[i].is_string())
                            ctx.error_at("/scenes/" + std::to_string(i), "expected a scene file name");
                        else if (!read_content_text(list[i].get<std::string>(), err))
                            ctx.error_at("/scenes/" + std::to_string(i), err);
                    }
                }
            } else if (file.rfind("scenes/", 0) == 0) {
                check_scene_json(*json, ctx);
            } else if (file.rfind("templates/", 0) == 0 || file.rfind("levels/", 0) == 0) {
                check_template_json(*json, ctx);
            } else if (json->is_object() && json->contains("$type")) {
                const auto& t = (*json)["$type"];
                const TypeInfo* info = t.is_string() ? TypeRegistry::instance().find(t.get<std::string>()) : nullptr;
                // Component registrars set create and record registrars do not, so a component's
                // name is refused here.
                if (!info || info->create) {
                    ctx.error_at("/$type", "expected the name of a record type");
                } else {
                    // Loading it as an asset checks every field and reference.
                    LoadContext ref(file);
                    // Drops the five characters of ".json", which the walk guarantees:
                    // "items/sword.json" becomes "items/sword".
                    std::string name = file.substr(0, file.size() - 5);
                    auto asset = load_asset(info->type, name, ref);
                    // The match is on the exact type, and several checks may be registered for one
                    // type.
                    if (asset)
                        for (auto& [type, check] : record_checks())
                            if (type == info->type) check(asset.get(), ref);
                    ctx.merge(ref);
                }
            }
            // Other JSON (sounds, shaders, animation) is checked by the services that read it.
        }
        // Done even when no JSON came back, so errors reported by a failed read are kept.
        errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    }
    return errors;
}

bool template_root_has(const Template& t, std::type_index type) {
    const nlohmann::json& root = t.root;
    if (!root.is_object()) return false;
    if (root.contains("template")) return true;
    auto it = root.find("components");
    if (it == root.end() || !it->is_array()) return false;
    for (const nlohmann::json& c : *it) {
        // Malformed entries are passed over, not reported.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        // Climbs from the component's own type through its bases; an unregistered name gives null
        // and matches nothing.
        for (const TypeInfo* info = TypeRegistry::instance().find(c["type"].get<std::string>());
             info; info = info->base)
            if (info->type == type) return true;
    }
    return false;
}

}  // namespace pf
