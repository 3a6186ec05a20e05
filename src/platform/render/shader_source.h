// GLSL source of one shader, read by name from a folder (data/shaders/<name>.vert and .frag,
// each a body without a #version line), and composed for a dialect with keyword #defines.
// Immutable once loaded; safe to share between threads.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pf::render {

enum class ShaderDialect { Glsl330, Essl300 };

enum class ShaderStage { Vertex, Fragment };

struct ShaderSource {
    std::string name;
    std::string vertex_body, fragment_body;
    // Uniforms the bodies declare, by name, with their GLSL type ("vec4", "float", ...): the
    // shader's properties as materials see them (the renderer's own u_* uniforms left out).
    std::map<std::string, std::string> properties;

    bool has_property(const std::string& property) const { return properties.count(property) != 0; }
    // The text handed to the compiler: version line (and precision for ES), one #define per
    // keyword, then the body.
    std::string compose(ShaderStage stage, ShaderDialect dialect,
                        const std::set<std::string>& keywords = {}) const;
};

// Uniform declarations found in a GLSL body ("uniform vec4 _Color;" gives _Color -> vec4).
std::map<std::string, std::string> find_uniforms(const std::string& body);

// Loads shader sources by name once and keeps them. Thread-safe.
class ShaderLibrary {
public:
    explicit ShaderLibrary(std::string folder);
    // The folder from PS_DATA_DIR, else ./data, + "/shaders".
    static std::string default_folder();

    // Null, with an error in the log naming the file, when a stage is missing or unreadable.
    std::shared_ptr<const ShaderSource> get(const std::string& name);
    const std::string& folder() const { return folder_; }
    // Every name with both stages in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::string folder_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const ShaderSource>> cache_;
    std::set<std::string> failed_;
};

}  // namespace pf::render
