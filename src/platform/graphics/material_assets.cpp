// Materials as content: data/materials/<name>.json
//   {"shader": "lit", "color": "#FF8800", "floats": {"_Glossiness": 0.5},
//    "colors": {"_EmissionColor": [1, 0, 0, 1]}, "keywords": ["_EMISSION"], "queue": 2000,
//    "transparent": false}
#include <memory>

#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"
#include "platform/content/type_registry.h"
#include "platform/render/material.h"

namespace pf {
namespace {

// Builds a material from its JSON. Mistakes collect in a context of their own, so one pass can
// report several, and they are merged into the caller's context on both ways out. Keys the file
// leaves out keep the Material's own defaults.
std::shared_ptr<const void> load_material(const std::string& name, LoadContext& ref) {
    LoadContext ctx(json_asset_path(name));
    auto json = load_json_asset(name, ref, ctx);
    if (!json) {
        ref.merge(ctx);
        return nullptr;
    }
    auto m = std::make_shared<render::Material>();
    m->name = name;
    if (!json->is_object()) ctx.error_at("", "expected a material object");
    else
        for (auto& [key, v] : json->items()) {
            PathScope s(ctx, key);
            if (key == "shader") {
                std::string shader;
                ContentValue<std::string>::read(v, shader, ctx);
                // Both stages must be there (data/shaders/<name>.vert and .frag).
                std::string error;
                // The text is read only to prove that the stage exists. An empty name is not
                // looked up, and the break gives one error even when both stages are missing.
                for (const char* stage : {".vert", ".frag"})
                    if (!shader.empty() && !read_content_text("shaders/" + shader + stage, error)) {
                        ctx.error("no shader \"" + shader + "\": " + error);
                        break;
                    }
                m->set_shader(shader);
            } else if (key == "color") {
                glm::vec4 c(1);
                ContentValue<glm::vec4>::read(v, c, ctx);
                m->set_color(c);
            } else if (key == "floats" || key == "colors") {
                if (!v.is_object()) {
                    ctx.error("expected an object of property values");
                    // Goes on with the next key, so later mistakes in the file are reported too.
                    continue;
                }
                // Property names are passed on as they are; no check here compares them with what
                // the shader declares.
                for (auto& [prop, pv] : v.items()) {
                    PathScope p(ctx, prop);
                    if (key == "floats") {
                        float f = 0;
                        ContentValue<float>::read(pv, f, ctx);
                        m->set_float(prop, f);
                    } else {
                        glm::vec4 c(1);
                        ContentValue<glm::vec4>::read(pv, c, ctx);
                        m->set_color(prop, c);
                    }
                }
            } else if (key == "keywords") {
                std::vector<std::string> words;
                ContentValue<std::vector<std::string>>::read(v, words, ctx);
                for (auto& w : words) m->enable_keyword(w);
            } else if (key == "queue") {
                int q = 2000;
                ContentValue<int>::read(v, q, ctx);
                m->set_render_queue(q);
            } else if (key == "transparent") {
                bool t = false;
                ContentValue<bool>::read(v, t, ctx);
                // The JSON library walks an object's keys in sorted order, so "queue" has been
                // read before "transparent", and true here replaces a queue the file gave. False
                // changes nothing, leaving that queue and the default blending.
                if (t) {
                    m->set_render_queue(render::kQueueTransparent);
                    m->set_blend(render::BlendFactor::SrcAlpha, render::BlendFactor::OneMinusSrcAlpha, false);
                }
            } else if (key != "$type") {
                // "$type" is accepted and ignored; any other unknown key is an error, so a
                // misspelt key fails the load instead of being dropped.
                ctx.error("unknown material key \"" + key + "\"");
            }
        }
    ref.merge(ctx);
    // One error is enough to withhold the whole material, so no caller gets a half-filled one.
    return ctx.ok() ? m : nullptr;
}

// The lambda runs during static initialisation and ties load_material to the Material type.
const bool registered = [] {
    register_asset_loader(typeid(render::Material), load_material);
    return true;
}();

}  // namespace

// Referenced from graphics_system.cpp so the loader is always linked.
bool material_assets_registered() { return registered; }

}  // namespace pf
