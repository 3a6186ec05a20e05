/*
 * Reads authored JSON into typed values, and holds the enum name tables and object path lookup
 * that the header's templates rely on. Readers report a mismatch to the load context and leave the
 * target unchanged, so defaults survive bad input and loading can go on to find further errors.
 * Enum tables have to be registered before values of their type are read or written by name.
 */
#include "platform/content/content_value.h"

#include <cstdio>
#include <map>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace pf {

namespace {
std::map<std::type_index, EnumTable>& enum_tables() {
    // Created on first use, because EnumRegistrar objects may run during static initialisation.
    static std::map<std::type_index, EnumTable> t;
    return t;
}
}  // namespace

// The first match wins, so when two names share a value the earlier one is written. The pointer
// refers into values and lasts only until the table is changed or replaced.
const std::string* EnumTable::name_of(int64_t v) const {
    for (auto& [n, x] : values)
        if (x == v) return &n;
    return nullptr;
}

const int64_t* EnumTable::value_of(std::string_view n) const {
    for (auto& [name, x] : values)
        if (name == n) return &x;
    return nullptr;
}

std::string EnumTable::names_text() const {
    std::string text;
    for (auto& [name, x] : values) {
        if (!text.empty()) text += ", ";
        text += name + " (" + std::to_string(x) + ")";
    }
    return text;
}

const EnumTable* find_enum_table(std::type_index type) {
    auto it = enum_tables().find(type);
    // Null tells callers the enum has no names, and they then work with plain integers. Adding
    // tables for other types does not move this one.
    return it == enum_tables().end() ? nullptr : &it->second;
}

void add_enum_table(std::type_index type, EnumTable table) { enum_tables()[type] = std::move(table); }

std::string json_kind(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

void ContentValue<bool>::read(const nlohmann::json& v, bool& out, LoadContext& ctx) {
    // Numbers are not converted: 0 and 1 are errors here.
    if (v.is_boolean())
        out = v.get<bool>();
    else
        ctx.error("expected true or false, found " + json_kind(v));
}

void ContentValue<std::string>::read(const nlohmann::json& v, std::string& out, LoadContext& ctx) {
    if (v.is_string())
        out = v.get<std::string>();
    else
        ctx.error("expected a string, found " + json_kind(v));
}

bool read_hex_colour(const std::string& text, glm::vec4& out) {
    // One '#' plus six or eight digits.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque.
    unsigned parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + size_t(k)];
            // The first digit moves up to the high four bits: "80" gives 8, then 8 * 16 + 0 = 128.
            // "#FF8000" becomes about (1, 0.502, 0, 1).
            value <<= 4;
            if (c >= '0' && c <= '9') value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
            else return false;
        }
        parts[i] = value;
    }
    // Written after all digits have passed, so a bad one leaves out untouched.
    out = glm::vec4(parts[0], parts[1], parts[2], parts[3]) / 255.0f;
    return true;
}

template <int N>
void ContentValue<glm::vec<N, float, glm::defaultp>>::read(const nlohmann::json& v, V& out,
                                                           LoadContext& ctx) {
    if constexpr (N == 4) {
        if (v.is_string()) {
            glm::vec4 c;
            if (read_hex_colour(v.get<std::string>(), c))
                out = c;
            else
                ctx.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return;
        }
        // Three numbers are a colour without alpha. This has to come before the general size
        // check, which would reject them for N = 4.
        if (v.is_array() && v.size() == 3) {
            V c(0, 0, 0, 1);
            for (int i = 0; i < 3; ++i) {
                if (!v[size_t(i)].is_number()) {
                    ctx.error("expected a list of 3 or 4 numbers");
                    return;
                }
                if (!json_to_finite(v[size_t(i)], c[i])) {
                    // Adds the element's index to the error's path while the scope lives.
                    PathScope s(ctx, size_t(i));
                    ctx.error("expected a finite number within the range of a float, found " +
                              v[size_t(i)].dump());
                    return;
                }
            }
            out = c;
            return;
        }
    }
    if (!v.is_array() || v.size() != size_t(N)) {
        ctx.error("expected a list of " + std::to_string(N) + " numbers, found " + json_kind(v));
        return;
    }
    // Components go into a copy, so a bad third number does not leave out half updated.
    V read_value = out;
    for (int i = 0; i < N; ++i) {
        if (!v[size_t(i)].is_number()) {
            ctx.error("expected a list of " + std::to_string(N) + " numbers");
            return;
        }
        if (!json_to_finite(v[size_t(i)], read_value[i])) {
            PathScope s(ctx, size_t(i));
            ctx.error("expected a finite number within the range of a float, found " +
                      v[size_t(i)].dump());
            return;
        }
    }
    out = read_value;
}

// The body of read is defined in this file, so other files can link only against the sizes
// instantiated here. Another size needs its own line.
template struct ContentValue<glm::vec<2, float, glm::defaultp>>;
template struct ContentValue<glm::vec<3, float, glm::defaultp>>;
template struct ContentValue<glm::vec<4, float, glm::defaultp>>;

Object* resolve_object_path(const std::string& path, LoadContext& ctx) {
    Object* found = nullptr;
    // A path root takes precedence over the world, and "." means that root only in this case. With
    // neither set, nothing is found and the error below is reported.
    if (ctx.path_root) {
        found = (path == ".") ? ctx.path_root : ctx.path_root->find(path);
    } else if (World* w = ctx.world) {
        found = w->find(path);
    }
    if (!found) ctx.error("no object at path \"" + path + "\"");
    return found;
}

// No object gives "", which Ref reading takes as no reference, so a null survives writing and
// reading back.
std::string object_path_for_write(const Object* o) { return o ? o->transform().path() : ""; }

}  // namespace pf
