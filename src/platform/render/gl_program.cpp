/*
 * Turns a shader source into a linked GL program. build_program compiles the vertex stage, then
 * the fragment stage, and links them; a failure at any step frees what was created so far and
 * returns 0, with a message if the caller passed a string for it. The caller owns the returned
 * program.
 */
#include "platform/render/gl_program.h"

#include <epoxy/gl.h>

#include <vector>

namespace pf::render {

namespace {

std::string info_log(GLuint object, bool program) {
    GLint len = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    // A length of 1 is just the terminating zero, so there is no text to fetch.
    if (len <= 1) return "";
    std::vector<char> buf(std::size_t(len) + 1, '\0');
    program ? glGetProgramInfoLog(object, len, nullptr, buf.data())
            : glGetShaderInfoLog(object, len, nullptr, buf.data());
    std::string s(buf.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

const char* dialect_name(ShaderDialect d) {
    return d == ShaderDialect::Glsl330 ? "GLSL 3.30" : "GLSL ES 3.00";
}

GLuint compile(const ShaderSource& src, ShaderStage stage, ShaderDialect d,
               const std::set<std::string>& keywords, std::string* error) {
    std::string text = src.compose(stage, d, keywords);
    GLuint s = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    // The text only has to live until glShaderSource returns, since GL copies it.
    const char* p = text.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = "shader '" + src.name + "' (" +
                     (stage == ShaderStage::Vertex ? "vertex" : "fragment") + ", " +
                     dialect_name(d) + ") does not compile: " + info_log(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderDialect current_dialect() {
    return epoxy_is_desktop_gl() ? ShaderDialect::Glsl330 : ShaderDialect::Essl300;
}

unsigned build_program(const ShaderSource& src, ShaderDialect d,
                       const std::set<std::string>& keywords, std::string* error) {
    GLuint vs = compile(src, ShaderStage::Vertex, d, keywords, error);
    if (!vs) return 0;
    GLuint fs = compile(src, ShaderStage::Fragment, d, keywords, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Attached shaders are merely flagged here and go when the program does, so neither outcome of
    // the link has to free them again.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = "shader '" + src.name + "' (" + dialect_name(d) +
                     ") does not link: " + info_log(prog, true);
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

}  // namespace pf::render
