/*
 * Keeps the table of reflected types and uses it to read, write and call into components and
 * records by name. Types are added first; the lookup maps are built at the first find after an
 * add. Component functions start from the component's own type, climb its bases, and cast the
 * pointer to the type that owns each field or operation. Records use just the fields listed in
 * their own TypeInfo.
 */
#include "platform/content/type_registry.h"

#include <charconv>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/log/log.h"

namespace pf {

namespace {
// The shortest text that reads back as the value (as a float for float fields: -0.35, not
// -0.3499999940395355).
std::string number_text(double v, bool single = false) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    char buf[64];
    auto r = single ? std::to_chars(buf, buf + sizeof buf, float(v))
                    : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

// Words the message by which bounds are finite. With between(0, 1) a value of 1.5 gives "expected
// a value from 0 to 1, found 1.5".
void report_out_of_bounds(double value, bool single, const FieldRule& rule, LoadContext& ctx) {
    std::string expected;
    if (std::isinf(rule.max))
        expected = rule.min == 0 ? "a value of 0 or more"
                                 : "a value of " + number_text(rule.min) + " or more";
    else if (std::isinf(rule.min))
        expected = "a value of " + number_text(rule.max) + " or less";
    else
        expected = "a value from " + number_text(rule.min) + " to " + number_text(rule.max);
    ctx.error("expected " + expected + ", found " + number_text(value, single));
}

const FieldInfo* TypeInfo::field(std::string_view n) const { return field_with_owner(n).first; }

// The most derived type is searched first, so its field hides a base's field of the same name. The
// owner is returned too, because the field's functions need a pointer cast to that type.
std::pair<const FieldInfo*, const TypeInfo*> TypeInfo::field_with_owner(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return {&f, t};
    return {nullptr, nullptr};
}

std::pair<const OperationInfo*, const TypeInfo*> TypeInfo::operation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == n) return {&o, t};
    return {nullptr, nullptr};
}

// Created on first use, so registrations made during static initialization work in whatever order
// they run.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// Adding a type again returns its existing entry; a name is filled in only if it had none. Each
// TypeInfo is allocated separately, so references stay valid as the list grows.
TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    indexed_ = false;
    for (auto& t : types_)
        if (t->type == type) {
            if (t->name.empty()) t->name = std::move(name);
            return *t;
        }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    types_.push_back(std::move(info));
    return *types_.back();
}

// emplace keeps the first entry, so of two types with the same name the one added earlier is
// found. Unnamed types can be found by type only.
void TypeRegistry::index() const {
    by_name_.clear();
    by_type_.clear();
    for (auto& t : types_) {
        if (!t->name.empty()) by_name_.emplace(t->name, t.get());
        by_type_.emplace(t->type, t.get());
    }
    indexed_ = true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (!indexed_) index();
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    if (!indexed_) index();
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

namespace {
// Components attached without a TypeInfo are looked up by their dynamic type, which may give null.
const TypeInfo* type_of(const Component& c) {
    if (c.type()) return c.type();
    return TypeRegistry::instance().find(std::type_index(typeid(c)));
}
}  // namespace

bool invoke_operation(Component& target, std::string_view operation, const nlohmann::json& arg) {
    const TypeInfo* info = type_of(target);
    if (!info || !info->cast) {
        log_warning("cannot call \"" + std::string(operation) + "\": component on \"" +
                    target.object().name() + "\" has no reflection table");
        return false;
    }
    auto [op, owner] = info->operation(operation);
    if (!op) {
        log_warning("\"" + info->name + "\" has no operation \"" + std::string(operation) + "\"");
        return false;
    }
    // The operation may be declared by a base, so the pointer is cast to its owner before the
    // call.
    void* self = owner->cast(&target);
    if (!self) return false;
    op->call(self, arg);
    return true;
}

// Goes from the derived type to its bases and skips names already written, so a hiding field wins,
// as in field_with_owner.
nlohmann::json write_fields(const Component& c) {
    nlohmann::json out = nlohmann::json::object();
    const TypeInfo* info = type_of(c);
    if (!info || !info->cast) return out;
    for (const TypeInfo* t = info; t; t = t->base) {
        void* self = t->cast(const_cast<Component*>(&c));
        if (!self) continue;
        for (auto& f : t->fields)
            if (!out.contains(f.name)) out[f.name] = f.write(self);
    }
    return out;
}

// Fields absent from the JSON keep the value `self` already holds. Errors do not stop the reading,
// so the record may be partly filled when ctx has errors.
void read_record(const TypeInfo& info, void* self, const nlohmann::json& value, LoadContext& ctx) {
    if (!value.is_object()) {
        ctx.error("expected an object (" + info.name + "), found " + json_kind(value));
        return;
    }
    for (auto& [key, v] : value.items()) {
        if (key == "$type") continue;  // names the record type of an asset file
        PathScope s(ctx, key);
        const FieldInfo* f = nullptr;
        for (auto& candidate : info.fields)
            if (candidate.name == key) f = &candidate;
        if (!f) {
            ctx.error("\"" + info.name + "\" has no field \"" + key + "\"");
            continue;
        }
        f->read(self, v, ctx);
    }
    // Only presence is tested here: a key that is written counts even if its value was refused
    // above. The pushed path names the field although the JSON lacks it.
    for (auto& f : info.fields)
        if (f.required && !value.contains(f.name)) {
            PathScope s(ctx, f.name);
            ctx.error("\"" + info.name + "\" needs its field \"" + f.name +
                      "\" (missing; it has no default)");
        }
}

// `self` must point to an object of exactly the type `info` describes, since no cast is made.
nlohmann::json write_record(const TypeInfo& info, const void* self) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& f : info.fields) out[f.name] = f.write(self);
    return out;
}

}  // namespace pf
