/*
 * The finders turn a planned type into its registered name, look that name up in the type registry
 * and test components with the cast stored there, so no class needs to be known here. The
 * operation and field functions go the other way: they start from a component, find its type entry
 * and work through its tables. Each one treats a missing type, operation or field as an ordinary
 * empty result.
 */
#include "flow/scene_lookup.h"

#include "platform/content/load_context.h"
#include "platform/content/type_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace flow {
namespace {

// Uses the dynamic type of the component, so a base pointer still finds the most derived class's
// entry; null passes through as null.
const pf::TypeInfo* type_of(const pf::Component* c) {
    return c ? pf::TypeRegistry::instance().find(std::type_index(typeid(*c))) : nullptr;
}

}  // namespace

std::vector<pf::Component*> find_by_type(const pf::World& world, PlannedType type,
                                         bool include_inactive) {
    std::vector<pf::Component*> out;
    const pf::TypeInfo* info = pf::TypeRegistry::instance().find(planned_type_name(type));
    if (!info || !info->cast) return out;
    for (pf::Component* c : world.find_objects_of_type<pf::Component>(include_inactive))
        if (info->cast(c)) out.push_back(c);
    return out;
}

pf::Component* find_first_by_type(const pf::World& world, PlannedType type,
                                  bool include_inactive) {
    const pf::TypeInfo* info = pf::TypeRegistry::instance().find(planned_type_name(type));
    if (!info || !info->cast) return nullptr;
    for (pf::Component* c : world.find_objects_of_type<pf::Component>(include_inactive))
        if (info->cast(c)) return c;
    return nullptr;
}

pf::Component* component_of_type(const pf::Object& object, PlannedType type) {
    const pf::TypeInfo* info = pf::TypeRegistry::instance().find(planned_type_name(type));
    if (!info || !info->cast) return nullptr;
    // A component already marked for destruction is passed over, so a caller is not handed one
    // that is about to go.
    for (const auto& c : object.components())
        if (c && !c->destroy_pending() && info->cast(c.get())) return c.get();
    return nullptr;
}

// The operation is looked up first, so a null component or an unknown name gives false without a
// call; otherwise the result is that of the call itself.
bool call_if_present(pf::Component* c, std::string_view operation, const nlohmann::json& argument) {
    const pf::TypeInfo* info = type_of(c);
    if (!info || !info->operation(operation).first) return false;
    return pf::invoke_operation(*c, operation, argument);
}

nlohmann::json read_field(const pf::Component* c, std::string_view field) {
    const pf::TypeInfo* info = type_of(c);
    if (!info) return nullptr;
    auto [f, owner] = info->field_with_owner(field);
    if (!f || !owner) return nullptr;
    // Fields are stored against the declaring type's cast of the component.
    void* self = owner->cast ? owner->cast(const_cast<pf::Component*>(c)) : nullptr;
    return self ? f->write(self) : nlohmann::json();
}

bool write_field(pf::Component* c, std::string_view field, const nlohmann::json& value) {
    const pf::TypeInfo* info = type_of(c);
    if (!info) return false;
    auto [f, owner] = info->field_with_owner(field);
    if (!f || !owner || !owner->cast) return false;
    void* self = owner->cast(c);
    if (!self) return false;
    pf::LoadContext ctx("(code)");
    // The field's read and write are named from the field's side: read takes the JSON into the
    // component, write produces JSON from it.
    f->read(self, value, ctx);
    // Work that the read has put off runs before the outcome is taken, so its errors count in the
    // result too.
    ctx.run_deferred();
    return ctx.ok();
}

}  // namespace flow
