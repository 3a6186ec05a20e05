/*
 * Stores a material's settings and derives its blend and cull state from them on request. The
 * typed setters all go through one private set, which replaces a property's kind, value and
 * texture together, and the getters look the entry up again and check its kind. Blend and cull
 * have no fields of their own: they are read from specially named properties, with defaults that
 * for blending depend on the render queue. The setters here raise the version, so a reader can
 * tell that something changed by comparing numbers.
 */
#include "platform/render/material.h"

#include <atomic>

namespace pf::render {

namespace {
std::atomic<std::uint64_t> g_next_material{1};

// Factors outside 0 to 10 have no enum value, so the caller's default stays in force.
BlendFactor factor_from(int v, BlendFactor fallback) {
    return v >= 0 && v <= 10 ? static_cast<BlendFactor>(v) : fallback;
}
}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)), uid_(g_next_material++) {}

void Material::set_shader(std::string shader) {
    // The loaded source describes the old shader's properties, so a new name drops it;
    // has_property then sees only values set here until another source is given.
    if (shader != shader_) source_.reset();
    shader_ = std::move(shader);
    ++version_;
}

// Overwrites all three fields, so an entry never keeps a stale texture id after becoming a number,
// or the reverse.
void Material::set(const std::string& p, Property::Kind kind, glm::vec4 v, unsigned tex) {
    Property& prop = properties_[p];
    prop.kind = kind;
    prop.value = v;
    prop.texture = tex;
    ++version_;
}

const Material::Property* Material::find(const std::string& p) const {
    auto it = properties_.find(p);
    return it == properties_.end() ? nullptr : &it->second;
}

void Material::set_float(const std::string& p, float v) {
    set(p, Property::Kind::Float, {v, 0, 0, 0});
}
void Material::set_int(const std::string& p, int v) {
    set(p, Property::Kind::Int, {float(v), 0, 0, 0});
}
void Material::set_color(const std::string& p, const glm::vec4& v) {
    set(p, Property::Kind::Color, v);
}
void Material::set_vector(const std::string& p, const glm::vec4& v) {
    set(p, Property::Kind::Vector, v);
}
void Material::set_texture(const std::string& p, unsigned t) {
    set(p, Property::Kind::Texture, {}, t);
}

float Material::get_float(const std::string& p, float fallback) const {
    const Property* q = find(p);
    // Any kind but a texture answers with its x component, so a colour read as a float gives its
    // red.
    return q && q->kind != Property::Kind::Texture ? q->value.x : fallback;
}
int Material::get_int(const std::string& p, int fallback) const {
    const Property* q = find(p);
    return q && q->kind != Property::Kind::Texture ? int(q->value.x) : fallback;
}
glm::vec4 Material::get_color(const std::string& p, const glm::vec4& fallback) const {
    const Property* q = find(p);
    // Colours and vectors are interchangeable here, but a float or int gives the fallback rather
    // than a vector with only x filled.
    return q && (q->kind == Property::Kind::Color || q->kind == Property::Kind::Vector) ? q->value
                                                                                        : fallback;
}
glm::vec4 Material::get_vector(const std::string& p, const glm::vec4& fallback) const {
    return get_color(p, fallback);
}
unsigned Material::get_texture(const std::string& p) const {
    const Property* q = find(p);
    return q && q->kind == Property::Kind::Texture ? q->texture : 0;
}

bool Material::has_property(const std::string& p) const {
    return properties_.count(p) != 0 || (source_ && source_->has_property(p));
}

void Material::enable_keyword(const std::string& k) {
    // The version grows only when the set really changes, so enabling a keyword twice costs
    // nothing.
    if (keywords_.insert(k).second) ++version_;
}
void Material::disable_keyword(const std::string& k) {
    if (keywords_.erase(k)) ++version_;
}
void Material::set_keyword(const std::string& k, bool on) {
    on ? enable_keyword(k) : disable_keyword(k);
}

void Material::set_render_queue(int queue) {
    // -1 asks for the shader's own queue, which is the geometry queue for every shader we ship.
    queue_ = queue < 0 ? kQueueGeometry : queue;
    ++version_;
}

void Material::set_override_tag(const std::string& tag, const std::string& value) {
    // An empty value removes the tag, after which get_tag returns its fallback.
    if (value.empty())
        tags_.erase(tag);
    else
        tags_[tag] = value;
    ++version_;
}

std::string Material::get_tag(const std::string& tag, const std::string& fallback) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? fallback : it->second;
}

void Material::set_shader_pass_enabled(const std::string& pass, bool enabled) {
    if (enabled)
        disabled_passes_.erase(pass);
    else
        disabled_passes_.insert(pass);
    ++version_;
}

// Starts from the defaults for the queue, then lets each property override its own part. At queue
// 3000 with only "_DstBlend" set to 1, the result is SrcAlpha, One and no depth writes.
BlendState Material::blend() const {
    BlendState b;
    if (transparent()) {
        b.src = BlendFactor::SrcAlpha;
        b.dst = BlendFactor::OneMinusSrcAlpha;
        b.z_write = false;
    }
    if (const Property* p = find("_SrcBlend")) b.src = factor_from(int(p->value.x), b.src);
    if (const Property* p = find("_DstBlend")) b.dst = factor_from(int(p->value.x), b.dst);
    if (const Property* p = find("_ZWrite")) b.z_write = p->value.x != 0;
    return b;
}

// Stored as ordinary properties, so these choices outlast a later change of render queue.
void Material::set_blend(BlendFactor src, BlendFactor dst, bool z_write) {
    set_int("_SrcBlend", int(src));
    set_int("_DstBlend", int(dst));
    set_int("_ZWrite", z_write ? 1 : 0);
}

CullMode Material::cull() const {
    const Property* p = find("_Cull");
    if (!p) return CullMode::Back;
    int v = int(p->value.x);
    // Only 0 and 1 are told apart; any other number culls back faces.
    return v == 0 ? CullMode::Off : v == 1 ? CullMode::Front : CullMode::Back;
}

}  // namespace pf::render
