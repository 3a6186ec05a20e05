/*
 * Reads a layer number or a 32-bit layer mask from JSON that may give names or numbers. Both
 * readers resolve names through layer_by_name, which reports an unknown one together with the
 * names that exist. They work on locals and assign `out` only once the value is accepted.
 */
#include "platform/content/layer_value.h"

#include <string>

#include "platform/content/content_value.h"
#include "platform/core/layers.h"

namespace pf {

namespace {

// Slots without a name are left out, so the error text lists just what content may write.
std::string known_layer_names() {
    std::string text;
    for (int i = 0; i < layer_count; ++i) {
        const std::string& n = layer_name(i);
        if (n.empty()) continue;
        if (!text.empty()) text += ", ";
        text += "\"" + n + "\"";
    }
    return text;
}

bool layer_by_name(const nlohmann::json& v, int& out, LoadContext& ctx) {
    const std::string name = v.get<std::string>();
    const int l = layer_from_name(name);
    if (l < 0) {
        ctx.error("unknown layer \"" + name + "\" (the layers are " + known_layer_names() + ")");
        return false;
    }
    out = l;
    return true;
}

}  // namespace

bool read_layer(const nlohmann::json& v, int& out, LoadContext& ctx) {
    if (v.is_string()) return layer_by_name(v, out, ctx);
    int l = 0;
    if (!v.is_number() || !json_to_integer(v, l) || l < 0 || l >= layer_count) {
        ctx.error("expected a layer name or a number from 0 to 31, found " +
                  (v.is_number() ? v.dump() : json_kind(v)));
        return false;
    }
    out = l;
    return true;
}

bool read_layer_mask(const nlohmann::json& v, uint32_t& out, LoadContext& ctx) {
    if (v.is_number()) {
        uint32_t m = 0;
        if (!json_to_integer(v, m)) {
            ctx.error("expected a list of layer names or a mask from 0 to 4294967295, found " +
                      v.dump());
            return false;
        }
        out = m;
        return true;
    }
    if (v.is_string()) {
        int l = 0;
        if (!layer_by_name(v, l, ctx)) return false;
        // Layer 8 gives 1 << 8 = 256.
        out = 1u << l;
        return true;
    }
    if (!v.is_array()) {
        ctx.error("expected a list of layer names, found " + json_kind(v));
        return false;
    }
    // A bad entry does not end the loop, so one read reports each of them, but `out` is then left
    // alone. Repeated names set the same bit again, and an empty list is a valid mask of 0.
    uint32_t m = 0;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        PathScope s(ctx, i);
        int l = 0;
        if (!v[i].is_string()) {
            ctx.error("expected a layer name, found " + json_kind(v[i]));
            ok = false;
        } else if (layer_by_name(v[i], l, ctx)) {
            m |= 1u << l;
        } else {
            ok = false;
        }
    }
    if (ok) out = m;
    return ok;
}

}  // namespace pf
