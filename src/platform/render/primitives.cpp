#include "platform/render/primitives.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace pf::render {

namespace {

// Collects vertices and triangles; every triangle is turned to face outwards (clockwise seen
// from outside) by comparing it with the analytic normals of its corners.
struct Builder {
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
        pos.push_back(p);
        nrm.push_back(n);
        uv.push_back(t);
        return std::uint32_t(pos.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        glm::vec3 f = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
        if (glm::length(f) < 1e-9f) return;  // degenerate (poles)
        if (glm::dot(f, nrm[a] + nrm[b] + nrm[c]) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // A grid of (cols + 1) x (rows + 1) vertices from f(u, v) with u, v in [0, 1].
    template <class F>
    void grid(int cols, int rows, F f) {
        std::uint32_t base = std::uint32_t(pos.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                glm::vec2 t(float(c) / float(cols), float(r) / float(rows));
                glm::vec3 p, n;
                f(t.x, t.y, p, n);
                add(p, n, t);
            }
        auto at = [&](int c, int r) { return base + std::uint32_t(r * (cols + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                tri(at(c, r), at(c, r + 1), at(c + 1, r + 1));
                tri(at(c + 1, r + 1), at(c + 1, r), at(c, r));
            }
    }
    // A flat face centred at c with outward normal n, half sizes along right r and up u.
    void face(glm::vec3 c, glm::vec3 n, glm::vec3 r, glm::vec3 u, int cells = 1) {
        grid(cells, cells, [&](float s, float t, glm::vec3& p, glm::vec3& nn) {
            p = c + r * (s * 2 - 1) + u * (t * 2 - 1);
            nn = n;
        });
    }
    // A disc facing n at centre c (caps).
    void disc(glm::vec3 c, glm::vec3 n, float radius, int segments) {
        std::uint32_t mid = add(c, n, {0.5f, 0.5f});
        std::uint32_t first = std::uint32_t(pos.size());
        for (int i = 0; i <= segments; ++i) {
            float a = glm::two_pi<float>() * float(i) / float(segments);
            glm::vec3 d(std::sin(a), 0, std::cos(a));
            add(c + d * radius, n, glm::vec2(0.5f) + glm::vec2(d.x, d.z) * 0.5f);
        }
        for (int i = 0; i < segments; ++i)
            tri(mid, first + std::uint32_t(i), first + std::uint32_t(i + 1));
    }
    Mesh finish(const char* name) {
        Mesh m;
        m.name = name;
        std::vector<glm::vec4> white(pos.size(), glm::vec4(1));
        if (pos.size() > 65536) m.set_index_format(IndexFormat::UInt32);
        m.set_vertices(std::move(pos));
        m.set_normals(std::move(nrm));
        m.set_uv(std::move(uv));
        m.set_colors(std::move(white));
        m.set_triangles(std::move(idx));
        m.recalculate_bounds();
        return m;
    }
};

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole

// A point of a sphere of `radius` at longitude u and latitude v (0 south pole, 1 north pole).
void sphere_point(float u, float v, float radius, glm::vec3& p, glm::vec3& n) {
    float lon = glm::two_pi<float>() * u;
    float lat = glm::pi<float>() * (v - 0.5f);
    n = glm::vec3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
    p = n * radius;
}

}  // namespace

Mesh make_box() {
    Builder b;
    const glm::vec3 X(0.5f, 0, 0), Y(0, 0.5f, 0), Z(0, 0, 0.5f);
    b.face(-Z, {0, 0, -1}, X, Y);   // front (towards -z)
    b.face(Z, {0, 0, 1}, -X, Y);    // back
    b.face(X, {1, 0, 0}, Z, Y);     // right
    b.face(-X, {-1, 0, 0}, -Z, Y);  // left
    b.face(Y, {0, 1, 0}, X, Z);     // top
    b.face(-Y, {0, -1, 0}, X, -Z);  // bottom
    return b.finish("Box");
}

Mesh make_sphere() {
    Builder b;
    b.grid(kSegments, kRings,
           [](float u, float v, glm::vec3& p, glm::vec3& n) { sphere_point(u, v, 0.5f, p, n); });
    return b.finish("Sphere");
}

Mesh make_capsule() {
    Builder b;
    const float r = 0.5f, half = 0.5f;  // 2 m tall: 1 m of side between two half spheres
    b.grid(kSegments, kRings / 2, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        sphere_point(u, 0.5f + v * 0.5f, r, p, n);
        p.y += half;
    });
    b.grid(kSegments, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float a = glm::two_pi<float>() * u;
        n = glm::vec3(std::sin(a), 0, std::cos(a));
        p = n * r + glm::vec3(0, -half + 2 * half * v, 0);
    });
    b.grid(kSegments, kRings / 2, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        sphere_point(u, v * 0.5f, r, p, n);
        p.y -= half;
    });
    return b.finish("Capsule");
}

Mesh make_cylinder() {
    Builder b;
    const float r = 0.5f, half = 1.0f;
    b.grid(kSegments, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float a = glm::two_pi<float>() * u;
        n = glm::vec3(std::sin(a), 0, std::cos(a));
        p = n * r + glm::vec3(0, -half + 2 * half * v, 0);
    });
    b.disc({0, half, 0}, {0, 1, 0}, r, kSegments);
    b.disc({0, -half, 0}, {0, -1, 0}, r, kSegments);
    return b.finish("Cylinder");
}

Mesh make_plane() {
    Builder b;
    b.face({0, 0, 0}, {0, 1, 0}, {5, 0, 0}, {0, 0, 5}, 10);
    return b.finish("Plane");
}

Mesh make_quad() {
    Builder b;
    b.face({0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return b.finish("Quad");
}

Mesh make_primitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return make_box();
        case PrimitiveType::Sphere:
            return make_sphere();
        case PrimitiveType::Capsule:
            return make_capsule();
        case PrimitiveType::Cylinder:
            return make_cylinder();
        case PrimitiveType::Plane:
            return make_plane();
        case PrimitiveType::Quad:
            return make_quad();
    }
    return make_box();
}

}  // namespace pf::render
