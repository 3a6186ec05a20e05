/*
 * Turns a triangle list into Detour tile bytes by running the Recast pipeline once per grid tile.
 * bake() checks settings and geometry, works out which tiles to build and sorts the triangles into
 * them; build_tile() then takes one tile from voxels through regions and contours to polygons and
 * bytes. make_config() has to succeed before anything else, since the tile range, the border and
 * the voxel sizes are read from the configuration it fills. Errors travel back as strings, an
 * empty one meaning success, and the first failure ends the bake without data.
 */
#include "platform/navigation/nav_bake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/common.hpp>

#include "platform/navigation/nav_limits.h"

namespace pf::nav {

namespace detail {
// The one place allowed to fill NavData.
struct NavDataFactory {
    // The content is filled while still mutable, then moved into NavData's pointer to const, so
    // copies can share it unchanged. NavData befriends this struct, which spares it a public
    // setter.
    static NavData make(const NavBuildSettings& settings, glm::vec3 bmin, glm::vec3 bmax,
                        std::vector<NavTileData> tiles) {
        auto content = std::make_shared<NavData::Content>();
        content->settings = settings;
        content->bounds_min = bmin;
        content->bounds_max = bmax;
        content->tiles = std::move(tiles);
        NavData data;
        data.content_ = std::move(content);
        return data;
    }
};
}  // namespace detail

int NavData::polygon_count() const {
    int n = 0;
    if (content_)
        for (const NavTileData& t : content_->tiles) n += t.polygon_count;
    return n;
}

// A reference needs an object that outlives the call, hence the static. An empty NavData therefore
// reports the default tile size of 12.8 m here, while its tile_size() gives 0.
const NavBuildSettings& NavData::settings() const {
    static const NavBuildSettings kDefaults;
    return content_ ? content_->settings : kDefaults;
}

const std::vector<NavTileData>& NavData::tiles() const {
    static const std::vector<NavTileData> kNone;
    return content_ ? content_->tiles : kNone;
}

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are passed to Recast as floats");

// Keeps Recast's first error so that a failed step can say why.
class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(true) {}
    std::string first_error;

protected:
    // Later errors are dropped because they may be mere consequences of the first. build_tile()
    // makes a new context per tile, so the text belongs to the tile that failed.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && first_error.empty() && msg && len > 0)
            first_error.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast objects must go back through their own free functions. Wrapping these as deleters lets
// build_tile() return early at any step without leaking.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// All arguments arrive as double, so even counts need %g in the format string; %d would be
// undefined behaviour. Unused arguments are ignored, and text beyond 255 characters is cut off.
std::string format(const char* fmt, double a = 0, double b = 0, double c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

bool finite(float v) {
    return std::isfinite(v);
}

// Checks the settings and fills the Recast configuration shared by all tiles.
std::string make_config(const NavBuildSettings& s, rcConfig& cfg) {
    struct Field {
        const char* name;
        float value;
        float min;
    };
    const Field fields[] = {
        {"cell_size", s.cell_size, 1e-3f},
        {"cell_height", s.cell_height, 1e-3f},
        {"agent_radius", s.agent_radius, 0.0f},
        {"agent_height", s.agent_height, 1e-3f},
        {"agent_max_climb", s.agent_max_climb, 0.0f},
        {"agent_max_slope", s.agent_max_slope, 0.0f},
        {"tile_size", s.tile_size, 1e-3f},
        {"min_region_area", s.min_region_area, 0.0f},
        {"merge_region_area", s.merge_region_area, 0.0f},
        {"max_edge_length", s.max_edge_length, 0.0f},
        {"max_edge_error", s.max_edge_error, 0.0f},
        {"detail_sample_distance", s.detail_sample_distance, 0.0f},
        {"detail_sample_max_error", s.detail_sample_max_error, 0.0f},
    };
    // The finite test is needed beside the range test: NaN compares false with both limits and
    // would slip through.
    for (const Field& f : fields) {
        if (!finite(f.value) || f.value < f.min || f.value > 1e5f)
            return std::string("navigation bake setting ") + f.name + " is " +
                   format("%g", f.value) + format(", expected a number from %g to 100000", f.min);
    }
    if (s.agent_max_slope >= 90.0f)
        return format("navigation bake setting agent_max_slope is %g, expected below 90 degrees",
                      s.agent_max_slope);

    // Tiles must hold whole cells or neighbours would not share a grid. 12.8 m / 0.2 m gives 64
    // cells, while 12.9 m misses by half a cell and is refused. The tolerance of a thousandth of a
    // cell absorbs float rounding.
    const float cells = std::round(s.tile_size / s.cell_size);
    if (std::fabs(cells * s.cell_size - s.tile_size) > 1e-3f * s.cell_size)
        return format("navigation tile size %g m is not a whole number of %g m cells", s.tile_size,
                      s.cell_size);
    if (cells < kMinTileCells || cells > kMaxTileCells)
        return format("navigation tile size is %g cells, expected %g to %g cells", cells,
                      kMinTileCells, kMaxTileCells);

    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Rounding goes against the agent each time: height and radius up, climb down. With 0.2 m and
    // 0.1 m cells, a radius of 0.5 m becomes 3 cells and a climb of 0.35 m becomes 3, so no step
    // above the limit is allowed through rounding.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    if (cfg.walkableHeight < 3)
        return format("navigation agent height %g m is under three cell heights of %g m",
                      s.agent_height, s.cell_height);
    if (cfg.walkableHeight > 255 || cfg.walkableClimb > 255 || cfg.walkableRadius > 255)
        return "navigation agent size is too large for the cell size (over 255 cells)";
    cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / s.cell_size);
    cfg.maxSimplificationError = s.max_edge_error;
    const float cell_area = s.cell_size * s.cell_size;
    // Capped before the cast because the quotient can exceed an int: 100000 m² with 0.001 m cells
    // would be 1e11 cells.
    cfg.minRegionArea = static_cast<int>(std::min(s.min_region_area / cell_area, 1e8f));
    cfg.mergeRegionArea = static_cast<int>(std::min(s.merge_region_area / cell_area, 1e8f));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = static_cast<int>(cells);
    // The margin lets erosion and region building see the geometry around a tile, so edges match
    // those of its neighbours. With the defaults it is 3 + 3 = 6 cells, and the grid is 64 + 2 * 6
    // = 76 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Spacing under 0.9 cells counts as off. Otherwise cells become metres: 6 cells of 0.2 m give
    // 1.2 m.
    cfg.detailSampleDist =
        s.detail_sample_distance < 0.9f ? 0.0f : s.cell_size * s.detail_sample_distance;
    cfg.detailSampleMaxError = s.cell_height * s.detail_sample_max_error;
    return {};
}

// Borrowed pointers that must outlive the build_tile() call. The vertices are those of the whole
// mesh, so a tile's triangle indices need no renumbering.
struct TileInput {
    const float* verts;
    int vertex_count;
    const std::vector<int>* tris;  // indices into verts, three per triangle
};

// Builds one tile; an empty result with no error means the tile holds no walkable area.
std::string build_tile(const NavBuildSettings& s, const rcConfig& base, const TileInput& in, int tx,
                       int tz, float ymin, float ymax, NavTileData& out) {
    BakeContext ctx;
    rcConfig cfg = base;
    const float tile_world = cfg.tileSize * cfg.cs;
    const float border = cfg.borderSize * cfg.cs;
    // The box is the tile plus its border: with the defaults, tile 0 spans -1.2 m to 14.0 m. The
    // vertical range is the same for all tiles of a bake, so their heights are quantised from one
    // base.
    cfg.bmin[0] = tx * tile_world - border;
    cfg.bmin[1] = ymin;
    cfg.bmin[2] = tz * tile_world - border;
    cfg.bmax[0] = (tx + 1) * tile_world + border;
    cfg.bmax[1] = ymax;
    cfg.bmax[2] = (tz + 1) * tile_world + border;

    auto fail = [&](const char* step) {
        std::string msg = format("navigation bake failed in tile (%g, %g) at ", tx, tz) + step;
        if (!ctx.first_error.empty()) msg += ": " + ctx.first_error;
        return msg;
    };

    const int ntris = static_cast<int>(in.tris->size() / 3);
    // Zero is Recast's unwalkable area, and marking raises only triangles within the slope limit.
    // The rest stay zero but are still rasterised, so walls and ceilings block the space they
    // fill.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts, in.vertex_count,
                            in.tris->data(), ntris, areas.data());

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("the height field");
    if (!rcRasterizeTriangles(&ctx, in.verts, in.vertex_count, in.tris->data(), areas.data(), ntris,
                              *solid, cfg.walkableClimb))
        return fail("rasterising");
    // The order matters. This filter makes low obstacles such as kerbs walkable when they can be
    // stepped onto; the next two take away ledges and spots without headroom, and must have the
    // last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("the compact height field");
    solid.reset();
    // Returning without an error leaves out.bytes empty, which is how bake() recognises a tile
    // with nothing to walk on. The same holds for the early returns below.
    if (chf->spanCount == 0) return {};
    // Erosion has to precede the distance field and regions, which are built from whatever
    // walkable area remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
    // Passing the border size keeps border cells out of the regions, so the contours and polygons
    // cover just the tile itself.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");

    std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    if (cset->nconts == 0) return {};

    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("polygons");
    if (pmesh->npolys == 0) return {};
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("height detail");
    // The height detail above was the last step to read the compact field, so neither object can
    // be released sooner than this.
    chf.reset();
    cset.reset();

    // Detour's vertex indices are 16 bits wide with 0xffff reserved, and a polygon id has 12 bits
    // for the polygon within its tile.
    if (pmesh->nverts >= 0xffff || pmesh->npolys > kMaxPolysPerTile)
        return format("navigation tile (%g, %g) holds %g polygons; use a smaller tile size", tx, tz,
                      pmesh->npolys);
    for (int i = 0; i < pmesh->npolys; ++i) {
        // One walkable area type; flag 1 lets the default query filter pass it.
        pmesh->areas[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 0 : pmesh->areas[i];
        pmesh->flags[i] = 1;
    }

    dtNavMeshCreateParams p;
    // Zeroing also sets the off-mesh connection count to 0, so those pointers are not read.
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // These bounds come from the polygon mesh, not from cfg, whose box still includes the border.
    // The vertex cells count from this corner.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    // Detour wants the agent's size in metres here, whereas cfg holds it in cells.
    p.walkableHeight = s.agent_height;
    p.walkableRadius = s.agent_radius;
    p.walkableClimb = s.agent_max_climb;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    // The buffer comes from Detour's allocator, so dtFree must release it on both paths; dtFree
    // accepts null.
    if (!dtCreateNavMeshData(&p, &data, &size) || !data || size <= 0) {
        dtFree(data);
        return fail("tile data");
    }
    out.x = tx;
    out.z = tz;
    out.polygon_count = pmesh->npolys;
    // Starting inverted lets the first vertex set both corners.
    out.bounds_min = glm::vec3(std::numeric_limits<float>::max());
    out.bounds_max = glm::vec3(-std::numeric_limits<float>::max());
    for (int i = 0; i < pmesh->nverts; ++i) {
        const unsigned short* v = &pmesh->verts[i * 3];
        // Mesh vertices are cell counts from bmin: (5, 10, 20) with 0.2 m and 0.1 m cells lies
        // (1.0, 1.0, 4.0) m from that corner.
        const glm::vec3 w(pmesh->bmin[0] + v[0] * cfg.cs, pmesh->bmin[1] + v[1] * cfg.ch,
                          pmesh->bmin[2] + v[2] * cfg.cs);
        out.bounds_min = glm::min(out.bounds_min, w);
        out.bounds_max = glm::max(out.bounds_max, w);
    }
    out.bytes.assign(data, data + size);
    dtFree(data);
    return {};
}

}  // namespace

BakeResult bake(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                const NavBuildSettings& settings, const std::optional<NavBounds>& region) {
    BakeResult result;
    rcConfig cfg;
    if (std::string err = make_config(settings, cfg); !err.empty()) {
        result.error = std::move(err);
        return result;
    }
    if (vertices.empty() || indices.empty()) {
        result.error = "navigation bake got an empty mesh (no vertices or no triangles)";
        return result;
    }
    if (indices.size() % 3 != 0) {
        result.error = format("navigation bake got %g indices, expected three per triangle",
                              static_cast<double>(indices.size()));
        return result;
    }
    // Recast takes int counts and reads three numbers per vertex or triangle; a third of the int
    // range keeps those offsets representable.
    if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3) ||
        indices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) {
        result.error = "navigation bake got more geometry than it can index";
        return result;
    }
    glm::vec3 gmin(std::numeric_limits<float>::max());
    glm::vec3 gmax(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& v = vertices[i];
        for (int a = 0; a < 3; ++a) {
            // The coordinate limit also keeps the casts to tile numbers below in range: the
            // smallest tile is 16 cells of 0.001 m, so 1000000 m is about 62.5 million tiles.
            if (!finite(v[a]) || std::fabs(v[a]) > kMaxCoordinate) {
                result.error = format(
                    "navigation bake vertex %g is (%g, ...), expected finite "
                    "coordinates within 1000000 m",
                    static_cast<double>(i), v[a]);
                return result;
            }
        }
        gmin = glm::min(gmin, v);
        gmax = glm::max(gmax, v);
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Must run before the sorting below and Recast, which both use the indices to read
        // vertices unchecked.
        if (indices[i] >= vertices.size()) {
            result.error = format(
                "navigation bake index %g is %g, expected below the vertex "
                "count %g",
                static_cast<double>(i), static_cast<double>(indices[i]),
                static_cast<double>(vertices.size()));
            return result;
        }
    }

    // Vertical range, with room for the agent above the highest surface.
    const float ymin = gmin.y - settings.cell_height;
    const float ymax = gmax.y + settings.agent_height + settings.cell_height;
    // Recast stores span heights in 13 bits, at most 8191 cells. With 0.1 m cells and a 2 m agent,
    // that leaves roughly 816.9 m for the geometry once the margins are taken off.
    if ((ymax - ymin) / settings.cell_height > RC_SPAN_MAX_HEIGHT) {
        result.error = format("navigation bake geometry is %g m tall, more than %g cell heights",
                              gmax.y - gmin.y, RC_SPAN_MAX_HEIGHT);
        return result;
    }

    const float tile_world = cfg.tileSize * cfg.cs;
    const float border = cfg.borderSize * cfg.cs;
    // Floor rather than a plain cast, which would round towards zero and put x = -0.1 m in tile 0
    // instead of tile -1.
    int tx0 = static_cast<int>(std::floor(gmin.x / tile_world));
    int tz0 = static_cast<int>(std::floor(gmin.z / tile_world));
    int tx1 = static_cast<int>(std::floor(gmax.x / tile_world));
    int tz1 = static_cast<int>(std::floor(gmax.z / tile_world));
    if (region) {
        const NavBounds& r = *region;
        if (!finite(r.min.x) || !finite(r.min.z) || !finite(r.max.x) || !finite(r.max.z) ||
            r.min.x > r.max.x || r.min.z > r.max.z) {
            result.error = "navigation bake region is not a finite box with min <= max";
            return result;
        }
        // Clamping first keeps a finite but huge region from overflowing the cast to int.
        auto lo = [&](float v) {
            return static_cast<int>(
                std::floor(std::clamp(v, -kMaxCoordinate, kMaxCoordinate) / tile_world));
        };
        // A region ending exactly on a tile border does not take the next tile.
        auto hi = [&](float v) {
            // With 12.8 m tiles, an end at 25.6 m gives ceil(2) - 1 = 1, so tile 2 is left out.
            return static_cast<int>(
                       std::ceil(std::clamp(v, -kMaxCoordinate, kMaxCoordinate) / tile_world)) -
                   1;
        };
        tx0 = std::max(tx0, lo(r.min.x));
        tz0 = std::max(tz0, lo(r.min.z));
        // The inner max keeps a region of zero width from vanishing: at x = 12.8 m lo gives 1 but
        // hi gives 0, and tile 1 is still built.
        tx1 = std::min(tx1, std::max(lo(r.min.x), hi(r.max.x)));
        tz1 = std::min(tz1, std::max(lo(r.min.z), hi(r.max.z)));
        if (tx0 > tx1 || tz0 > tz1) {
            result.error = "navigation bake region does not overlap the geometry";
            return result;
        }
    }
    // Computed in double because the product of two tile spans can exceed an int.
    const double tile_count = double(tx1 - tx0 + 1) * double(tz1 - tz0 + 1);
    if (tile_count > kMaxTilesPerBake) {
        result.error = format(
            "navigation bake covers %g tiles, more than %g; bake smaller "
            "pieces or use larger tiles",
            tile_count, kMaxTilesPerBake);
        return result;
    }

    // Sort triangles into the tiles whose bordered area they touch.
    std::map<std::pair<int, int>, std::vector<int>> buckets;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3& a = vertices[indices[t]];
        const glm::vec3& b = vertices[indices[t + 1]];
        const glm::vec3& c = vertices[indices[t + 2]];
        // Widening by the border hands a triangle to neighbours that need it for their edges. With
        // a 1.2 m border, one ending at x = 12.0 m reaches 13.2 m and also enters column 1.
        // Clamping to the tile range then drops triangles outside the region.
        const glm::vec3 lo = glm::min(a, glm::min(b, c)) - border;
        const glm::vec3 hi = glm::max(a, glm::max(b, c)) + border;
        const int x0 = std::max(tx0, static_cast<int>(std::floor(lo.x / tile_world)));
        const int x1 = std::min(tx1, static_cast<int>(std::floor(hi.x / tile_world)));
        const int z0 = std::max(tz0, static_cast<int>(std::floor(lo.z / tile_world)));
        const int z1 = std::min(tz1, static_cast<int>(std::floor(hi.z / tile_world)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                // The bucket appears with its first triangle, so tiles without geometry are not
                // built. The map orders tiles by x, then z, whatever the triangle order.
                std::vector<int>& tris = buckets[{x, z}];
                tris.push_back(static_cast<int>(indices[t]));
                tris.push_back(static_cast<int>(indices[t + 1]));
                tris.push_back(static_cast<int>(indices[t + 2]));
            }
    }

    std::vector<NavTileData> tiles;
    glm::vec3 wmin(std::numeric_limits<float>::max());
    glm::vec3 wmax(-std::numeric_limits<float>::max());
    // Reads the vertices as one float array, which relies on the size assertion above and on the
    // list not being empty.
    const float* verts = &vertices[0].x;
    for (const auto& [key, tris] : buckets) {
        NavTileData tile;
        TileInput in{verts, static_cast<int>(vertices.size()), &tris};
        if (std::string err =
                build_tile(settings, cfg, in, key.first, key.second, ymin, ymax, tile);
            !err.empty()) {
            result.error = std::move(err);
            return result;
        }
        // Skipped before merging bounds: an empty tile keeps zero bounds, which would stretch the
        // total to the origin.
        if (tile.bytes.empty()) continue;
        wmin = glm::min(wmin, tile.bounds_min);
        wmax = glm::max(wmax, tile.bounds_max);
        tiles.push_back(std::move(tile));
    }
    if (tiles.empty()) {
        result.error =
            "navigation bake found no walkable surface: floors must face up (wound clockwise "
            "seen from above), be no steeper than the slope limit and leave room for the agent";
        return result;
    }
    // The requested tile size may be off by the rounding tolerance, so the size actually used for
    // the grid is stored instead.
    NavBuildSettings stored = settings;
    stored.tile_size = tile_world;
    result.data = detail::NavDataFactory::make(stored, wmin, wmax, std::move(tiles));
    return result;
}

}  // namespace pf::nav
