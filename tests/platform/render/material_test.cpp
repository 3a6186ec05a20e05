/*
 * Checks how a material derives its blending and transparency from named properties and its render
 * queue, and how shader text is loaded, composed and searched for uniforms. The material tests set
 * values by name and read back the derived state. Attaching a source from the ShaderLibrary makes
 * the uniforms declared there count as properties too. None of the tests needs a GL context, since
 * shaders are handled purely as text.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/shader_source.h"

using namespace pf::render;

TEST(Material, SwitchesBetweenOpaqueAndTransparentByNamedProperties) {
    // The fading of occluding scenery: ints, queue, passes, tag and keywords, then back.
    Material m("lit");
    EXPECT_FALSE(m.transparent());
    EXPECT_FALSE(m.blend().enabled());
    EXPECT_TRUE(m.blend().z_write);
    // The factors 5 and 10 read back below as SrcAlpha and OneMinusSrcAlpha. Setting 1 and 0 later
    // means plain overwriting, so blending counts as disabled.
    m.set_int("_SrcBlend", 5);
    m.set_int("_DstBlend", 10);
    m.set_int("_ZWrite", 0);
    // This value is not set back to 0 further down, yet the material becomes opaque again, so on
    // its own it does not make a material transparent.
    m.set_int("_Surface", 1);
    m.set_render_queue(3000);
    m.set_shader_pass_enabled("DepthOnly", false);
    m.set_shader_pass_enabled("SHADOWCASTER", false);
    m.set_override_tag("RenderType", "Transparent");
    m.enable_keyword("_SURFACE_TYPE_TRANSPARENT");
    m.enable_keyword("_ALPHAPREMULTIPLY_ON");
    EXPECT_TRUE(m.transparent());
    EXPECT_EQ(m.blend().src, BlendFactor::SrcAlpha);
    EXPECT_EQ(m.blend().dst, BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(m.blend().z_write);
    EXPECT_FALSE(m.shader_pass_enabled("DepthOnly"));
    EXPECT_FALSE(m.casts_shadows());
    EXPECT_EQ(m.get_tag("RenderType"), "Transparent");
    EXPECT_TRUE(m.is_keyword_enabled("_ALPHAPREMULTIPLY_ON"));

    m.set_int("_SrcBlend", 1);
    m.set_int("_DstBlend", 0);
    m.set_int("_ZWrite", 1);
    m.set_render_queue(2000);
    m.set_shader_pass_enabled("DepthOnly", true);
    m.set_shader_pass_enabled("SHADOWCASTER", true);
    m.set_override_tag("RenderType", "Opaque");
    m.disable_keyword("_SURFACE_TYPE_TRANSPARENT");
    m.disable_keyword("_ALPHAPREMULTIPLY_ON");
    EXPECT_FALSE(m.transparent());
    EXPECT_FALSE(m.blend().enabled());
    EXPECT_TRUE(m.blend().z_write);
    EXPECT_TRUE(m.shader_pass_enabled("DepthOnly"));
    // Both keywords were disabled again, so the set must be empty and hold no leftover entries.
    EXPECT_TRUE(m.keywords().empty());
}

TEST(Material, TransparentQueueBlendsByDefaultAndQueueBoundary) {
    Material m;
    // The boundary lies between 2499 and 2500: from 2500 on a material counts as transparent. With
    // no blend properties set, it then blends by source alpha and stops writing depth.
    m.set_render_queue(2499);
    EXPECT_FALSE(m.transparent());
    m.set_render_queue(2500);
    EXPECT_TRUE(m.transparent());
    EXPECT_EQ(m.blend().src, BlendFactor::SrcAlpha);
    EXPECT_FALSE(m.blend().z_write);
    m.set_render_queue(-1);  // the shader's own queue
    EXPECT_EQ(m.render_queue(), kQueueGeometry);
}

TEST(Material, PropertiesByNameAndFromTheShader) {
    Material m("lit");
    EXPECT_EQ(m.color(), glm::vec4(1));
    m.set_color({1, 0, 0, 0.5f});
    m.set_float("_Fade", 0.25f);
    m.set_vector("_Offset", {1, 2, 3, 4});
    EXPECT_EQ(m.get_color("_Color"), glm::vec4(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(m.get_float("_Fade"), 0.25f);
    EXPECT_EQ(m.get_vector("_Offset"), glm::vec4(1, 2, 3, 4));
    // The second argument is the fallback for a name that was never set.
    EXPECT_FLOAT_EQ(m.get_float("_Missing", 7), 7);
    EXPECT_TRUE(m.has_property("_Fade"));
    // Nothing has set _MainTex and no shader source is attached yet. Once the lit source is
    // attached the same question gets a yes, because the shader declares it.
    EXPECT_FALSE(m.has_property("_MainTex"));

    ShaderLibrary lib(ShaderLibrary::default_folder());
    m.set_shader_source(lib.get("lit"));
    ASSERT_TRUE(m.shader_source());
    EXPECT_TRUE(m.has_property("_MainTex"));
    EXPECT_TRUE(m.has_property("_Color"));
    EXPECT_FALSE(m.has_property("u_view_proj"));  // the renderer's own
    EXPECT_FALSE(m.has_property("_Nothing"));
    // Only an increase is checked, not by how much, so a change may raise the version by more than
    // one.
    const auto version = m.version();
    m.enable_keyword("_EMISSION");
    EXPECT_GT(m.version(), version);
}

TEST(ShaderSource, ComposesBothDialectsWithKeywords) {
    ShaderSource s;
    s.name = "t";
    s.vertex_body = "uniform highp vec4 _Tint;\nuniform float _Cut[4];\nvoid main() {}\n";
    auto es = s.compose(ShaderStage::Vertex, ShaderDialect::Essl300, {"_FOG", "bad name\n#x"});
    // rfind with start position 0 can match only at the very beginning, so this checks a prefix.
    // The version line must come first, as GLSL requires.
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
    EXPECT_NE(es.find("#define _FOG 1\n"), std::string::npos);
    EXPECT_EQ(es.find("bad name"), std::string::npos);  // only identifiers become macros
    auto gl = s.compose(ShaderStage::Vertex, ShaderDialect::Glsl330);
    EXPECT_EQ(gl.rfind("#version 330 core\n", 0), 0u);
    auto u = find_uniforms(s.vertex_body);
    // The type is reported without the highp qualifier, and for _Cut without the array size.
    EXPECT_EQ(u["_Tint"], "vec4");
    EXPECT_EQ(u["_Cut"], "float");
}

TEST(ShaderLibrary, MissingOrUnsafeNamesAreErrors) {
    pf::LogCapture cap;
    ShaderLibrary lib(ShaderLibrary::default_folder());
    // An unknown name gives a null source and a logged message that contains the name.
    EXPECT_EQ(lib.get("no_such_shader"), nullptr);
    EXPECT_TRUE(cap.contains("no_such_shader"));
    // A name with path parts is refused, so lookups stay within the library's folder.
    EXPECT_EQ(lib.get("../shaders/lit"), nullptr);
    auto names = lib.names();
    // Only the presence of these three is checked, so adding further shaders to the folder does
    // not break the test.
    for (const char* n : {"lit", "unlit", "ui"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}
