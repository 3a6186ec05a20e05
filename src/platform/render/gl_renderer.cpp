/*
 * Draws queued meshes, lines, particles and interface quads through OpenGL. begin_frame empties
 * the queues and submit fills them; each render_camera turns the queued scene into entries, sorts
 * them into batches and draws them, and end_frame puts the interface on top. Compiled programs,
 * uploaded meshes and a record of the bound GL state live in Impl and are shared by these steps.
 * Released textures wait in a locked queue until begin_frame or the destructor deletes them, so
 * those calls need the context current.
 */
#include "platform/render/gl_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/log/log.h"
#include "platform/render/gl_program.h"
#include "platform/render/line_geometry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/particle_geometry.h"

namespace pf::render {

namespace {

// A mat4 attribute takes four consecutive locations, one per column, so the model matrix fills 4
// to 7 and nothing else may use those.
constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrUv = 3, kAttrModel = 4;
// Defined for the shader variants that read voxel quads (corner word at location 0, extent at 1,
// one instance a quad).
constexpr const char* kVoxelKeyword = "PF_VOXEL_VERTEX";
const glm::mat4 kIdentity(1);

GLenum gl_factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// GL objects whose owners (textures, render textures) let go; freed at the next frame.
struct ReleaseQueue {
    // Guards the three lists. The deleters only push ids under it and make no GL calls, so a
    // handle can be dropped on a thread without a context.
    std::mutex mutex;
    std::vector<GLuint> textures, framebuffers, renderbuffers;
};

// Hands the geometry's arrays to a transient mesh (no normals: unlit).
void set_facing_mesh(Mesh& m, FacingGeometry& geometry) {
    // Moves the arrays out, after which their contents are unspecified; build_facing_items
    // therefore calls clear() before it fills the geometry again.
    m.set_vertices(std::move(geometry.vertices));
    m.set_normals({});
    m.set_colors(std::move(geometry.colors));
    m.set_uv(std::move(geometry.uv));
    m.set_triangles(std::move(geometry.indices));
}

}  // namespace

struct GlRenderer::Impl {
    // A unit of -1 marks a plain value; apply_material uses this to split the uniforms it sets
    // from the samplers it binds textures for.
    struct Uniform {
        std::string name, type;
        GLint location = -1;
        int unit = -1;  // samplers
    };
    // One compiled variant. GL keeps uniform values in the program object, so the epoch, uid and
    // version here record what this program already holds and let equal values be skipped.
    struct Program {
        GLuint id = 0;
        bool ok = false;
        GLint view_proj = -1, light_dir = -1, light_color = -1, ambient = -1, screen = -1,
              texture = -1;
        std::vector<Uniform> uniforms;
        std::uint64_t camera_epoch = 0;
        std::uint64_t material_uid = 0, material_version = 0;
    };
    // The GL copy of one mesh. version is the Mesh version it was made from, and ok tells whether
    // that version could be drawn.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::uint64_t version = 0;
        GLenum index_type = GL_UNSIGNED_SHORT;
        std::vector<std::pair<std::size_t, GLsizei>> submeshes;  // byte offset, index count
        GLsizei voxel_quads = 0;  // instances of a voxel mesh's draw; 0 for full meshes
        bool ok = false;
    };
    // One submesh to draw. All pointers are borrowed, and world points into items or
    // transient_items, so neither vector may grow between collect_entries and draw_batches.
    struct Entry {
        const Mesh* mesh;
        const Material* material;
        int submesh;
        const glm::mat4* world;
        float depth;
    };
    // A run of entries drawn together. While order_entries is grouping, first_entry indexes the
    // list being grouped; in the stored batches it indexes ordered.
    struct Batch {
        std::size_t first_entry, count;
        float depth;
    };
    struct Cmd2D {
        unsigned texture;
        std::optional<PixelRect> scissor;
        std::size_t first, count;
    };
    // What is bound now, so equal state is not set twice.
    struct State {
        // The ~0u and -1 defaults match no value that is compared with them, so after invalidate()
        // the next program, VAO or switch really reaches GL.
        GLuint program = ~0u, vao = ~0u;
        int blend = -1;  // 0 off, 1 on
        GLenum src = 0, dst = 0;
        int z_write = -1, cull = -1, depth_test = -1;
        const Material* material = nullptr;
        std::uint64_t material_version = 0;
        void invalidate() { *this = State{}; }
    };

    // Keyed by shader, keywords and voxel flag. An unordered_map keeps its elements in place when
    // it grows, so the Program pointers handed out stay valid as more variants are added.
    std::unordered_map<std::string, Program> programs;
    std::size_t programs_built = 0;  // variants compiled (or tried)
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    // Holds uids, not versions, so a mesh that stays invalid through many edits is reported once.
    std::unordered_set<std::uint64_t> warned_meshes;
    GLuint instance_vbo = 0;
    // In bytes, and so is ui_capacity; both only grow.
    std::size_t instance_capacity = 0;
    // The index pattern of one quad every voxel mesh draws with (kVoxelQuadPattern), 16-bit.
    GLuint quad_ibo = 0;
    bool quad_ibo_filled = false;
    GLuint ui_vao = 0, ui_vbo = 0;
    std::size_t ui_capacity = 0;
    // The texture deleters hold weak pointers to this queue. A texture that outlives the renderer
    // finds it gone and does nothing.
    std::shared_ptr<ReleaseQueue> release = std::make_shared<ReleaseQueue>();

    std::vector<DrawItem> items;
    // Addresses as given to submit: the lines and effects must stay alive and in place until the
    // frame's last render_camera.
    std::vector<const LineRenderer*> lines;
    std::vector<const ParticleEffect*> effects;
    // A pool that build_facing_items refills for each camera. It grows to the largest number
    // needed and is emptied only by the destructor.
    std::vector<std::unique_ptr<Mesh>> transient;
    std::vector<DrawItem> transient_items;
    std::unique_ptr<Material> line_opaque, line_blend, particle;
    std::shared_ptr<Texture> white, disc;

    std::vector<Vertex2D> ui_vertices;
    std::vector<Cmd2D> ui_cmds;
    std::vector<Entry> entries;
    std::vector<Entry> ordered;  // this camera's entries in drawing order, batch after batch
    std::vector<Batch> batches;
    std::vector<glm::mat4> instances;
    State state;
    std::uint64_t camera_epoch = 0;
    int screen_w = 0, screen_h = 0;
    ShaderDialect dialect = ShaderDialect::Glsl330;

    // Deletes what the deleters queued, then the GL copies of destroyed meshes. The lists are
    // cleared under the same lock, so an id pushed meanwhile is neither lost nor deleted twice.
    void drain_releases() {
        std::lock_guard<std::mutex> lock(release->mutex);
        if (!release->textures.empty())
            glDeleteTextures(GLsizei(release->textures.size()), release->textures.data());
        if (!release->framebuffers.empty())
            glDeleteFramebuffers(GLsizei(release->framebuffers.size()),
                                 release->framebuffers.data());
        if (!release->renderbuffers.empty())
            glDeleteRenderbuffers(GLsizei(release->renderbuffers.size()),
                                  release->renderbuffers.data());
        release->textures.clear();
        release->framebuffers.clear();
        release->renderbuffers.clear();
        for (std::uint64_t uid : take_destroyed_mesh_uids()) {
            auto it = meshes.find(uid);
            // A mesh that was never drawn has no GL copy to free.
            if (it == meshes.end()) continue;
            free_mesh(it->second);
            meshes.erase(it);
        }
    }

    // Resets the record, so a second call finds zero ids and does nothing. The shared quad_ibo is
    // not freed here: voxel meshes only refer to it through their VAO.
    static void free_mesh(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        g = GpuMesh{};
    }

    // The shader's variant for these keywords; with `voxel`, the one reading voxel vertices.
    Program* program(ShaderLibrary& lib, const std::string& shader,
                     const std::set<std::string>& keywords, bool voxel = false) {
        std::string key = shader;
        // A std::set iterates in sorted order, so the key does not depend on how the keywords were
        // given: lit with B and A becomes lit|A|B, and its voxel variant lit|A|B||voxel.
        for (const auto& k : keywords) key += "|" + k;
        if (voxel) key += "||voxel";
        auto it = programs.find(key);
        if (it != programs.end()) return it->second.ok ? &it->second : nullptr;
        // Inserted before anything can fail, with ok still false. A shader that is not found or
        // does not build is thus remembered, and later calls return null at once instead of
        // compiling and logging every frame.
        Program& p = programs[key];
        auto src = lib.get(shader);
        if (!src) return nullptr;
        // Counted before the build, so failed attempts are included but cached lookups are not.
        ++programs_built;
        std::string error;
        if (voxel) {
            std::set<std::string> with = keywords;
            with.insert(kVoxelKeyword);
            p.id = build_program(*src, dialect, with, &error);
        } else {
            p.id = build_program(*src, dialect, keywords, &error);
        }
        if (!p.id) {
            pf::log_error("render: " + error);
            return nullptr;
        }
        p.ok = true;
        p.view_proj = glGetUniformLocation(p.id, "u_view_proj");
        p.light_dir = glGetUniformLocation(p.id, "u_light_dir");
        p.light_color = glGetUniformLocation(p.id, "u_light_color");
        p.ambient = glGetUniformLocation(p.id, "u_ambient");
        p.screen = glGetUniformLocation(p.id, "u_screen");
        p.texture = glGetUniformLocation(p.id, "u_texture");
        // glUniform1i writes to the program in use, so it must be bound before the sampler units
        // are set; the state record follows along.
        glUseProgram(p.id);
        state.program = p.id;
        int unit = 0;
        for (const auto& [name, type] : src->properties) {
            GLint loc = glGetUniformLocation(p.id, name.c_str());
            if (loc < 0) continue;  // declared but unused: optimised away
            Uniform u{name, type, loc, -1};
            if (type == "sampler2D") {
                // Only samplers the linked program really uses take a unit, numbered from 0 in the
                // order of the source's properties. The number is fixed for the life of the
                // program, so it is sent just once.
                u.unit = unit++;
                glUniform1i(loc, u.unit);
            }
            p.uniforms.push_back(u);
        }
        // end_frame binds its textures to unit 0, which is where this sampler reads.
        if (p.texture >= 0) glUniform1i(p.texture, 0);
        return &p;
    }

    // Returns the mesh's GL copy, making or refreshing it when the version differs, or null when
    // the mesh cannot be drawn. draw_batches calls it for each batch; for an unchanged mesh it is
    // one lookup and a comparison.
    GpuMesh* upload(const Mesh& m) {
        GpuMesh& g = meshes[m.uid()];
        if (g.version == m.version()) return g.ok ? &g : nullptr;
        // Recorded before the validity check, so an invalid mesh is examined once per version and
        // the early return above answers until it changes.
        g.version = m.version();
        g.ok = false;
        g.voxel_quads = 0;
        if (!m.valid()) {
            if (warned_meshes.insert(m.uid()).second)
                pf::log_warning("render: mesh '" + m.name +
                                "' is not drawn: its arrays differ in length or an index is out "
                                "of range");
            return nullptr;
        }
        m.mark_uploaded();
        // The names are created once and kept; a later version refills the same buffers.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        // Attribute settings and the index buffer binding are stored in the bound VAO, so this has
        // to come before all of them.
        glBindVertexArray(g.vao);
        state.vao = g.vao;
        if (m.voxel_layout()) {
            upload_voxel(m, g);
            return &g;
        }
        // A divisor of 1 advances the model matrix once per instance. Only the switches are set
        // here; draw_batches points the columns at the right part of the instance buffer.
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(kAttrModel + i);
            glVertexAttribDivisor(kAttrModel + i, 1);
        }
        // Per vertex (a mesh uploaded before as voxel quads read these per instance).
        for (GLuint a : {kAttrPosition, kAttrNormal, kAttrColor, kAttrUv})
            glVertexAttribDivisor(a, 0);
        const std::size_t n = m.vertices().size();
        const std::size_t pos_bytes = n * sizeof(glm::vec3);
        const std::size_t nrm_bytes = m.normals().size() * sizeof(glm::vec3);
        const std::size_t col_bytes = m.colors().size() * sizeof(glm::vec4);
        const std::size_t uv_bytes = m.uv().size() * sizeof(glm::vec2);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Reserves one buffer for all arrays, stored one after another. Four vertices with normals
        // and uvs but no colours take 48 + 48 + 0 + 32 = 128 bytes, with the uvs starting at 96.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pos_bytes + nrm_bytes + col_bytes + uv_bytes),
                     nullptr, GL_STATIC_DRAW);
        std::size_t off = 0;
        auto block = [&](GLuint attr, const void* data, std::size_t bytes, int comps) {
            // An array the mesh does not have is switched off, so the shader reads the constant
            // that create() set for that attribute. off stays put, as nothing was written.
            if (bytes == 0) {
                glDisableVertexAttribArray(attr);
                return;
            }
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(off), GLsizeiptr(bytes), data);
            glEnableVertexAttribArray(attr);
            // The offset is relative to the buffer bound to GL_ARRAY_BUFFER at this call; a stride
            // of 0 means tightly packed.
            glVertexAttribPointer(attr, comps, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(off));
            off += bytes;
        };
        block(kAttrPosition, m.vertices().data(), pos_bytes, 3);
        block(kAttrNormal, m.normals().data(), nrm_bytes, 3);
        block(kAttrColor, m.colors().data(), col_bytes, 4);
        block(kAttrUv, m.uv().data(), uv_bytes, 2);
        // Indices: submeshes one after another.
        const bool wide = m.index_format() == IndexFormat::UInt32;
        g.index_type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const std::size_t isz = wide ? 4 : 2;
        std::vector<std::uint8_t> bytes(m.index_count() * isz);
        g.submeshes.clear();
        std::size_t at = 0;
        for (int s = 0; s < m.submesh_count(); ++s) {
            const auto& idx = m.triangles(s);
            // The offset is in bytes because glDrawElementsInstanced wants it so: with 16-bit
            // indices, a submesh after one of 6 indices starts at 12.
            g.submeshes.emplace_back(at * isz, GLsizei(idx.size()));
            for (std::uint32_t i : idx) {
                if (wide) {
                    std::memcpy(&bytes[at * 4], &i, 4);
                } else {
                    std::uint16_t v = std::uint16_t(i);
                    std::memcpy(&bytes[at * 2], &v, 2);
                }
                ++at;
            }
        }
        // This binding is stored in the mesh's VAO, so drawing needs only the VAO.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(),
                     GL_STATIC_DRAW);
        g.ok = true;
        return &g;
    }

    // A voxel mesh: its quad records as they are (corner word, extent word, colour bytes), one
    // instance a quad, the shared pattern of one quad's indices; the world matrix is set per
    // draw (draw_voxel). The mesh's VAO is bound.
    void upload_voxel(const Mesh& m, GpuMesh& g) {
        const auto& q = m.voxel_quads();
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(q.size() * sizeof(VoxelQuad)), q.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(kAttrPosition);
        // The integer form hands the word to the shader bit for bit; glVertexAttribPointer would
        // convert it to float.
        glVertexAttribIPointer(kAttrPosition, 1, GL_UNSIGNED_INT, sizeof(VoxelQuad),
                               reinterpret_cast<const void*>(offsetof(VoxelQuad, corner)));
        glVertexAttribDivisor(kAttrPosition, 1);
        glEnableVertexAttribArray(kAttrNormal);
        // The extent word takes the location that full meshes use for normals, so only the voxel
        // variant of a shader can read this layout.
        glVertexAttribIPointer(kAttrNormal, 1, GL_UNSIGNED_INT, sizeof(VoxelQuad),
                               reinterpret_cast<const void*>(offsetof(VoxelQuad, extent)));
        glVertexAttribDivisor(kAttrNormal, 1);
        glEnableVertexAttribArray(kAttrColor);
        // Normalised, so a colour byte of 255 arrives as 1.0, the same scale as the float colours
        // of full meshes.
        glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(VoxelQuad),
                              reinterpret_cast<const void*>(offsetof(VoxelQuad, color)));
        glVertexAttribDivisor(kAttrColor, 1);
        glDisableVertexAttribArray(kAttrUv);
        // The instances are quads: the world matrix is a constant attribute of each draw.
        for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(kAttrModel + i);
        // Bound for each voxel mesh, since each VAO remembers its own index buffer, but filled
        // only by the first one uploaded.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo);
        if (!quad_ibo_filled) {
            std::uint16_t idx[6];
            for (int k = 0; k < 6; ++k) idx[k] = std::uint16_t(kVoxelQuadPattern[k]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof idx), idx, GL_STATIC_DRAW);
            quad_ibo_filled = true;
        }
        g.index_type = GL_UNSIGNED_SHORT;
        // A single range of six indices, the two triangles of a quad; the instance count below
        // repeats it for every quad.
        g.submeshes.assign(1, {std::size_t(0), GLsizei(6)});
        g.voxel_quads = GLsizei(q.size());
        g.ok = true;
    }

    void set_blend(const BlendState& b) {
        int on = b.enabled() ? 1 : 0;
        if (on != state.blend) {
            on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            state.blend = on;
        }
        GLenum s = gl_factor(b.src), d = gl_factor(b.dst);
        // Factors are compared only while blending is on. Switching it off and on again with the
        // same factors costs just the enable call.
        if (on && (s != state.src || d != state.dst)) {
            glBlendFunc(s, d);
            state.src = s;
            state.dst = d;
        }
        // Depth writing is tracked apart from blending, so an opaque material may skip it and a
        // blended one may keep it.
        int zw = b.z_write ? 1 : 0;
        if (zw != state.z_write) {
            glDepthMask(zw ? GL_TRUE : GL_FALSE);
            state.z_write = zw;
        }
    }

    void set_cull(CullMode c) {
        int v = int(c);
        if (v == state.cull) return;
        if (c == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(c == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        state.cull = v;
    }

    // Expects the same rule as the other setters: whoever changes this state in GL directly must
    // update or invalidate the record, or the next call may wrongly be skipped.
    void set_depth_test(bool on) {
        if (int(on) == state.depth_test) return;
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        state.depth_test = on;
    }

    // Works in two parts with separate caches: values are remembered per program, texture bindings
    // per context. The program must already be in use, since the glUniform calls write to the
    // current one.
    void apply_material(Program& p, const Material& m) {
        // The version catches edits to the same material, the uid a change to another one.
        if (p.material_uid != m.uid() || p.material_version != m.version()) {
            for (const auto& u : p.uniforms) {
                auto it = m.properties().find(u.name);
                const Material::Property* prop = it == m.properties().end() ? nullptr : &it->second;
                if (u.unit >= 0) continue;
                // Fallback for a property the material does not set: names containing Color become
                // white, so _Color gives 1, while _EmissionColor and all others give 0.
                glm::vec4 v =
                    prop ? prop->value
                         : (u.name.find("Color") != std::string::npos && u.name != "_EmissionColor"
                                ? glm::vec4(1)
                                : glm::vec4(0));
                if (u.type == "vec4")
                    glUniform4f(u.location, v.x, v.y, v.z, v.w);
                else if (u.type == "vec3")
                    glUniform3f(u.location, v.x, v.y, v.z);
                else if (u.type == "vec2")
                    glUniform2f(u.location, v.x, v.y);
                else if (u.type == "float")
                    glUniform1f(u.location, v.x);
                else if (u.type == "int" || u.type == "bool")
                    glUniform1i(u.location, int(v.x));
            }
            p.material_uid = m.uid();
            p.material_version = m.version();
        }
        // Textures stay bound when the program changes, so this test asks which material bound
        // them last, not which program is in use.
        if (state.material == &m && state.material_version == m.version()) return;
        for (const auto& u : p.uniforms) {
            if (u.unit < 0) continue;
            unsigned tex = m.get_texture(u.name);
            glActiveTexture(GL_TEXTURE0 + GLenum(u.unit));
            // A sampler without a texture reads the white pixel, so nothing left over from an
            // earlier material shows through.
            glBindTexture(GL_TEXTURE_2D, tex ? tex : white->id());
        }
        // Leaves unit 0 active, so calls that choose no unit themselves, as in create_texture,
        // bind there.
        glActiveTexture(GL_TEXTURE0);
        state.material = &m;
        state.material_version = m.version();
    }
};

// The library reads options_ and not the moved-from parameter, so options_ must be declared before
// library_ in the class. No GL call is made here; create() does that part.
GlRenderer::GlRenderer(GlRendererOptions options)
    : impl_(std::make_unique<Impl>()),
      options_(std::move(options)),
      library_(std::make_unique<ShaderLibrary>(options_.shader_folder)) {}

// Makes a ready renderer or returns null, logging the reason and copying it to error if given. The
// context must be current on the calling thread.
std::unique_ptr<GlRenderer> GlRenderer::create(GlRendererOptions options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<GlRenderer> {
        pf::log_error("render: " + why);
        if (error) *error = why;
        return nullptr;
    };
    // GL calls without a current context are undefined; ask SDL first.
    if (!SDL_GL_GetCurrentContext()) return fail("no GL context is current");
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) return fail("no GL context is current");
    const bool desktop = epoxy_is_desktop_gl();
    // epoxy gives the version as ten times the major number plus the minor, so 33 is desktop 3.3
    // and 30 is GLES 3.0.
    if ((desktop && epoxy_gl_version() < 33) || (!desktop && epoxy_gl_version() < 30))
        return fail(std::string("GL 3.3 or GLES 3.0 is needed, the context gives ") +
                    reinterpret_cast<const char*>(version));

    // From here on r owns every GL object, so a failing return below frees them through the
    // destructor.
    std::unique_ptr<GlRenderer> r(new GlRenderer(std::move(options)));
    Impl& I = *r->impl_;
    I.dialect = current_dialect();
    glGenBuffers(1, &I.instance_vbo);
    glGenBuffers(1, &I.quad_ibo);
    glGenVertexArrays(1, &I.ui_vao);
    glGenBuffers(1, &I.ui_vbo);
    // The interface vertex layout is recorded once in this VAO. It names the buffer, not its
    // storage, so it stays right when end_frame reallocates the contents.
    glBindVertexArray(I.ui_vao);
    glBindBuffer(GL_ARRAY_BUFFER, I.ui_vbo);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    // Missing mesh arrays read these constants: white colour, no normal, uv origin.
    glVertexAttrib4f(kAttrColor, 1, 1, 1, 1);
    glVertexAttrib4f(kAttrNormal, 0, 0, 0, 0);
    glVertexAttrib4f(kAttrUv, 0, 0, 0, 1);
    glFrontFace(GL_CW);  // clockwise front faces, as the game's meshes are wound
    // Fragments at equal depth pass, so a surface drawn again at exactly the same depth is not
    // rejected.
    glDepthFunc(GL_LEQUAL);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // One white pixel that stands in wherever no texture is given, in apply_material and in
    // end_frame.
    I.white = r->create_texture(1, 1, white, false);
    constexpr int kDisc = 32;
    std::vector<std::uint8_t> disc(kDisc * kDisc * 4, 255);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            float dx = (x + 0.5f) / kDisc * 2 - 1, dy = (y + 0.5f) / kDisc * 2 - 1;
            // The alpha is full up to half the radius and then falls evenly to 0 at the rim: at
            // 0.75 of the radius a is 0.25 and the stored alpha 127. The corners lie beyond the
            // rim and clamp to 0, and the colour stays white throughout.
            float a = glm::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            disc[(y * kDisc + x) * 4 + 3] = std::uint8_t(std::min(1.0f, a * 2.0f) * 255.0f);
        }
    I.disc = r->create_texture(kDisc, kDisc, disc.data(), true);

    I.line_opaque = std::make_unique<Material>("unlit");
    I.line_opaque->set_int("_Cull", 0);
    I.line_blend = std::make_unique<Material>("unlit");
    I.line_blend->set_render_queue(kQueueTransparent);
    I.line_blend->set_int("_Cull", 0);
    I.particle = std::make_unique<Material>("unlit");
    I.particle->set_render_queue(kQueueTransparent);
    I.particle->set_int("_Cull", 0);
    // Only the id is handed over, so I.disc has to keep the texture alive as long as this material
    // is used.
    I.particle->set_texture("_MainTex", I.disc->id());

    // Builds the basic variants up front, so a shader folder that lacks one of them makes create()
    // fail instead of leaving later frames empty.
    for (const char* name : {"lit", "unlit", "ui"})
        if (!I.program(*r->library_, name, {}))
            return fail(std::string("the built-in shader '") + name + "' does not build");
    // The setup above bound objects without recording them all, so the record is dropped.
    I.state.invalidate();
    return r;
}

// Needs the context current. Dropping white, disc and the transient meshes only queues their ids,
// so it must come before drain_releases, the last time the queue is emptied.
GlRenderer::~GlRenderer() {
    Impl& I = *impl_;
    I.white.reset();
    I.disc.reset();
    I.transient.clear();
    I.drain_releases();
    // These are the copies of meshes whose owners still hold them.
    for (auto& [uid, g] : I.meshes) Impl::free_mesh(g);
    for (auto& [key, p] : I.programs)
        if (p.id) glDeleteProgram(p.id);
    glDeleteBuffers(1, &I.instance_vbo);
    glDeleteBuffers(1, &I.quad_ibo);
    glDeleteBuffers(1, &I.ui_vbo);
    glDeleteVertexArrays(1, &I.ui_vao);
}

void GlRenderer::bind_shader_source(Material& m) {
    // A material that already has a source keeps it.
    if (!m.shader_source()) m.set_shader_source(library_->get(m.shader()));
}

// Builds the material's variants ahead of drawing and returns false if one of them does not build.
// Repeated calls are cheap, since the results are cached.
bool GlRenderer::prepare(const Material& m) {
    Impl& I = *impl_;
    if (!I.program(*library_, m.shader(), m.keywords())) return false;
    // Shaders that can read voxel vertices get that variant too, so the first voxel mesh drawn
    // with the material does not wait for a compile.
    const auto src = library_->get(m.shader());
    if (src && src->vertex_body.find(kVoxelKeyword) != std::string::npos)
        return I.program(*library_, m.shader(), m.keywords(), true) != nullptr;
    return true;
}

std::size_t GlRenderer::programs_built() const {
    return impl_->programs_built;
}

// Starts a frame: the size is that of the screen, used later by end_frame and save_png. The
// statistics restart here, so the previous frame's numbers can be read until this call.
void GlRenderer::begin_frame(int width, int height) {
    Impl& I = *impl_;
    stats_ = {};
    I.screen_w = width;
    I.screen_h = height;
    I.items.clear();
    I.lines.clear();
    I.effects.clear();
    I.ui_vertices.clear();
    I.ui_cmds.clear();
    I.drain_releases();
    // Other code may have changed GL state between frames, so nothing is assumed to be bound.
    I.state.invalidate();
}

void GlRenderer::submit(const DrawItem& item) {
    // An item without a mesh or material is dropped and not counted. The item itself is copied,
    // its mesh and material are not.
    if (!item.mesh || !item.material) return;
    impl_->items.push_back(item);
    ++stats_.items_submitted;
}

void GlRenderer::submit(const LineRenderer& line) {
    // A line needs two points and a positive width to have any area. Its address is stored, so a
    // change made before render_camera still shows.
    if (line.enabled && line.position_count() >= 2 && line.width > 0) impl_->lines.push_back(&line);
}

void GlRenderer::submit(const ParticleEffect& effect) {
    if (!effect.particles().empty()) impl_->effects.push_back(&effect);
}

// Binds the camera's target and viewport and clears what the camera asks for; false when its
// viewport is empty.
bool GlRenderer::begin_camera(const Camera& cam) {
    Impl& I = *impl_;
    // Framebuffer 0 is the screen.
    const GLuint fbo = cam.target ? cam.target->framebuffer() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLint vx = GLint(std::lround(cam.pixel_rect.x)),
                vy = GLint(std::lround(cam.pixel_rect.y));
    const GLsizei vw = GLsizei(std::lround(cam.pixel_rect.z)),
                  vh = GLsizei(std::lround(cam.pixel_rect.w));
    // Tested after rounding, so a width of 0.4 pixels counts as empty.
    if (vw <= 0 || vh <= 0) return false;
    glViewport(vx, vy, vw, vh);
    if (cam.clear_flags != ClearFlags::Nothing) {
        // glClear ignores the viewport, so the scissor confines it; without this a camera covering
        // part of the screen would wipe what others drew.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        // glClear obeys the depth mask, and a transparent batch drawn earlier may have left it
        // off, which would keep the old depths.
        glDepthMask(GL_TRUE);
        I.state.z_write = 1;
        // Depth goes in both clearing modes, colour only with SolidColor.
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (cam.clear_flags == ClearFlags::SolidColor) {
            glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    I.set_depth_test(true);
    return true;
}

// Lines and particles become camera-facing geometry for this camera: one transient mesh each.
void GlRenderer::build_facing_items(const Camera& cam) {
    Impl& I = *impl_;
    const auto visible = [&](std::uint32_t layer) {
        // Bit n of the mask stands for layer n: mask 5 shows layers 0 and 2. Layers from 32 up
        // have no bit and are always shown, which also avoids an undefined shift.
        return layer >= 32 || ((cam.culling_mask >> layer) & 1u);
    };
    I.transient_items.clear();
    // Restarts the pool, so this camera overwrites the meshes of the one before. That works
    // because render_camera finishes drawing before it returns.
    std::size_t pool = 0;
    auto next_mesh = [&]() -> Mesh& {
        if (pool == I.transient.size()) {
            I.transient.push_back(std::make_unique<Mesh>());
            I.transient.back()->name = "transient";
            // 32-bit indices, since a large effect can pass the 65536 vertices that 16 bits reach.
            I.transient.back()->set_index_format(IndexFormat::UInt32);
        }
        return *I.transient[pool++];
    };
    FacingGeometry geometry;
    for (const LineRenderer* line : I.lines) {
        if (!visible(line->layer)) continue;
        geometry.clear();
        append_line_geometry(*line, cam.position, geometry);
        if (geometry.vertices.empty()) continue;
        Mesh& m = next_mesh();
        set_facing_mesh(m, geometry);
        // The line's own material wins; otherwise an alpha below 1 picks the blended one, so that
        // it is sorted with the transparent entries.
        const Material* mat = line->material      ? line->material
                              : line->color.a < 1 ? I.line_blend.get()
                                                  : I.line_opaque.get();
        // The vertices are already in world space, hence the identity matrix.
        I.transient_items.push_back({&m, mat, kIdentity, 0, line->layer});
    }
    // Every particle of this camera shares these two axes, while lines are built from the camera's
    // position.
    const glm::vec3 right = cam.right(), up = cam.up();
    for (const ParticleEffect* fx : I.effects) {
        if (!visible(fx->layer)) continue;
        geometry.clear();
        append_particle_geometry(*fx, right, up, geometry);
        Mesh& m = next_mesh();
        set_facing_mesh(m, geometry);
        const Material* mat = fx->material ? fx->material : I.particle.get();
        DrawItem d{&m, mat, kIdentity, 0, fx->layer};
        I.transient_items.push_back(d);
    }
}

// Everything this camera sees, one entry per submesh; items wholly outside its view are left out.
void GlRenderer::collect_entries(const Camera& cam, const glm::mat4& view,
                                 const glm::mat4& view_proj) {
    Impl& I = *impl_;
    const auto visible = [&](std::uint32_t layer) {
        return layer >= 32 || ((cam.culling_mask >> layer) & 1u);
    };
    I.entries.clear();
    auto collect = [&](const DrawItem& it, const glm::vec3& centre) {
        if (!visible(it.layer)) return;
        // View space looks along +z, so a larger value is farther away. One depth serves all
        // submeshes of the item.
        const float depth = (view * glm::vec4(centre, 1)).z;
        // Submesh -1 expands to all: three submeshes give 0 to 2. An index past the end yields no
        // entry.
        const int first = it.submesh < 0 ? 0 : it.submesh;
        const int last = it.submesh < 0 ? it.mesh->submesh_count() - 1 : it.submesh;
        for (int s = first; s <= last && s < it.mesh->submesh_count(); ++s)
            if (it.mesh->drawn_index_count(s) > 0)
                I.entries.push_back({it.mesh, it.material, s, &it.world, depth});
    };
    // Items whose bounding sphere lies wholly outside one of the six clip planes are skipped.
    glm::vec4 planes[6];
    for (int i = 0; i < 3; ++i) {
        // Inside the view -w <= x <= w holds in clip space, and likewise for y and z, so w + row
        // and w - row are the planes with their inner side positive. glm stores columns first, so
        // a row is gathered across four columns.
        glm::vec4 row(view_proj[0][i], view_proj[1][i], view_proj[2][i], view_proj[3][i]);
        glm::vec4 w(view_proj[0][3], view_proj[1][3], view_proj[2][3], view_proj[3][3]);
        planes[2 * i] = w + row;
        planes[2 * i + 1] = w - row;
    }
    auto outside = [&](const glm::vec3& c, float radius) {
        for (const auto& p : planes) {
            float len = glm::length(glm::vec3(p));
            // Dividing by the normal's length gives a distance in metres: a centre 3 m outside is
            // skipped with radius 2 and kept with radius 4. Spheres near a corner may be kept
            // without being visible, which costs a draw but loses nothing.
            if (len > 0 && (glm::dot(glm::vec3(p), c) + p.w) / len < -radius) return true;
        }
        return false;
    };
    for (const DrawItem& it : I.items) {
        const Bounds& b = it.mesh->bounds();
        const glm::vec3 c = glm::vec3(it.world * glm::vec4(b.center, 1));
        // The largest axis scale keeps the sphere around the whole mesh when the scaling is
        // uneven: scales 1, 2 and 3 multiply the radius by 3.
        const float scale =
            std::max({glm::length(glm::vec3(it.world[0])), glm::length(glm::vec3(it.world[1])),
                      glm::length(glm::vec3(it.world[2]))});
        // Meshes without bounds (never recalculated) are always drawn.
        if (glm::length(b.extents) > 0 && outside(c, glm::length(b.extents) * scale)) continue;
        collect(it, c);
    }
    // Transient meshes are not tested against the planes; the centre only serves as their sorting
    // depth.
    for (std::size_t i = 0; i < I.transient_items.size(); ++i) {
        const DrawItem& it = I.transient_items[i];
        glm::vec3 c(0);  // transient meshes: the centre of their vertices
        for (const auto& p : it.mesh->vertices()) c += p;
        // The maximum avoids dividing by zero for a mesh without vertices.
        c /= float(std::max<std::size_t>(1, it.mesh->vertices().size()));
        collect(it, c);
    }
}

// Opaque: equal material + mesh together, groups and their items front to back.
// Transparent: strictly back to front; neighbours with equal material + mesh share a call.
void GlRenderer::order_entries() {
    Impl& I = *impl_;
    std::vector<Impl::Entry> opaque, blended;
    for (const auto& e : I.entries) (e.material->transparent() ? blended : opaque).push_back(e);
    const bool batching = options_.batching;
    auto same = [](const Impl::Entry& a, const Impl::Entry& b) {
        return a.material == b.material && a.mesh == b.mesh && a.submesh == b.submesh;
    };
    if (batching) {
        // Sorting by uid brings equal material, mesh and submesh next to each other, which group()
        // needs. Depth comes last, so the first entry of each run is its nearest.
        std::sort(opaque.begin(), opaque.end(), [](const Impl::Entry& a, const Impl::Entry& b) {
            int qa = a.material->render_queue(), qb = b.material->render_queue();
            if (qa != qb) return qa < qb;
            if (a.material->uid() != b.material->uid())
                return a.material->uid() < b.material->uid();
            if (a.mesh->uid() != b.mesh->uid()) return a.mesh->uid() < b.mesh->uid();
            if (a.submesh != b.submesh) return a.submesh < b.submesh;
            return a.depth < b.depth;
        });
    } else {
        // Without batching nothing has to be adjacent, so depth directly follows the queue.
        std::stable_sort(opaque.begin(), opaque.end(),
                         [](const Impl::Entry& a, const Impl::Entry& b) {
                             int qa = a.material->render_queue(), qb = b.material->render_queue();
                             return qa != qb ? qa < qb : a.depth < b.depth;
                         });
    }
    // The queue outranks the depth, and the stable sort keeps submission order at equal depth, so
    // overlapping items do not swap from frame to frame.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Impl::Entry& a, const Impl::Entry& b) {
                         int qa = a.material->render_queue(), qb = b.material->render_queue();
                         return qa != qb ? qa < qb : a.depth > b.depth;
                     });
    std::vector<Impl::Entry>& ordered = I.ordered;
    ordered.clear();
    ordered.reserve(opaque.size() + blended.size());
    I.batches.clear();
    // Cuts a sorted list into runs of equal neighbours: A A B A gives batches of 2, 1 and 1. With
    // batching off each entry is its own batch.
    auto group = [&](const std::vector<Impl::Entry>& list) {
        std::vector<Impl::Batch> out;
        for (std::size_t i = 0; i < list.size();) {
            std::size_t j = i + 1;
            if (batching)
                while (j < list.size() && same(list[i], list[j])) ++j;
            out.push_back({i, j - i, list[i].depth});
            i = j;
        }
        return out;
    };
    auto opaque_batches = group(opaque);
    if (batching)
        std::stable_sort(opaque_batches.begin(), opaque_batches.end(),
                         [&](const Impl::Batch& a, const Impl::Batch& b) {
                             int qa = opaque[a.first_entry].material->render_queue();
                             int qb = opaque[b.first_entry].material->render_queue();
                             return qa != qb ? qa < qb : a.depth < b.depth;
                         });
    for (const auto& b : opaque_batches) {
        // The position changes from the opaque list to ordered, so the size must be read before
        // the entries are appended.
        I.batches.push_back({ordered.size(), b.count, b.depth});
        ordered.insert(ordered.end(), opaque.begin() + std::ptrdiff_t(b.first_entry),
                       opaque.begin() + std::ptrdiff_t(b.first_entry + b.count));
    }
    // Not sorted again: moving a blended batch would break the back-to-front order.
    for (const auto& b : group(blended)) {
        I.batches.push_back({ordered.size(), b.count, b.depth});
        ordered.insert(ordered.end(), blended.begin() + std::ptrdiff_t(b.first_entry),
                       blended.begin() + std::ptrdiff_t(b.first_entry + b.count));
    }
}

// One upload of every instance matrix for this camera.
void GlRenderer::upload_instances() {
    // Matrix i belongs to ordered entry i, so a batch's first_entry also gives its place in the
    // instance buffer.
    Impl& I = *impl_;
    const std::vector<Impl::Entry>& ordered = I.ordered;
    I.instances.resize(ordered.size());
    for (std::size_t i = 0; i < ordered.size(); ++i) I.instances[i] = *ordered[i].world;
    glBindBuffer(GL_ARRAY_BUFFER, I.instance_vbo);
    const std::size_t bytes = I.instances.size() * sizeof(glm::mat4);
    if (bytes > I.instance_capacity) {
        // At least doubles, so a slowly growing scene rarely reallocates: 704 bytes needed with
        // 640 available gives 1280.
        I.instance_capacity = std::max(bytes, I.instance_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.instance_capacity), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Asking for fresh storage of the same size lets the driver keep the old one for draws
        // still in progress instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.instance_capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), I.instances.data());
}

// One draw call per batch, in order, with the camera's matrix and the frame's light.
void GlRenderer::draw_batches(const glm::mat4& view_proj) {
    Impl& I = *impl_;
    const std::vector<Impl::Entry>& ordered = I.ordered;
    const bool batching = options_.batching;
    // A direction of almost zero length cannot be normalised, so the light then shines straight
    // down.
    const glm::vec3 light_dir = glm::length(lighting_.sun.direction) > 1e-6f
                                    ? glm::normalize(lighting_.sun.direction)
                                    : glm::vec3(0, -1, 0);
    const glm::vec3 light_color = lighting_.sun.color * lighting_.sun.intensity;
    for (const auto& b : I.batches) {
        const Impl::Entry& e = ordered[b.first_entry];
        // Without batching the record is dropped before each batch, so every state call is made
        // again.
        if (!batching) I.state.invalidate();
        Impl::Program* p = I.program(*library_, e.material->shader(), e.material->keywords(),
                                     e.mesh->voxel_layout());
        // A shader or mesh that cannot be used skips its batch; the others are still drawn.
        if (!p) continue;
        Impl::GpuMesh* g = I.upload(*e.mesh);
        if (!g) continue;
        // Repeated because program() and upload() may just have recorded new bindings. The
        // program's own caches are reset too; epoch 0 is never current here, since render_camera
        // increments it first.
        if (!batching) I.state.invalidate(), p->material_uid = 0, p->camera_epoch = 0;
        if (I.state.program != p->id) {
            glUseProgram(p->id);
            I.state.program = p->id;
        }
        // The matrix and light are sent once per program and camera. Later batches with the same
        // program find the epoch equal.
        if (p->camera_epoch != I.camera_epoch) {
            glUniformMatrix4fv(p->view_proj, 1, GL_FALSE, &view_proj[0][0]);
            if (p->light_dir >= 0) glUniform3fv(p->light_dir, 1, &light_dir[0]);
            if (p->light_color >= 0) glUniform3fv(p->light_color, 1, &light_color[0]);
            if (p->ambient >= 0) glUniform3fv(p->ambient, 1, &lighting_.ambient[0]);
            p->camera_epoch = I.camera_epoch;
        }
        I.apply_material(*p, *e.material);
        I.set_blend(e.material->blend());
        I.set_cull(e.material->cull());
        if (I.state.vao != g->vao) {
            glBindVertexArray(g->vao);
            I.state.vao = g->vao;
        }
        const auto& sub = g->submeshes[std::size_t(e.submesh)];
        if (g->voxel_quads > 0) {
            // One draw per object: the instances are the mesh's quads, the world matrix the
            // same for all of them.
            for (std::size_t i = b.first_entry; i < b.first_entry + b.count; ++i) {
                const glm::mat4& world = *ordered[i].world;
                for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kAttrModel + c, &world[int(c)][0]);
                glDrawElementsInstanced(GL_TRIANGLES, sub.second, g->index_type,
                                        reinterpret_cast<const void*>(sub.first), g->voxel_quads);
                ++stats_.draw_calls;
            }
            stats_.items_drawn += int(b.count);
            // Two triangles a quad: 3 objects of 100 quads add 600.
            stats_.triangles += int(b.count) * 2 * g->voxel_quads;
            continue;
        }
        // upload() may have bound another buffer, and the pointers below take whichever is bound.
        glBindBuffer(GL_ARRAY_BUFFER, I.instance_vbo);
        // The instanced call has no start offset, so the pointers are moved instead: with matrices
        // of 64 bytes, a batch starting at entry 5 reads its columns from 320, 336, 352 and 368.
        const std::size_t base = b.first_entry * sizeof(glm::mat4);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
        glDrawElementsInstanced(GL_TRIANGLES, sub.second, g->index_type,
                                reinterpret_cast<const void*>(sub.first), GLsizei(b.count));
        ++stats_.draw_calls;
        // Counts only calls that really share a draw between entries.
        if (b.count > 1) ++stats_.batches;
        stats_.items_drawn += int(b.count);
        stats_.triangles += int(b.count) * (sub.second / 3);
    }
}

// Draws everything submitted so far as this camera sees it. The steps depend on their order:
// entries point at the transient items, batches at the ordered entries, and the instance buffer
// follows that same order.
void GlRenderer::render_camera(const Camera& cam) {
    Impl& I = *impl_;
    ++stats_.cameras;
    // A camera with an empty viewport is still counted in the statistics.
    if (!begin_camera(cam)) return;
    const glm::mat4 view = cam.view();
    const glm::mat4 view_proj = cam.projection() * view;
    // Makes the camera uniforms of every program out of date at once.
    ++I.camera_epoch;
    build_facing_items(cam);
    collect_entries(cam, view, view_proj);
    order_entries();
    upload_instances();
    draw_batches(view_proj);
    // Unbound so that a later index buffer binding cannot change the last mesh's VAO.
    glBindVertexArray(0);
    I.state.vao = 0;
}

// Splits the quad into two triangles. The rect holds a size but uv holds two corners: rect 10, 20,
// 100, 50 runs from (10, 20) to (110, 70), while uv is used as it stands.
void GlRenderer::draw_quad(const Quad2D& q) {
    const glm::vec4& r = q.rect;
    const glm::vec4& t = q.uv;
    const Vertex2D v[6] = {
        {{r.x, r.y}, {t.x, t.y}, q.color},
        {{r.x, r.y + r.w}, {t.x, t.w}, q.color},
        {{r.x + r.z, r.y + r.w}, {t.z, t.w}, q.color},
        {{r.x + r.z, r.y + r.w}, {t.z, t.w}, q.color},
        {{r.x + r.z, r.y}, {t.z, t.y}, q.color},
        {{r.x, r.y}, {t.x, t.y}, q.color},
    };
    draw_triangles(v, q.texture, q.scissor);
}

void GlRenderer::draw_triangles(std::span<const Vertex2D> v, unsigned texture,
                                const std::optional<PixelRect>& scissor) {
    Impl& I = *impl_;
    // Drops a trailing incomplete triangle: 7 vertices become 6, and fewer than 3 draw nothing.
    const std::size_t n = v.size() - v.size() % 3;
    if (n == 0) return;
    // Goes up once per call, however many triangles it brings.
    ++stats_.quads_2d;
    if (!I.ui_cmds.empty() && options_.batching) {
        Impl::Cmd2D& last = I.ui_cmds.back();
        // Only the latest command may be extended. Joining an earlier one would move these
        // triangles below whatever was drawn in between.
        if (last.texture == texture && last.scissor == scissor) {
            I.ui_vertices.insert(I.ui_vertices.end(), v.begin(), v.begin() + std::ptrdiff_t(n));
            last.count += n;
            return;
        }
    }
    // Has to precede the insertion, since the current size is where the new vertices will start.
    I.ui_cmds.push_back({texture, scissor, I.ui_vertices.size(), n});
    I.ui_vertices.insert(I.ui_vertices.end(), v.begin(), v.begin() + std::ptrdiff_t(n));
}

// Draws the collected interface triangles to the screen, after all cameras.
void GlRenderer::end_frame() {
    Impl& I = *impl_;
    if (I.ui_cmds.empty() || I.screen_w <= 0 || I.screen_h <= 0) return;
    Impl::Program* p = I.program(*library_, "ui", {});
    if (!p) return;
    // The last camera may have left a render texture bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, I.screen_w, I.screen_h);
    // With the depth test off, overlap is decided by submission order alone.
    I.set_depth_test(false);
    I.set_cull(CullMode::Off);
    I.set_blend({BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false});
    glUseProgram(p->id);
    I.state.program = p->id;
    glUniform2f(p->screen, float(I.screen_w), float(I.screen_h));
    glBindVertexArray(I.ui_vao);
    I.state.vao = I.ui_vao;
    glBindBuffer(GL_ARRAY_BUFFER, I.ui_vbo);
    const std::size_t bytes = I.ui_vertices.size() * sizeof(Vertex2D);
    if (bytes > I.ui_capacity) I.ui_capacity = std::max(bytes, I.ui_capacity * 2);
    // Also reallocates at an unchanged size, for the same reason as in upload_instances.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.ui_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), I.ui_vertices.data());
    glActiveTexture(GL_TEXTURE0);
    // The loop below binds textures without apply_material, so the remembered material no longer
    // describes unit 0.
    I.state.material = nullptr;
    for (const auto& c : I.ui_cmds) {
        if (c.scissor) {
            glEnable(GL_SCISSOR_TEST);
            const PixelRect& s = *c.scissor;
            // glScissor takes whole pixels and rejects negative sizes: x 10.6 with width 20.2
            // becomes 10 and 21, and a negative width becomes 0, which hides everything.
            glScissor(GLint(std::floor(s.x)), GLint(std::floor(s.y)),
                      GLsizei(std::max(0.0f, std::ceil(s.z))),
                      GLsizei(std::max(0.0f, std::ceil(s.w))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : I.white->id());
        glDrawArrays(GL_TRIANGLES, GLint(c.first), GLsizei(c.count));
        ++stats_.draw_calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    I.state.invalidate();
}

// Copies the pixels into a new texture, or leaves them undefined when rgba is null. The last
// owner's release queues the id for deletion.
std::shared_ptr<Texture> GlRenderer::create_texture(int width, int height, const std::uint8_t* rgba,
                                                    bool smooth) {
    if (width <= 0 || height <= 0) {
        pf::log_error("render: a texture needs a positive size");
        return nullptr;
    }
    std::vector<std::uint8_t> flipped;
    if (rgba) {
        // Images come top row first; GL's row 0 is the bottom, where uv (0, 0) is.
        const std::size_t row = std::size_t(width) * 4;
        flipped.resize(row * std::size_t(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(&flipped[std::size_t(height - 1 - y) * row], rgba + std::size_t(y) * row,
                        row);
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba ? flipped.data() : nullptr);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps smooth filtering at one edge from mixing in the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The calls above replaced the texture on the active unit, so the next apply_material must
    // bind its textures again.
    impl_->state.material = nullptr;
    // Weak, so textures do not keep the queue of a destroyed renderer alive.
    std::weak_ptr<ReleaseQueue> q = impl_->release;
    return std::make_shared<Texture>(id, width, height, [q](unsigned tex) {
        if (auto queue = q.lock()) {
            std::lock_guard<std::mutex> lock(queue->mutex);
            queue->textures.push_back(tex);
        }
    });
}

// Makes a colour texture and a depth buffer joined in one framebuffer. All three are released
// together by the same queue, and null is returned if GL does not accept the combination.
std::shared_ptr<RenderTexture> GlRenderer::create_render_texture(int width, int height) {
    if (width <= 0 || height <= 0) {
        pf::log_error("render: a render texture needs a positive size");
        return nullptr;
    }
    GLuint fbo = 0, color = 0, depth = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves the screen bound; begin_camera binds the target itself when a camera uses it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl_->state.material = nullptr;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        pf::log_error("render: a " + std::to_string(width) + "x" + std::to_string(height) +
                      " render texture is incomplete (status " + std::to_string(status) + ")");
        // No handle exists yet that would release these, so they are deleted here.
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &color);
        return nullptr;
    }
    std::weak_ptr<ReleaseQueue> q = impl_->release;
    return std::make_shared<RenderTexture>(
        fbo, color, depth, width, height, [q](RenderTexture& rt) {
            if (auto queue = q.lock()) {
                std::lock_guard<std::mutex> lock(queue->mutex);
                queue->framebuffers.push_back(rt.framebuffer());
                queue->textures.push_back(rt.texture_id());
                queue->renderbuffers.push_back(rt.depth_buffer());
            }
        });
}

bool GlRenderer::read_pixels(int x, int y, int width, int height, Image& out,
                             const RenderTexture* from) {
    if (width <= 0 || height <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, from ? from->framebuffer() : 0);
    // Rows are packed without padding, which matches the size of the image's array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    out.width = width;
    out.height = height;
    // Filled with zeros, so a failed read leaves defined contents.
    out.rgba.assign(std::size_t(width) * height * 4, 0);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out.flip_rows();  // GL reads bottom row first
    return glGetError() == GL_NO_ERROR;
}

// Saves the screen at the size given to the last begin_frame, so it fails before the first one. A
// failed read or write is logged and returns false.
bool GlRenderer::save_png(const std::string& path) {
    Impl& I = *impl_;
    Image img;
    if (I.screen_w <= 0 || I.screen_h <= 0 ||
        !read_pixels(0, 0, I.screen_w, I.screen_h, img, nullptr)) {
        pf::log_error("render: cannot read the screen for " + path);
        return false;
    }
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // screens are opaque
    std::string error;
    if (!write_png(path, img, &error)) {
        pf::log_error("render: " + error);
        return false;
    }
    return true;
}

// Gives a usable renderer in every case: without GL, or when create() fails, the null renderer
// takes over. create() has logged the reason by then.
std::unique_ptr<Renderer> make_renderer(bool have_gl, GlRendererOptions options) {
    if (have_gl) {
        if (auto gl = GlRenderer::create(std::move(options))) return gl;
        pf::log_warning("render: falling back to the null renderer");
    }
    return std::make_unique<NullRenderer>();
}

}  // namespace pf::render
