/*
 * Splits a rectangle into cells and turns one cell into a prism's corner points or triangles. The
 * grid path returns its bricks directly; the Voronoi path uses them only to place one seed each,
 * then carves the whole rectangle down for each seed with half-plane clips. Both fill area and
 * centroid through finish(). The counter-clockwise corner order gives the area its sign and the
 * side faces their outward normals, so edits must keep it.
 */
#include "platform/fx/fracture_cells.h"

#include <algorithm>
#include <cmath>

namespace pf::fx {

namespace {

// A small deterministic generator so the same pane always breaks the same way.
struct Lcg {
    std::uint32_t state;
    float next01() {
        // Unsigned overflow wraps at 32 bits and serves as the modulus. Dropping the low eight
        // bits below leaves 24, which a float holds exactly, so the result stays in [0, 1) and
        // never rounds up to 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

// Keeps the part of a convex polygon where dot(p - origin, normal) <= 0.
std::vector<glm::vec2> clip(const std::vector<glm::vec2>& poly, glm::vec2 origin,
                            glm::vec2 normal) {
    std::vector<glm::vec2> out;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % n];
        const float da = glm::dot(a - origin, normal), db = glm::dot(b - origin, normal);
        // A corner on the line is kept here, and the crossing test needs strictly opposite signs,
        // so it is not added twice. The normal's length cancels out: distances -1 and 3 give -1 /
        // -4, a cut a quarter of the way from a to b.
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

void finish(FractureCell& c) {
    double a = 0, cx = 0, cy = 0;
    const std::size_t n = c.polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 p = c.polygon[i], q = c.polygon[(i + 1) % n];
        const double cross = double(p.x) * q.y - double(q.x) * p.y;
        a += cross;
        cx += (p.x + q.x) * cross;
        cy += (p.y + q.y) * cross;
    }
    a *= 0.5;
    c.area = float(a);
    // A polygon with almost no area keeps the default zero centroid instead of dividing by nearly
    // nothing.
    if (std::abs(a) > 1e-12) c.centroid = glm::vec2(float(cx / (6 * a)), float(cy / (6 * a)));
}

// Brick rows: `rows` chosen from the aspect ratio, the count spread over them.
std::vector<FractureCell> grid_cells(glm::vec2 size, int count) {
    // Aims at roughly square bricks: 8 cells on a 2 by 1 pane give sqrt(8 * 1 / 2) = 2 rows. The
    // upper clamp leaves at least one brick for each row.
    const int rows = std::clamp(
        int(std::lround(std::sqrt(double(count) * size.y / std::max(size.x, 1e-6f)))), 1, count);
    std::vector<FractureCell> out;
    const float h = size.y / float(rows);
    for (int r = 0; r < rows; ++r) {
        // The first rows take the remainder, so the total is exact: 7 cells in 3 rows become 3, 2
        // and 2.
        const int cols = count / rows + (r < count % rows ? 1 : 0);
        const float w = size.x / float(cols);
        const float y0 = -size.y * 0.5f + float(r) * h;
        for (int c = 0; c < cols; ++c) {
            const float x0 = -size.x * 0.5f + float(c) * w;
            FractureCell cell;
            // Corners 0 and 2 must stay opposite: the seed placement below and the pane's box
            // colliders read the brick's extent from them.
            cell.polygon = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
            finish(cell);
            out.push_back(std::move(cell));
        }
    }
    return out;
}

}  // namespace

std::vector<FractureCell> make_fracture_cells(glm::vec2 size, int count, FractureLayout layout,
                                              std::uint32_t seed) {
    count = std::clamp(count, 1, 256);
    size = glm::max(size, glm::vec2(1e-4f));
    std::vector<FractureCell> bricks = grid_cells(size, count);
    if (layout == FractureLayout::Grid || count == 1) return bricks;

    // Voronoi cells of seeds jittered inside the bricks, so no cell is tiny or missing.
    Lcg rng{seed * 2654435761u + 12345u};
    std::vector<glm::vec2> seeds;
    for (const FractureCell& b : bricks) {
        const glm::vec2 lo = b.polygon[0], hi = b.polygon[2];
        const glm::vec2 span = hi - lo;
        // Each seed stays within the middle 70 percent of its brick, so two seeds cannot coincide
        // and leave a bisector without direction.
        seeds.push_back(lo +
                        span * glm::vec2(0.15f + 0.7f * rng.next01(), 0.15f + 0.7f * rng.next01()));
    }
    const glm::vec2 half = size * 0.5f;
    std::vector<FractureCell> out;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        FractureCell cell;
        cell.polygon = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        // Each clip keeps the side of the bisector nearer to seed i; what survives them all is its
        // cell. Fewer than three corners ends the work early.
        for (std::size_t j = 0; j < seeds.size() && cell.polygon.size() >= 3; ++j)
            if (j != i)
                cell.polygon =
                    clip(cell.polygon, (seeds[i] + seeds[j]) * 0.5f, seeds[j] - seeds[i]);
        finish(cell);
        out.push_back(std::move(cell));
    }
    return out;
}

std::vector<glm::vec3> prism_corners(const std::vector<glm::vec2>& polygon, glm::vec2 origin,
                                     float thickness) {
    std::vector<glm::vec3> out;
    const float hz = thickness * 0.5f;
    for (glm::vec2 p : polygon) out.emplace_back(p - origin, -hz);
    for (glm::vec2 p : polygon) out.emplace_back(p - origin, hz);
    return out;
}

render::Mesh make_prism_mesh(const std::vector<glm::vec2>& polygon, glm::vec2 origin,
                             float thickness) {
    std::vector<glm::vec3> v, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;
    const float hz = thickness * 0.5f;
    // Adds a flat convex face; flips it so the winding is clockwise seen from outside, which
    // in this left-handed frame means the numeric cross product points outwards.
    auto face = [&](std::vector<glm::vec3> pts, glm::vec3 outward) {
        if (pts.size() < 3) return;
        const glm::vec3 c = glm::cross(pts[1] - pts[0], pts[2] - pts[0]);
        if (glm::dot(c, outward) < 0) std::reverse(pts.begin(), pts.end());
        const auto base = std::uint32_t(v.size());
        for (const glm::vec3& p : pts) {
            // Faces share no vertices, so each keeps its own flat normal; a four-sided cell gives
            // 24 vertices.
            v.push_back(p);
            nrm.push_back(outward);
            uv.emplace_back(p.x + p.z, p.y);
        }
        // A fan from the first corner is enough because the face is convex: five corners give
        // (0,1,2), (0,2,3) and (0,3,4).
        for (std::uint32_t i = 1; i + 1 < pts.size(); ++i)
            idx.insert(idx.end(), {base, base + i, base + i + 1});
    };
    std::vector<glm::vec3> front, back;
    for (glm::vec2 p : polygon) {
        front.emplace_back(p - origin, -hz);
        back.emplace_back(p - origin, hz);
    }
    face(front, {0, 0, -1});
    face(back, {0, 0, 1});
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = polygon[i] - origin, b = polygon[(i + 1) % n] - origin;
        const glm::vec2 e = b - a;
        // An edge shorter than about 1e-7 has no usable direction to normalize.
        if (glm::dot(e, e) < 1e-14f) continue;
        const glm::vec3 out = glm::normalize(glm::vec3(e.y, -e.x, 0));  // counter-clockwise polygon
        face({{a, -hz}, {b, -hz}, {b, hz}, {a, hz}}, out);
    }
    render::Mesh m;
    m.name = "fracture piece";
    // The count must be read before v is moved from below.
    if (v.size() > 65535) m.set_index_format(render::IndexFormat::UInt32);
    m.set_vertices(std::move(v));
    m.set_normals(std::move(nrm));
    m.set_uv(std::move(uv));
    m.set_triangles(std::move(idx));
    m.recalculate_bounds();
    return m;
}

}  // namespace pf::fx
