// How each kind of authored value is read from and written to JSON: numbers, text, enums by
// name, vectors, colours, lists, object references by path and asset references by name.
// Main thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/content/load_context.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace pf {

class Object;
class Component;

// Plain records opt in to reflection with `using pf_record = void;`.
template <class T>
constexpr bool is_record_v = requires { typename T::pf_record; };

// Names of enum values, registered with EnumRegistrar.
struct EnumTable {
    std::vector<std::pair<std::string, int64_t>> values;
    const std::string* name_of(int64_t v) const;
    const int64_t* value_of(std::string_view n) const;
    // "EXECUTE (0), COMBO (1), ..." for messages.
    std::string names_text() const;
};
const EnumTable* find_enum_table(std::type_index type);
void add_enum_table(std::type_index type, EnumTable table);

template <class E>
struct EnumRegistrar {
    EnumRegistrar(std::vector<std::pair<std::string, int64_t>> values) {
        add_enum_table(typeid(E), EnumTable{std::move(values)});
    }
};

std::string json_kind(const nlohmann::json& v);

template <class T, class Enable = void>
struct ContentValue;

template <>
struct ContentValue<bool> {
    static void read(const nlohmann::json& v, bool& out, LoadContext& ctx);
    static nlohmann::json write(bool v) { return v; }
};

// A JSON number as an integer of type T: false when it is not a whole number or does not fit
// (3e9 or 2^40 for a 32-bit field is an error, never a wrapped value).
template <class T>
bool json_to_integer(const nlohmann::json& v, T& out) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (!std::in_range<T>(u)) return false;
        out = T(u);
        return true;
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (!std::in_range<T>(i)) return false;
        out = T(i);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // [-2^63, 2^63): the doubles that convert to int64 without overflow.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d))
            return false;
        const int64_t i = int64_t(d);
        if (!std::in_range<T>(i)) return false;
        out = T(i);
        return true;
    }
    return false;
}

// A JSON number as a finite float or double; false for values the type cannot hold (1e39 as a
// float would be infinite).
template <class T>
bool json_to_finite(const nlohmann::json& v, T& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max())) return false;
    out = T(d);
    return true;
}

template <class T>
std::string integer_range_text() {
    return "an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}

template <class T>
struct ContentValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const nlohmann::json& v, T& out, LoadContext& ctx) {
        if (json_to_integer(v, out)) return;
        if (v.is_number())
            ctx.error("expected " + integer_range_text<T>() + ", found " + v.dump());
        else
            ctx.error("expected an integer, found " + json_kind(v));
    }
    static nlohmann::json write(T v) { return v; }
};

template <class T>
struct ContentValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const nlohmann::json& v, T& out, LoadContext& ctx) {
        if (json_to_finite(v, out)) return;
        if (v.is_number())
            ctx.error("expected a finite number within the range of a " +
                      std::string(sizeof(T) == sizeof(float) ? "float" : "double") + ", found " +
                      v.dump());
        else
            ctx.error("expected a number, found " + json_kind(v));
    }
    static nlohmann::json write(T v) { return v; }
};

// Free-form JSON (operation arguments) is kept as it is.
template <>
struct ContentValue<nlohmann::json> {
    static void read(const nlohmann::json& v, nlohmann::json& out, LoadContext&) { out = v; }
    static nlohmann::json write(const nlohmann::json& v) { return v; }
};

template <>
struct ContentValue<std::string> {
    static void read(const nlohmann::json& v, std::string& out, LoadContext& ctx);
    static nlohmann::json write(const std::string& v) { return v; }
};

template <class E>
struct ContentValue<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const nlohmann::json& v, E& out, LoadContext& ctx) {
        const EnumTable* t = find_enum_table(typeid(E));
        if (v.is_number_integer()) {
            // A number must be one of the named values (or, without names, fit the type).
            std::underlying_type_t<E> raw{};
            if (!json_to_integer(v, raw) || (t && !t->name_of(int64_t(raw))))
                ctx.error("expected " +
                          (t ? "one of " + t->names_text()
                             : integer_range_text<std::underlying_type_t<E>>()) +
                          ", found " + v.dump());
            else
                out = E(raw);
        } else if (v.is_string() && t) {
            if (const int64_t* value = t->value_of(v.get<std::string>()))
                out = E(*value);
            else
                ctx.error("unknown value \"" + v.get<std::string>() + "\"");
        } else {
            ctx.error("expected an enumeration name or integer, found " + json_kind(v));
        }
    }
    static nlohmann::json write(E v) {
        const EnumTable* t = find_enum_table(typeid(E));
        if (t)
            if (const std::string* n = t->name_of(int64_t(v))) return *n;
        return int64_t(v);
    }
};

// Vectors: [x, y(, z(, w))]. Four-component vectors are also colours: "#RRGGBB" or "#RRGGBBAA",
// or [r, g, b] with alpha 1.
template <int N>
struct ContentValue<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(const nlohmann::json& v, V& out, LoadContext& ctx);
    static nlohmann::json write(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
bool read_hex_colour(const std::string& text, glm::vec4& out);

template <class T>
struct ContentValue<std::vector<T>> {
    static void read(const nlohmann::json& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.is_array()) {
            ctx.error("expected a list, found " + json_kind(v));
            return;
        }
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope s(ctx, i);
            if constexpr (std::is_same_v<T, bool>) {
                bool value = false;
                ContentValue<bool>::read(v[i], value, ctx);
                out[i] = value;
            } else {
                // In place: references resolved later point at the element itself.
                ContentValue<T>::read(v[i], out[i], ctx);
            }
        }
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(ContentValue<T>::write(e));
        return a;
    }
};

// Object references: a path ("Body/Gun", "." for the template root, or from a scene root's
// name), resolved after every object of the load exists. Null or "" is no reference.
Object* resolve_object_path(const std::string& path, LoadContext& ctx);
std::string object_path_for_write(const Object* o);

template <class T>
struct ContentValue<Ref<T>> {
    static void read(const nlohmann::json& v, Ref<T>& out, LoadContext& ctx) {
        out.reset();
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
        if (!v.is_string()) {
            ctx.error("expected an object path, found " + json_kind(v));
            return;
        }
        std::string path = v.get<std::string>();
        Ref<T>* target = &out;
        ctx.defer([target, path](LoadContext& c) {
            Object* o = resolve_object_path(path, c);
            if (!o) return;
            if constexpr (std::is_same_v<T, Object>) {
                target->reset(o);
            } else {
                T* comp = o->template get_component<T>();
                if (!comp)
                    c.error("object \"" + path + "\" has no component of the expected type");
                else
                    target->reset(comp);
            }
        });
    }
    static nlohmann::json write(const Ref<T>& r) {
        if (!r) return nullptr;
        if constexpr (std::is_same_v<T, Object>)
            return object_path_for_write(r.get());
        else
            return object_path_for_write(&r->object());
    }
};

// Asset references: a name under data/ (without ".json" for JSON assets).
template <class T>
struct AssetRef {
    std::string name;
    std::shared_ptr<const T> asset;
    const T* get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    explicit operator bool() const { return bool(asset); }
};

// Loads (once per engine) the asset of type T named `name`; reports errors into ctx.
std::shared_ptr<const void> load_asset(std::type_index type, const std::string& name,
                                       LoadContext& ctx);

template <class T>
struct ContentValue<AssetRef<T>> {
    static void read(const nlohmann::json& v, AssetRef<T>& out, LoadContext& ctx) {
        out = {};
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
        if (!v.is_string()) {
            ctx.error("expected an asset name, found " + json_kind(v));
            return;
        }
        out.name = v.get<std::string>();
        out.asset = std::static_pointer_cast<const T>(load_asset(typeid(T), out.name, ctx));
    }
    static nlohmann::json write(const AssetRef<T>& r) {
        return r.name.empty() ? nlohmann::json() : nlohmann::json(r.name);
    }
};

template <class T>
struct ContentValue<T, std::enable_if_t<is_record_v<T>>> {
    static void read(const nlohmann::json& v, T& out, LoadContext& ctx);
    static nlohmann::json write(const T& v);
};

}  // namespace pf
