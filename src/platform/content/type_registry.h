// Reflection: one table per behaviour or record type naming its authored fields and the
// operations that authored bindings (buttons, animation events) may call. Tables are filled by
// static registrars at start-up and read-only afterwards; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/asset_cache.h"
#include "platform/content/content_value.h"
#include "platform/content/field_rule.h"
#include "platform/content/layer_value.h"
#include "platform/content/load_context.h"
#include "platform/core/behaviour.h"

namespace pf {

class Component;

struct FieldInfo {
    std::string name;
    // `self` points at an instance of the type that declared the field.
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<nlohmann::json(const void* self)> write;
    bool required = false;  // records: a missing field is an error
};

struct OperationInfo {
    std::string name;
    std::function<void(void* self, const nlohmann::json& argument)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::function<void*(Component*)> cast;                 // components only: null if not this type
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view n) const;  // own or inherited
    // The field and the type that declared it.
    std::pair<const FieldInfo*, const TypeInfo*> field_with_owner(std::string_view n) const;
    std::pair<const OperationInfo*, const TypeInfo*> operation(std::string_view n) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    void index() const;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // Lookups by name and by type, built again after each add (the first of a name wins).
    mutable std::unordered_map<std::string_view, const TypeInfo*> by_name_;
    mutable std::unordered_map<std::type_index, const TypeInfo*> by_type_;
    mutable bool indexed_ = false;
};

// Calls an operation by name on a component (buttons, animation events). False, with a
// warning naming both, when the component has no such operation.
bool invoke_operation(Component& target, std::string_view operation,
                      const nlohmann::json& argument = nullptr);
// Every field of a component as JSON (for state dumps).
nlohmann::json write_fields(const Component& c);

void report_out_of_bounds(double value, bool single, const FieldRule& rule, LoadContext& ctx);

// Numbers, and each number of a vector, against a field's bounds.
template <class M>
void check_field_bounds(const M& value, const FieldRule& rule, LoadContext& ctx) {
    if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
        if (double(value) < rule.min || double(value) > rule.max)
            report_out_of_bounds(double(value), std::is_same_v<M, float>, rule, ctx);
    } else if constexpr (requires { value.length(); value[0]; }) {
        for (int i = 0; i < int(value.length()); ++i)
            if (double(value[i]) < rule.min || double(value[i]) > rule.max) {
                report_out_of_bounds(double(value[i]), true, rule, ctx);
                return;
            }
    }
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The base's table may be filled later (static registrars run in any order): its entry is
    // made now and completed by the base's own registrar.
    template <class B>
    TypeBuilder& base() {
        info_.base = &TypeRegistry::instance().add("", std::type_index(typeid(B)));
        return *this;
    }
    template <class M>
    TypeBuilder& field(const char* name, M T::*member) {
        info_.fields.push_back(FieldInfo{
            name,
            [member](void* self, const nlohmann::json& v, LoadContext& ctx) {
                ContentValue<M>::read(v, static_cast<T*>(self)->*member, ctx);
            },
            [member](const void* self) {
                return ContentValue<M>::write(static_cast<const T*>(self)->*member);
            }});
        return *this;
    }
    // A field with a rule: bounds on its numbers, or an integer mask written as layer names.
    template <class M>
    TypeBuilder& field(const char* name, M T::*member, FieldRule rule) {
        field(name, member);
        info_.fields.back().required = rule.required;
        auto plain = std::move(info_.fields.back().read);
        info_.fields.back().read = [member, rule, plain](void* self, const nlohmann::json& v,
                                                         LoadContext& ctx) {
            M& out = static_cast<T*>(self)->*member;
            if constexpr (std::is_same_v<M, uint32_t>) {
                if (rule.layer_mask) {
                    read_layer_mask(v, out, ctx);
                    return;
                }
            }
            const size_t before = ctx.errors().size();
            plain(self, v, ctx);
            if (ctx.errors().size() == before) check_field_bounds(out, rule, ctx);
        };
        return *this;
    }
    TypeBuilder& operation(const char* name, void (T::*fn)()) {
        info_.operations.push_back(
            {name, [fn](void* self, const nlohmann::json&) { (static_cast<T*>(self)->*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& operation(const char* name, void (T::*fn)(A)) {
        using Arg = std::decay_t<A>;
        info_.operations.push_back({name, [fn](void* self, const nlohmann::json& a) {
                                        Arg value{};
                                        LoadContext ignore("");
                                        if (!a.is_null()) ContentValue<Arg>::read(a, value, ignore);
                                        (static_cast<T*>(self)->*fn)(value);
                                    }});
        return *this;
    }

private:
    TypeInfo& info_;
};

// Registers a component type; `describe` adds its fields and operations.
template <class T>
struct ComponentRegistrar {
    ComponentRegistrar(const char* name, void (*describe)(TypeBuilder<T>&) = nullptr) {
        TypeInfo& info = TypeRegistry::instance().add(name, std::type_index(typeid(T)));
        info.create = []() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            if constexpr (std::is_base_of_v<Behaviour, T>) c->set_callbacks(Behaviour::callbacks_of<T>());
            return c;
        };
        info.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        TypeBuilder<T> b(info);
        if (describe) describe(b);
    }
};

// Registers an abstract component type: its fields are inherited by registered subtypes.
template <class T>
struct AbstractRegistrar {
    AbstractRegistrar(const char* name, void (*describe)(TypeBuilder<T>&) = nullptr) {
        TypeInfo& info = TypeRegistry::instance().add(name, std::type_index(typeid(T)));
        info.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        TypeBuilder<T> b(info);
        if (describe) describe(b);
    }
};

// Registers a plain record type (catalogue entries and assets).
template <class T>
struct RecordRegistrar {
    RecordRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeRegistry::instance().add(name, std::type_index(typeid(T)));
        TypeBuilder<T> b(info);
        describe(b);
        // A record may also be a catalogue asset of its own JSON file.
        register_asset_loader(typeid(T), [](const std::string& asset,
                                            LoadContext& ctx) -> std::shared_ptr<const void> {
            LoadContext file_ctx(json_asset_path(asset));
            auto json = load_json_asset(asset, ctx, file_ctx);
            auto value = std::make_shared<T>();
            if (json) {
                ContentValue<T>::read(*json, *value, file_ctx);
                file_ctx.run_deferred();
            }
            ctx.merge(file_ctx);
            return json && file_ctx.ok() ? value : nullptr;
        });
    }
};

// Reads a registered record from a JSON object (unknown keys are errors).
void read_record(const TypeInfo& info, void* self, const nlohmann::json& value, LoadContext& ctx);
nlohmann::json write_record(const TypeInfo& info, const void* self);

template <class T>
void ContentValue<T, std::enable_if_t<is_record_v<T>>>::read(const nlohmann::json& v, T& out,
                                                              LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(typeid(T)));
    if (!info) {
        ctx.error(std::string("no reflection table for ") + typeid(T).name());
        return;
    }
    read_record(*info, &out, v, ctx);
}

template <class T>
nlohmann::json ContentValue<T, std::enable_if_t<is_record_v<T>>>::write(const T& v) {
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(typeid(T)));
    return info ? write_record(*info, &v) : nlohmann::json();
}

}  // namespace pf
