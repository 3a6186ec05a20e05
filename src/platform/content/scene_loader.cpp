/*
 * Turns content JSON into live objects: build_object creates one entry's object, or builds the
 * template it names, and apply_object_keys fills it and recurses into its children. Errors gather
 * in a LoadContext while building goes on, so one load can report many. References wait in the
 * context until run_deferred, which must come after the objects exist. instantiate and
 * load_scene_objects then either destroy the new roots or release them with finish_loading, while
 * the check and inspect functions build into a scratch World that is dropped. Templates come from
 * the asset cache through the loader registered here.
 */
#include "platform/content/scene_loader.h"

#include "platform/content/asset_cache.h"
#include "platform/content/layer_value.h"
#include "platform/content/type_registry.h"
#include "platform/content/validate.h"
#include "platform/core/euler.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace pf {

// Null when the type cannot be created. The raw pointer is taken before ownership moves into
// attach.
Component* Object::add_component(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c), &type);
    return raw;
}

namespace {

// Stops a template that names itself, directly or through others. The count starts at 0 for the
// outermost entry, so 16 levels load and the next is refused.
constexpr int max_template_depth = 16;
// Children nest at most this deep (counted across templates): deeper content is refused
// rather than running the loader's recursion out of stack.
constexpr int max_object_depth = 5000;
// Depth of child lists now being built. It is kept outside the calls because the `depth` argument
// counts only templates, and a hierarchy can go on growing through the templates it uses.
thread_local int object_depth = 0;

// Counts one level for as long as it lives, so each way out of the block restores the depth.
struct NestedObject {
    NestedObject() { ++object_depth; }
    ~NestedObject() { --object_depth; }
};

Object* build_object(World& w, const nlohmann::json& e, LoadContext& ctx, Object* parent, int depth);

// Applies each key of an entry to the component. A bad or unknown field is reported and the rest
// are still read. The lookup starts at `type` and climbs to its bases, so inherited fields can be
// written too.
void read_component_fields(Component& comp, const TypeInfo& type, const nlohmann::json& entry,
                           LoadContext& ctx) {
    for (auto& [key, v] : entry.items()) {
        if (key == "type") continue;
        PathScope s(ctx, key);
        if (key == "enabled") {
            bool on = true;
            ContentValue<bool>::read(v, on, ctx);
            if (auto* b = dynamic_cast<Behaviour*>(&comp)) b->set_enabled(on);
            continue;
        }
        auto [field, owner] = type.field_with_owner(key);
        if (!field) {
            ctx.error("\"" + type.name + "\" has no field \"" + key + "\"");
            continue;
        }
        // The field's reader works on the type that declared it, which may be a base of `type`, so
        // the pointer is cast to that owner and not to the component's own type.
        void* self = owner->cast ? owner->cast(&comp) : nullptr;
        if (!self) {
            ctx.error("internal: field owner does not match \"" + type.name + "\"");
            continue;
        }
        field->read(self, v, ctx);
    }
}

void add_components(Object& o, const nlohmann::json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.error("expected a list of components, found " + json_kind(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope s(ctx, i);
        const auto& entry = list[i];
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx.error("expected a component object with a \"type\" name");
            continue;
        }
        const std::string type_name = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(type_name);
        if (!type || !type->create) {
            // Makes the error point at the name itself, e.g. /components/0/type.
            PathScope t(ctx, "type");
            ctx.error("unknown component type \"" + type_name + "\"");
            continue;
        }
        Component* comp = o.add_component(*type);
        read_component_fields(*comp, *type, entry, ctx);
    }
}

// Keys that build nothing below the object. Kept out of apply_object_keys, which recurses
// for children, so that each level of a deep hierarchy costs little stack.
[[gnu::noinline]] bool apply_plain_key(Object& o, const std::string& key, const nlohmann::json& v,
                                       LoadContext& ctx, bool from_template) {
    if (key == "name") {
        std::string n;
        ContentValue<std::string>::read(v, n, ctx);
        o.set_name(n);
    } else if (key == "active") {
        bool a = true;
        ContentValue<bool>::read(v, a, ctx);
        o.set_active(a);
    } else if (key == "layer") {
        int l = 0;
        // A refused value leaves the object's layer as it was.
        if (read_layer(v, l, ctx)) o.set_layer(l);
    } else if (key == "tag") {
        std::string t;
        ContentValue<std::string>::read(v, t, ctx);
        o.set_tag(t);
    } else if (key == "position") {
        glm::vec3 p(0);
        ContentValue<glm::vec3>::read(v, p, ctx);
        o.transform().set_local_position(p);
    } else if (key == "rotation") {
        glm::vec3 r(0);
        ContentValue<glm::vec3>::read(v, r, ctx);
        o.transform().set_local_euler_angles(r);
    } else if (key == "scale") {
        // A single number scales all axes alike: 2 becomes (2, 2, 2).
        glm::vec3 sc(1);
        if (v.is_number()) {
            float uniform = 1;
            ContentValue<float>::read(v, uniform, ctx);
            sc = glm::vec3(uniform);
        } else
            ContentValue<glm::vec3>::read(v, sc, ctx);
        o.transform().set_local_scale(sc);
    } else if (key == "components") {
        add_components(o, v, ctx);
    } else if (key == "set" && from_template) {
        // {"Enemy": {"hp": 3}}: fields of the template root's components.
        if (!v.is_object()) {
            ctx.error("expected an object of component types");
            return true;
        }
        for (auto& [key_name, fields] : v.items()) {
            PathScope t(ctx, key_name);
            // "Type" for the root, or "Child/Path:Type" for an object inside the template.
            std::string type_name = key_name;
            Object* holder = &o;
            // Splits at the last colon, so an object's path may itself contain one. A key without
            // a colon addresses the root.
            if (const size_t colon = key_name.rfind(':'); colon != std::string::npos) {
                type_name = key_name.substr(colon + 1);
                holder = o.find(key_name.substr(0, colon));
                if (!holder) {
                    ctx.error("the template has no object \"" + key_name.substr(0, colon) + "\"");
                    continue;
                }
            }
            const TypeInfo* type = TypeRegistry::instance().find(type_name);
            Component* target = nullptr;
            // A component matches when the type's cast accepts it. There is no early exit, so of
            // several matches the last is taken.
            if (type && type->cast)
                for (auto& c : holder->components())
                    if (type->cast(c.get())) target = c.get();
            if (!target) {
                ctx.error("\"" + holder->name() + "\" of the template has no \"" + type_name + "\" component");
                continue;
            }
            if (!fields.is_object()) {
                ctx.error("expected an object of field values");
                continue;
            }
            // Fields are looked up from the type named in the key, so a base type's name reaches
            // only the fields of that base and its own bases.
            read_component_fields(*target, *type, fields, ctx);
        }
    } else {
        // Reached only by keys not known here, including "set" on an entry without a template. A
        // known key with a bad value has reported its own error and still returns true.
        return false;
    }
    return true;
}

// Values from an entry that may override a template's root.
void apply_object_keys(Object& o, const nlohmann::json& e, LoadContext& ctx, bool from_template,
                       int depth) {
    // nlohmann::json keeps an object's keys sorted, so the order in the file does not matter:
    // "components" comes before "set", which can therefore reach components this same entry adds.
    // "template" is passed over because build_object has already acted on it.
    for (auto& [key, v] : e.items()) {
        PathScope s(ctx, key);
        if (key == "children") {
            if (!v.is_array()) {
                ctx.error("expected a list of objects, found " + json_kind(v));
                continue;
            }
            // An empty list builds nothing and is accepted even at the limit.
            if (!v.empty() && object_depth >= max_object_depth) {
                ctx.error("objects nest more than " + std::to_string(max_object_depth) + " deep");
                continue;
            }
            // Held for the whole loop, so siblings share one level. `depth` is passed on unchanged
            // because children are not a further template.
            NestedObject nested;
            for (size_t i = 0; i < v.size(); ++i) {
                PathScope c(ctx, i);
                build_object(o.world(), v[i], ctx, &o, depth);
            }
        } else if (key != "template" && !apply_plain_key(o, key, v, ctx, from_template)) {
            ctx.error("unknown object key \"" + key + "\"");
        }
    }
}

// Builds the template's root under `parent`, without the overrides of the entry that names it;
// build_object applies those afterwards. Null means nothing was built, with the cause in ctx for a
// bad name or too deep nesting.
Object* build_from_template(World& w, const nlohmann::json& e, LoadContext& ctx, Object* parent,
                            int depth) {
    PathScope s(ctx, "template");
    if (!e["template"].is_string()) {
        ctx.error("expected a template name");
        return nullptr;
    }
    if (depth >= max_template_depth) {
        ctx.error("templates nest too deeply (a template that contains itself?)");
        return nullptr;
    }
    auto t = load_template(e["template"].get<std::string>(), ctx);
    if (!t) return nullptr;
    // The template's own content: paths relative to its root, errors in its file.
    LoadContext inner(t->file);
    Object* root = build_object(w, t->root, inner, parent, depth + 1);
    // Must run before the merge, which copies errors but not deferred work. The template's
    // references are thus resolved before the using entry's overrides are applied.
    inner.run_deferred();
    ctx.merge(inner);
    return root;
}

// Null when the entry is no object or its template could not be built. Otherwise the object is
// returned even if some of its keys were wrong, so callers must also look at the context's errors.
Object* build_object(World& w, const nlohmann::json& e, LoadContext& ctx, Object* parent, int depth) {
    if (!e.is_object()) {
        ctx.error("expected an object entry, found " + json_kind(e));
        return nullptr;
    }
    Object* o = nullptr;
    if (e.contains("template")) {
        o = build_from_template(w, e, ctx, parent, depth);
        if (!o) return nullptr;
        // The template's own context recorded the root too, but merge does not carry places over.
        // Here it gets the path of the entry that used the template.
        ctx.record_object(o);
        apply_object_keys(*o, e, ctx, true, depth);
        return o;
    }
    o = w.create_object("", parent);
    ctx.record_object(o);
    // Only roots are marked, and a template's root was already marked by the inner build_object
    // call, since the template branch returns before this line.
    if (!parent) w.begin_loading(o);
    // In a context with neither set, the first object created becomes the start of relative paths.
    // A scene sets ctx.world beforehand, so its path_root stays null.
    if (!ctx.path_root && !ctx.world) ctx.path_root = o;
    if (!e.contains("name")) ctx.error("an object needs a \"name\"");
    apply_object_keys(*o, e, ctx, false, depth);
    return o;
}

}  // namespace

// The cache hands out untyped pointers. The cast back holds because the loader registered for
// Template below makes nothing else.
std::shared_ptr<const Template> load_template(const std::string& name, LoadContext& ctx) {
    return std::static_pointer_cast<const Template>(load_asset(typeid(Template), name, ctx));
}

namespace {
// The initializer runs the registration at start-up; the value itself carries no information.
const bool template_loader_registered = [] {
    register_asset_loader(typeid(Template), [](const std::string& name, LoadContext& ctx)
                                                -> std::shared_ptr<const void> {
        const std::string file = json_asset_path(name);
        // Errors inside the asset name its own file, and are then merged into the context of
        // whoever asked for it.
        LoadContext file_ctx(file);
        auto json = load_json_asset(name, ctx, file_ctx);
        if (json && !json->is_object()) file_ctx.error_at("", "expected one object entry");
        ctx.merge(file_ctx);
        if (!json || !file_ctx.ok()) return nullptr;
        auto t = std::make_shared<Template>();
        t->name = name;
        t->file = file;
        t->root = std::move(*json);
        return t;
    });
    return true;
}();
}  // namespace

void ContentValue<AssetRef<Template>>::read(const nlohmann::json& v, AssetRef<Template>& out,
                                            LoadContext& ctx) {
    // Cleared first, so null, an empty string or a value of the wrong kind leaves an empty
    // reference.
    out = {};
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
    if (!v.is_string()) {
        ctx.error("expected a template name, found " + json_kind(v));
        return;
    }
    // The name stays set even if the asset does not load.
    out.name = v.get<std::string>();
    out.asset = load_template(out.name, ctx);
}

// Builds the copy as a root, resolves its references, and only then places it. Any error destroys
// the whole copy.
Object* instantiate(World& world, const Template& t, const InstantiateOptions& options) {
    (void)template_loader_registered;
    LoadContext ctx(t.file.empty() ? t.name : t.file);
    Object* root = build_object(world, t.root, ctx, nullptr, 0);
    ctx.run_deferred();
    if (!ctx.ok()) {
        for (auto& line : distinct_error_lines(ctx.errors())) log_error(line);
        if (root) world.destroy_now(root);
        return nullptr;
    }
    // The parent is set first so that the world position and rotation, applied after it, are what
    // the object ends up with. finish_loading comes last, once the object stands in its final
    // place.
    if (options.parent) root->transform().set_parent(options.parent, options.world_position_stays);
    if (options.position) root->transform().set_position(*options.position);
    if (options.rotation) root->transform().set_rotation(*options.rotation);
    world.finish_loading({root});
    return root;
}

namespace {
// Builds a scene file's roots with callbacks held and resolves their references; true when the
// content had no error. Loading and checking share it, so both see the same rules.
bool build_scene_roots(World& world, const nlohmann::json& scene, LoadContext& ctx,
                       std::vector<Object*>& roots) {
    if (!scene.is_object()) {
        ctx.error_at("", "expected a scene object with \"objects\"");
        return false;
    }
    // Unknown keys are reported without stopping, so the objects are checked in the same pass.
    for (auto& [key, v] : scene.items())
        if (key != "objects" && key != "name") ctx.error_at("/" + key, "unknown scene key \"" + key + "\"");
    if (!scene.contains("objects") || !scene["objects"].is_array()) {
        ctx.error_at("/objects", "expected a list of objects");
        return false;
    }
    // Makes object paths start at a root's name. Both must be set before the first build_object
    // call, which would otherwise take the first root as path_root.
    ctx.world = &world;
    ctx.path_root = nullptr;
    {
        PathScope s(ctx, "objects");
        const auto& list = scene["objects"];
        for (size_t i = 0; i < list.size(); ++i) {
            PathScope e(ctx, i);
            if (Object* o = build_object(world, list[i], ctx, nullptr, 0)) roots.push_back(o);
        }
    }
    // Waits for the whole list, because an object may refer to a root that comes later in it.
    ctx.run_deferred();
    return ctx.ok();
}
}  // namespace

bool load_scene_objects(World& world, const nlohmann::json& scene, LoadContext& ctx,
                        std::vector<Object*>* roots_out) {
    (void)template_loader_registered;
    std::vector<Object*> roots;
    // On failure `roots` still holds what was built up to then, and each is destroyed. roots_out
    // is written only on success.
    if (!build_scene_roots(world, scene, ctx, roots)) {
        for (Object* r : roots) world.destroy_now(r);
        return false;
    }
    if (roots_out) *roots_out = roots;
    world.finish_loading(roots);
    return true;
}

void check_scene_json(const nlohmann::json& scene, LoadContext& ctx) {
    // Built with callbacks held; the scratch world is dropped without running them.
    World scratch;
    std::vector<Object*> roots;
    // The object checks run only on a scene that built without errors, so they can rely on
    // complete objects.
    if (build_scene_roots(scratch, scene, ctx, roots))
        for (Object* r : roots) run_object_checks(*r, ctx);
}

void check_template_json(const nlohmann::json& root, LoadContext& ctx) {
    World scratch;
    Object* o = build_object(scratch, root, ctx, nullptr, 0);
    ctx.run_deferred();
    if (o && ctx.ok()) run_object_checks(*o, ctx);
}

// Errors stay in the local context and are dropped with it. The root belongs to the scratch world,
// so `inspect` must not keep pointers to it.
bool inspect_template(const Template& t, const std::function<void(Object& root)>& inspect) {
    (void)template_loader_registered;
    World scratch;
    LoadContext ctx(t.file.empty() ? t.name : t.file);
    Object* o = build_object(scratch, t.root, ctx, nullptr, 0);
    ctx.run_deferred();
    if (!o || !ctx.ok()) return false;
    inspect(*o);
    return true;
}

}  // namespace pf
