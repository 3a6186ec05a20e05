// How a surface is drawn: a shader by name, named properties (floats, ints, colours, vectors,
// textures), keywords (#defines), render queue, tags, switchable passes and blend state. Plain
// data; the renderer reads it when drawing. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/shader_source.h"

namespace pf::render {

// Blend factors by the numbers content uses ("_SrcBlend" 5 is source alpha, 10 one minus it).
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class CullMode { Off = 0, Front = 1, Back = 2 };

struct BlendState {
    BlendFactor src = BlendFactor::One, dst = BlendFactor::Zero;
    bool z_write = true;
    bool enabled() const { return !(src == BlendFactor::One && dst == BlendFactor::Zero); }
};

constexpr int kQueueGeometry = 2000;
constexpr int kQueueTransparentFrom = 2500;  // queues from here on draw back to front, blended
constexpr int kQueueTransparent = 3000;

class Material {
public:
    struct Property {
        enum class Kind { Float, Int, Color, Vector, Texture };
        Kind kind = Kind::Float;
        glm::vec4 value{0};    // float and int in x
        unsigned texture = 0;  // renderer texture id
    };

    explicit Material(std::string shader = "lit");

    std::string name;

    const std::string& shader() const { return shader_; }
    void set_shader(std::string shader);
    // The loaded source tells which properties the shader has (has_property).
    void set_shader_source(std::shared_ptr<const ShaderSource> source) {
        source_ = std::move(source);
    }
    const std::shared_ptr<const ShaderSource>& shader_source() const { return source_; }

    // "_Color": white until set.
    glm::vec4 color() const { return get_color("_Color", glm::vec4(1)); }
    void set_color(const glm::vec4& c) { set_color("_Color", c); }

    void set_float(const std::string& property, float v);
    void set_int(const std::string& property, int v);
    void set_color(const std::string& property, const glm::vec4& v);
    void set_vector(const std::string& property, const glm::vec4& v);
    void set_texture(const std::string& property, unsigned texture);
    float get_float(const std::string& property, float fallback = 0) const;
    int get_int(const std::string& property, int fallback = 0) const;
    glm::vec4 get_color(const std::string& property,
                        const glm::vec4& fallback = glm::vec4(0)) const;
    glm::vec4 get_vector(const std::string& property,
                         const glm::vec4& fallback = glm::vec4(0)) const;
    unsigned get_texture(const std::string& property) const;
    // Set on this material, or declared by its shader.
    bool has_property(const std::string& property) const;
    const std::map<std::string, Property>& properties() const { return properties_; }

    void enable_keyword(const std::string& keyword);
    void disable_keyword(const std::string& keyword);
    void set_keyword(const std::string& keyword, bool on);
    bool is_keyword_enabled(const std::string& keyword) const {
        return keywords_.count(keyword) != 0;
    }
    const std::set<std::string>& keywords() const { return keywords_; }

    // Opaque below 2500 (drawn front to back), transparent from 2500 on (back to front, blended).
    int render_queue() const { return queue_; }
    void set_render_queue(int queue);
    bool transparent() const { return queue_ >= kQueueTransparentFrom; }

    void set_override_tag(const std::string& tag, const std::string& value);
    std::string get_tag(const std::string& tag, const std::string& fallback = "") const;

    // Passes are on until switched off ("DepthOnly", "SHADOWCASTER", ...).
    void set_shader_pass_enabled(const std::string& pass, bool enabled);
    bool shader_pass_enabled(const std::string& pass) const {
        return disabled_passes_.count(pass) == 0;
    }
    bool casts_shadows() const { return shader_pass_enabled("SHADOWCASTER"); }

    // From the ints "_SrcBlend", "_DstBlend" and "_ZWrite" when set; otherwise opaque queues
    // write depth without blending and transparent ones blend by source alpha without depth.
    BlendState blend() const;
    void set_blend(BlendFactor src, BlendFactor dst, bool z_write);
    // From the int "_Cull" when set; back faces otherwise.
    CullMode cull() const;

    std::uint64_t uid() const { return uid_; }
    std::uint64_t version() const { return version_; }

private:
    void set(const std::string& property, Property::Kind kind, glm::vec4 v, unsigned tex = 0);
    const Property* find(const std::string& property) const;

    std::string shader_;
    std::shared_ptr<const ShaderSource> source_;
    std::map<std::string, Property> properties_;
    std::set<std::string> keywords_;
    std::map<std::string, std::string> tags_;
    std::set<std::string> disabled_passes_;
    int queue_ = kQueueGeometry;
    std::uint64_t uid_;
    std::uint64_t version_ = 1;
};

}  // namespace pf::render
