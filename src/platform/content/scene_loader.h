// Builds objects from content JSON: scenes (a list of root objects) and templates (one root).
// Every error names the file, the JSON path and what was expected; on any error nothing built
// is kept. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/content/content_value.h"
#include "platform/content/load_context.h"
#include "platform/content/template.h"

namespace pf {

class World;
class Object;
class Transform;

// Loads a template asset by name ("templates/enemy" → data/templates/enemy.json).
std::shared_ptr<const Template> load_template(const std::string& name, LoadContext& ctx);

struct InstantiateOptions {
    std::optional<glm::vec3> position;  // world position of the new root
    std::optional<glm::quat> rotation;  // world rotation of the new root
    Transform* parent = nullptr;
    bool world_position_stays = false;  // with a parent and no position: keep local values
};

// Builds a copy of the template; null (with every error logged) when the content is bad.
Object* instantiate(World& world, const Template& t, const InstantiateOptions& options = {});

// Builds the roots of a scene file's JSON ({"objects": [...]}) into the world. False, with
// errors in ctx, when anything is wrong; then nothing of the scene is kept.
bool load_scene_objects(World& world, const nlohmann::json& scene, LoadContext& ctx,
                        std::vector<Object*>* roots_out = nullptr);

// Checks a scene or template without keeping anything (content validation).
void check_scene_json(const nlohmann::json& scene, LoadContext& ctx);
void check_template_json(const nlohmann::json& root, LoadContext& ctx);

// Builds a copy of the template into a scratch world with callbacks held and shows its root
// to `inspect` (content checks of what a template must hold); the copy is gone afterwards.
// False, with `inspect` not called, when the template does not build (its own file's
// validation reports why).
bool inspect_template(const Template& t, const std::function<void(Object& root)>& inspect);

template <>
struct ContentValue<AssetRef<Template>> {
    static void read(const nlohmann::json& v, AssetRef<Template>& out, LoadContext& ctx);
    static nlohmann::json write(const AssetRef<Template>& r) {
        return r.name.empty() ? nlohmann::json() : nlohmann::json(r.name);
    }
};
using TemplateRef = AssetRef<Template>;

}  // namespace pf
