#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/render/primitives.h"
#include "voxel_box.h"

using namespace pf::render;

namespace {

// Every triangle's winding agrees with its vertex normals, and normals point away from the
// centre (all our primitives are convex).
void expect_outward(const Mesh& m) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    ASSERT_EQ(n.size(), v.size());
    ASSERT_FALSE(t.empty());
    for (std::size_t i = 0; i < t.size(); i += 3) {
        glm::vec3 f = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        glm::vec3 centre = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        ASSERT_GT(glm::dot(f, n[t[i]]), 0) << m.name << " triangle " << i / 3;
        ASSERT_GT(glm::dot(f, centre), 0) << m.name << " triangle " << i / 3;
    }
    for (const auto& nn : n) ASSERT_NEAR(glm::length(nn), 1.0f, 1e-4f) << m.name;
}

}  // namespace

TEST(Primitives, SizesAndOutwardFaces) {
    struct Case {
        PrimitiveType type;
        glm::vec3 size;
        bool closed;
    };
    const Case cases[] = {
        {PrimitiveType::Box, {1, 1, 1}, true},      {PrimitiveType::Sphere, {1, 1, 1}, true},
        {PrimitiveType::Capsule, {1, 2, 1}, true},  {PrimitiveType::Cylinder, {1, 2, 1}, true},
        {PrimitiveType::Plane, {10, 0, 10}, false}, {PrimitiveType::Quad, {1, 1, 0}, false},
    };
    for (const auto& k : cases) {
        Mesh m = make_primitive(k.type);
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(m.valid());
        const Bounds& b = m.bounds();
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(b.size()[a], k.size[a], 1e-3f);
            EXPECT_NEAR(b.center[a], 0, 1e-4f);
        }
        EXPECT_EQ(m.uv().size(), m.vertices().size());
        EXPECT_EQ(m.colors().size(), m.vertices().size());
        if (k.closed) expect_outward(m);
    }
    // The flat ones face where they should.
    const Mesh plane = make_plane(), quad = make_quad();
    for (const auto& n : plane.normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (const auto& n : quad.normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(Mesh, RecalculatedNormalsMatchTheBuiltInOnes) {
    // Flat faces: the box's recalculated normals equal its authored ones.
    Mesh box = make_box();
    auto authored = box.normals();
    box.recalculate_normals();
    ASSERT_EQ(box.normals().size(), authored.size());
    for (std::size_t i = 0; i < authored.size(); ++i) {
        EXPECT_NEAR(glm::distance(box.normals()[i], authored[i]), 0, 1e-5f) << i;
    }
    // A clockwise triangle seen from -z faces -z; one in the xz plane wound clockwise from above
    // faces up.
    Mesh m;
    m.set_vertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    ASSERT_TRUE(m.set_triangles({0, 1, 2, 3, 4, 5}));
    m.recalculate_normals();
    EXPECT_EQ(m.normals()[0], glm::vec3(0, 0, -1));
    EXPECT_EQ(m.normals()[3], glm::vec3(0, 1, 0));
    m.recalculate_bounds();
    EXPECT_EQ(m.bounds().min(), glm::vec3(0));
    EXPECT_EQ(m.bounds().max(), glm::vec3(1));
}

TEST(Mesh, RefusesIndicesItCannotHold) {
    pf::LogCapture cap;
    Mesh m;
    m.name = "grid";
    std::vector<glm::vec3> v(70000, glm::vec3(0));
    m.set_vertices(v);
    const auto before = m.version();
    // 16-bit indices cannot address vertex 65536: refused, nothing changed.
    EXPECT_FALSE(m.set_triangles({0, 1, 65536}));
    EXPECT_TRUE(cap.contains("does not fit 16-bit indices"));
    EXPECT_TRUE(m.triangles().empty());
    EXPECT_EQ(m.version(), before);
    EXPECT_TRUE(m.set_index_format(IndexFormat::UInt32));
    EXPECT_TRUE(m.set_triangles({0, 1, 65536}));
    // ... and then a 16-bit format is refused while such indices are there.
    EXPECT_FALSE(m.set_index_format(IndexFormat::UInt16));
    EXPECT_EQ(m.index_format(), IndexFormat::UInt32);
    // Out of range, not whole triangles, a missing submesh.
    EXPECT_FALSE(m.set_triangles({0, 1, 70000}));
    EXPECT_TRUE(cap.contains("out of bounds"));
    EXPECT_FALSE(m.set_triangles({0, 1}));
    EXPECT_FALSE(m.set_triangles({0, 1, 2}, 1));
    m.set_submesh_count(2);
    EXPECT_TRUE(m.set_triangles({3, 4, 5}, 1));
    EXPECT_EQ(m.index_count(), 6u);
    // Arrays of the wrong length make the mesh invalid (the renderer then skips it).
    EXPECT_TRUE(m.valid());
    m.set_colors(std::vector<glm::vec4>(3));
    EXPECT_FALSE(m.valid());
}

TEST(Mesh, ColoursFromBytesAndCopiesAreNewMeshes) {
    Mesh m;
    m.set_vertices({{0, 0, 0}});
    m.set_colors(std::vector<Color32>{{255, 0, 51, 255}});
    EXPECT_NEAR(m.colors()[0].r, 1.0f, 1e-6f);
    EXPECT_NEAR(m.colors()[0].b, 0.2f, 1e-6f);
    Mesh copy = m;
    EXPECT_NE(copy.uid(), m.uid());
    EXPECT_EQ(copy.colors(), m.colors());
}

TEST(Mesh, VoxelLayoutDecodesToOutwardFacesAndImpliedTriangles) {
    const auto quads = voxel_box::quads({1, 2, 3}, {4, 4, 5});
    Mesh v = voxel_box::voxel_mesh(quads);
    EXPECT_TRUE(v.voxel_layout());
    EXPECT_TRUE(v.valid());
    EXPECT_EQ(v.vertex_count(), 24u);
    EXPECT_EQ(v.drawn_index_count(), 36u);
    EXPECT_EQ(v.drawn_index_count(1), 0u);
    EXPECT_TRUE(v.triangles().empty());
    // The records stand for the box's vertices corner by corner, in the drawn order.
    const auto corners = voxel_box::corners({1, 2, 3}, {4, 4, 5});
    EXPECT_EQ(voxel_box::expand(quads), corners);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(v.voxel_vertex(i), corners[i]) << i;
        EXPECT_EQ(v.position(i), pf::render::voxel_position(corners[i])) << i;
    }
    EXPECT_EQ(v.bounds().min(), glm::vec3(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(v.bounds().max(), glm::vec3(3.5f, 3.5f, 4.5f));
    // The shared pattern winds every face outwards (about the box centre), as its face code's
    // normal says.
    Mesh full = voxel_box::full_mesh(quads);
    const glm::vec3 centre = full.bounds().center;
    std::vector<glm::vec3> around;
    for (const auto& p : full.vertices()) around.push_back(p - centre);
    const std::vector<glm::vec3> normals = full.normals();
    full.set_vertices(around);
    full.set_normals(normals);
    expect_outward(full);
    full.recalculate_normals();
    EXPECT_EQ(full.normals(), normals);
    v.recalculate_normals();  // nothing to do: the face codes hold them
    EXPECT_TRUE(v.normals().empty());

    // Records of a face code past 5, a uv corner, an extent along the face's own axis or a
    // corner past the coordinate range are refused; full arrays and voxel quads never mix.
    const auto quad = [](std::uint32_t corner, std::uint32_t extent) {
        return pf::render::VoxelQuad{corner, extent, {}};
    };
    using pf::render::pack_voxel_vertex;
    const pf::render::VoxelQuad edge = pf::render::make_voxel_quad(500, 0, 0, 2, 511, 11, {});
    EXPECT_TRUE(voxel_box::voxel_mesh({edge}).valid());
    for (const pf::render::VoxelQuad& bad :
         {quad(pack_voxel_vertex(1, 1, 1, 6, 0), 1 | 1 << 9),
          quad(pack_voxel_vertex(1, 1, 1, 0, 1), 1 << 9 | 1 << 18),
          quad(pack_voxel_vertex(1, 1, 1, 0, 0), 1 | 1 << 9),
          pf::render::make_voxel_quad(500, 0, 0, 2, 1, 12, {}),
          pf::render::make_voxel_quad(0, 0, 10, 2, 502, 1, {})}) {
        Mesh broken = voxel_box::voxel_mesh({quads[0], bad});
        EXPECT_FALSE(broken.valid()) << std::hex << bad.corner << " " << bad.extent;
    }
    Mesh mixed = v;
    mixed.set_uv(std::vector<glm::vec2>(24));
    EXPECT_FALSE(mixed.valid());
    mixed.set_vertices(std::vector<glm::vec3>(24));
    EXPECT_FALSE(mixed.voxel_layout());
    EXPECT_EQ(mixed.vertex_count(), 24u);
    EXPECT_TRUE(mixed.valid());
    mixed.set_voxel_quads(quads);
    EXPECT_TRUE(mixed.uv().empty() && mixed.vertices().empty());
    EXPECT_TRUE(mixed.valid());
}
