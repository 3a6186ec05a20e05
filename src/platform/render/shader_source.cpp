/*
 * Loads a shader's two stage bodies from disk, lists the uniforms a material may set, and builds
 * the final text for a dialect and keyword set. ShaderLibrary::get does the loading under a lock
 * and remembers both successes and failures; compose then works on the loaded source without
 * changing it, so one source serves many keyword variants.
 */
#include "platform/render/shader_source.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/log/log.h"

namespace pf::render {

namespace {

bool read_text(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file counts as read and gives an empty body.
    return bool(in) || in.eof();
}

}  // namespace

std::map<std::string, std::string> find_uniforms(const std::string& body) {
    // Matches one name per declaration: "uniform vec4 _Pts[4];" gives _Pts -> vec4 with the array
    // size dropped, while a comma-separated list does not match. Static, so the pattern is
    // compiled once.
    static const std::regex re(
        R"(\buniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*(?:\[[^\]]*\])?\s*;)");
    std::map<std::string, std::string> out;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), re); it != std::sregex_iterator();
         ++it)
        out[(*it)[2].str()] = (*it)[1].str();
    return out;
}

std::string ShaderSource::compose(ShaderStage stage, ShaderDialect dialect,
                                  const std::set<std::string>& keywords) const {
    // GLSL wants #version ahead of everything else, so the defines can only follow it. ES fragment
    // shaders have no default float precision, hence the extra lines.
    std::string s = dialect == ShaderDialect::Glsl330
                        ? "#version 330 core\n"
                        : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (dialect == ShaderDialect::Essl300) s += "#define PF_GLES 1\n";
    for (const auto& k : keywords) {
        // Only identifiers become macros; anything else could rewrite the source.
        bool ok = !k.empty() && !std::isdigit(static_cast<unsigned char>(k[0]));
        for (char c : k) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        // FOG becomes "#define FOG 1"; "2SIDED" and "A B" are skipped without a message.
        if (ok) s += "#define " + k + " 1\n";
    }
    // Restarts numbering so that compiler errors point at lines of the body file, not of the
    // composed text.
    s += "#line 1\n";
    s += stage == ShaderStage::Vertex ? vertex_body : fragment_body;
    return s;
}

ShaderLibrary::ShaderLibrary(std::string folder) : folder_(std::move(folder)) {}

std::string ShaderLibrary::default_folder() {
    const char* data = std::getenv("PS_DATA_DIR");
    std::string root = data && *data ? data : "data";
    return root + "/shaders";
}

std::shared_ptr<const ShaderSource> ShaderLibrary::get(const std::string& name) {
    // Held through the file reads, so threads asking for the same name at once load it only once.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    // A failed name is not tried again by this library, even if its files appear later; this also
    // keeps the error from being logged on each call.
    if (failed_.count(name)) return nullptr;
    // The name becomes part of a path, and a separator or ".." could lead out of the folder.
    bool safe = !name.empty() && name.find("..") == std::string::npos &&
                name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
    auto src = std::make_shared<ShaderSource>();
    src->name = name;
    const std::string vert = folder_ + "/" + name + ".vert", frag = folder_ + "/" + name + ".frag";
    if (!safe) {
        pf::log_error("shader: '" + name + "' is not a shader name (letters, digits, _ and -)");
        failed_.insert(name);
        return nullptr;
    }
    if (!read_text(vert, src->vertex_body) || !read_text(frag, src->fragment_body)) {
        pf::log_error("shader '" + name + "': cannot read " + vert + " and " + frag);
        failed_.insert(name);
        return nullptr;
    }
    src->properties = find_uniforms(src->vertex_body);
    // A uniform declared in both stages keeps the type from the fragment body.
    for (auto& [k, v] : find_uniforms(src->fragment_body)) src->properties[k] = v;
    // u_* uniforms are the renderer's own (matrices, light); the rest are material properties.
    for (auto it = src->properties.begin(); it != src->properties.end();)
        it = it->first.rfind("u_", 0) == 0 ? src->properties.erase(it) : std::next(it);
    cache_[name] = src;
    return src;
}

std::vector<std::string> ShaderLibrary::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code overload, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
        if (e.path().extension() != ".vert") continue;
        auto frag = e.path();
        frag.replace_extension(".frag");
        if (std::filesystem::exists(frag, ec)) out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace pf::render
