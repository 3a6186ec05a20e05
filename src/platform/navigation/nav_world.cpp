/*
 * Keeps a Detour tile mesh, moves a crowd of agents over it and answers path, ray and
 * nearest-point queries. Baked tiles enter through add_data(), which also gives waiting agents a
 * chance to attach, and leave through remove_data(), after which agents are checked against what
 * remains. Each agent has a record in a map and, while it stands on mesh, a slot in the crowd
 * whose position and velocity are the current ones. update() cuts a frame into short steps, and
 * each step brakes, runs the crowd and then reads the results back into the records.
 */
#include "platform/navigation/nav_world.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/log/log.h"
#include "platform/navigation/nav_limits.h"

namespace pf::nav {

// Sums the segments between neighbouring corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7. Fewer
// than two corners give 0.
float NavPath::length() const {
    float sum = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Size of the polygon buffers on the stack. A route that needs more polygons is cut there, and
// find_path() then reports it as Partial.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxStraightPoints = 256;
constexpr int kQueryNodes = 2048;
constexpr float kMaxStep = 0.05f;         // longest crowd step (s); longer frames are split
constexpr float kMaxFrame = 0.5f;         // frames longer than this are clamped (s)
constexpr float kArrivalEpsilon = 0.01f;  // the crowd stops steering this close to the goal (m)
// An agent whose mesh went away re-attaches only to mesh right where it stands.
constexpr float kLostAgentReach = 0.1f;

// Detour objects come from its own allocation functions and have to go back through the matching
// free functions, not through delete.
struct FreeMesh {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct FreeQuery {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct FreeCrowd {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// Relies on x, y and z lying next to each other as three floats. The pointer is good only as long
// as the vector lives.
const float* ptr(const glm::vec3& v) {
    return &v.x;
}
glm::vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

bool finite3(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The finite test comes first because clamping would let NaN through. Infinity also takes the
// fallback, not the upper bound: an infinite speed becomes the default speed.
float sane(float value, float fallback, float lo, float hi) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

AgentParams sanitize(const AgentParams& p, float max_radius) {
    const AgentParams d;
    AgentParams s;
    s.radius = sane(p.radius, d.radius, 0.0f, max_radius);
    s.height = sane(p.height, d.height, 0.01f, 1e3f);
    s.speed = sane(p.speed, d.speed, 0.0f, 1e4f);
    s.acceleration = sane(p.acceleration, d.acceleration, 0.0f, 1e5f);
    s.angular_speed = sane(p.angular_speed, d.angular_speed, 0.0f, 1e6f);
    s.stopping_distance = sane(p.stopping_distance, d.stopping_distance, 0.0f, 1e6f);
    return s;
}

// Brings an angle into (-180, 180]: 270 becomes -90, and -180 becomes 180. fmod keeps the sign of
// its input, hence a correction on both sides.
float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// A status holds detail bits beside the failure bit, so they are tested one by one and the first
// match names the cause.
std::string status_text(dtStatus s) {
    if (s & DT_OUT_OF_MEMORY) return "out of tile slots or memory";
    if (s & DT_ALREADY_OCCUPIED) return "tile place already occupied";
    if (s & DT_WRONG_MAGIC) return "not navigation tile data";
    if (s & DT_WRONG_VERSION) return "tile data of another version";
    if (s & DT_INVALID_PARAM) return "invalid tile data";
    return "unknown failure";
}

}  // namespace

struct NavWorld::Impl {
    // The tiles of one add_data() call, remembered so that remove_data() takes out exactly those.
    struct Instance {
        std::vector<dtTileRef> tiles;
    };
    // While crowd is not negative, the crowd's own position and velocity are the current ones and
    // the copies here are refreshed by sync(). Off the mesh these copies are all there is.
    struct Agent {
        AgentParams params;
        bool enabled = true;
        int crowd = -1;     // index in the crowd, -1 while disabled or off the mesh
        bool lost = false;  // its mesh was removed under it
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float yaw = 0.0f;
        bool has_destination = false;
        // The point as it was asked for, not the snapped one, so that revalidate_agents() can snap
        // it afresh on a changed mesh.
        glm::vec3 destination{0.0f};
        bool arrived = false;  // stopped within its stopping distance; path_end is the goal
        glm::vec3 path_end{0.0f};
        // Noted on arrival, because resetting the crowd's target clears the reference that
        // path_status() would compare with.
        bool arrived_partial = false;
        // Negative means nothing special was applied, and crowd_params() then uses the agent's own
        // speed.
        float applied_speed = -1.0f;  // max speed last given to the crowd (with braking)
    };

    NavWorldSettings settings;
    bool ready = false;
    std::unique_ptr<dtNavMesh, FreeMesh> mesh;
    std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
    std::unique_ptr<dtCrowd, FreeCrowd> crowd;
    dtQueryFilter filter;
    std::map<std::uint32_t, Instance> instances;
    std::map<std::uint32_t, Agent> agents;
    // One counter serves both maps, starting at 1.
    std::uint32_t next_id = 1;
    bool warned_full = false;

    // Each failure logs and returns with ready still false. The object remains usable: agents can
    // be added, but they stay off the mesh, and queries give their empty results.
    explicit Impl(const NavWorldSettings& s) : settings(s) {
        // NaN passes both range comparisons, so finiteness is tested separately.
        if (!std::isfinite(s.tile_size) || s.tile_size < 0.1f || s.tile_size > 1e4f ||
            s.max_agents < 1 || s.max_agents > 4096 || !std::isfinite(s.max_agent_radius) ||
            s.max_agent_radius <= 0.0f || !finite3(s.query_extents) ||
            glm::min(s.query_extents.x, glm::min(s.query_extents.y, s.query_extents.z)) <= 0.0f) {
            pf::log_error(
                "navigation world settings are unusable (tile size, agent count, agent "
                "radius or query extents); navigation is off");
            return;
        }
        mesh.reset(dtAllocNavMesh());
        query.reset(dtAllocNavMeshQuery());
        crowd.reset(dtAllocCrowd());
        if (!mesh || !query || !crowd) {
            pf::log_error("navigation world could not allocate its mesh");
            return;
        }
        dtNavMeshParams p;
        // Zeroing also puts the origin of the tile grid at the world origin.
        std::memset(&p, 0, sizeof p);
        p.tileWidth = s.tile_size;
        p.tileHeight = s.tile_size;
        p.maxTiles = kMaxTiles;
        p.maxPolys = kMaxPolysPerTile;
        // The order counts: the query and the crowd are given the mesh, so it is initialised
        // first, and the first failure skips the rest.
        if (dtStatusFailed(mesh->init(&p)) ||
            dtStatusFailed(query->init(mesh.get(), kQueryNodes)) ||
            !crowd->init(s.max_agents, s.max_agent_radius, mesh.get())) {
            pf::log_error("navigation world could not initialise its mesh, query or crowd");
            return;
        }
        ready = true;
    }

    ~Impl() {
        // The crowd refers to the mesh: free it first.
        crowd.reset();
        query.reset();
        mesh.reset();
    }

    // Null for an unknown or removed id. Map elements do not move, so the pointer holds until that
    // agent is erased.
    Agent* find(AgentHandle h) {
        auto it = agents.find(h.id);
        return it == agents.end() ? nullptr : &it->second;
    }
    const Agent* find(AgentHandle h) const {
        auto it = agents.find(h.id);
        return it == agents.end() ? nullptr : &it->second;
    }

    // Null when the agent has no crowd slot. The cast is there because Detour's getter is not
    // const; the result is only read.
    const dtCrowdAgent* crowd_agent(const Agent& a) const {
        return a.crowd >= 0 ? const_cast<dtCrowd&>(*crowd).getAgent(a.crowd) : nullptr;
    }

    // Searches a box of the given half extents around the point. Detour reports success with a
    // zero reference when the box holds no polygon, so the reference decides, and out is written
    // only when something was found.
    dtPolyRef nearest(const glm::vec3& p, const glm::vec3& half, glm::vec3* out) const {
        if (!ready || !finite3(p)) return 0;
        dtPolyRef ref = 0;
        float n[3] = {p.x, p.y, p.z};
        if (dtStatusFailed(query->findNearestPoly(ptr(p), ptr(half), &filter, &ref, n))) return 0;
        if (ref && out) *out = vec(n);
        return ref;
    }

    dtCrowdAgentParams crowd_params(const Agent& a) const {
        dtCrowdAgentParams cp;
        std::memset(&cp, 0, sizeof cp);
        // The floor of 0.05 keeps the ranges below from vanishing for an agent of zero radius.
        // Radius 0.5 gives 6 m for neighbours and 15 m for path optimisation; radius 0 gives 0.6 m
        // and 1.5 m.
        const float r = std::max(a.params.radius, 0.05f);
        cp.radius = a.params.radius;
        cp.height = a.params.height;
        cp.maxAcceleration = a.params.acceleration;
        cp.maxSpeed = a.applied_speed >= 0.0f ? a.applied_speed : a.params.speed;
        cp.collisionQueryRange = r * 12.0f;
        cp.pathOptimizationRange = r * 30.0f;
        cp.separationWeight = 2.0f;
        cp.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                         DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        cp.obstacleAvoidanceType = 0;
        cp.queryFilterType = 0;
        return cp;
    }

    // Clears only the record kept here. The crowd's own target needs stop() or removal from the
    // crowd.
    void clear_path(Agent& a) {
        a.has_destination = false;
        a.arrived = false;
        a.applied_speed = -1.0f;
    }

    void sync(Agent& a) {
        if (const dtCrowdAgent* ag = crowd_agent(a)) {
            a.position = vec(ag->npos);
            a.velocity = vec(ag->vel);
        }
    }

    // Puts an enabled agent into the crowd if there is mesh within reach.
    bool attach(Agent& a, const glm::vec3& reach) {
        // An agent already in the crowd counts as attached; a disabled one, or a world that is not
        // ready, gives false. When attaching fails the position is left alone, so a later attempt
        // starts from the same place.
        if (!ready || a.crowd >= 0 || !a.enabled) return a.crowd >= 0;
        glm::vec3 snapped;
        if (!nearest(a.position, reach, &snapped)) return false;
        // Has to precede crowd_params(), so that no braking speed from an earlier trip is handed
        // to the crowd.
        clear_path(a);
        const dtCrowdAgentParams cp = crowd_params(a);
        const int idx = crowd->addAgent(ptr(snapped), &cp);
        if (idx < 0) {
            // Waiting agents are tried again on each update, so without the flag a full crowd
            // would fill the log.
            if (!warned_full) {
                pf::log_warning("navigation crowd is full; extra agents stay off the mesh");
                warned_full = true;
            }
            return false;
        }
        a.crowd = idx;
        a.lost = false;
        a.position = snapped;
        a.velocity = glm::vec3(0.0f);
        return true;
    }

    void detach(Agent& a) {
        if (a.crowd >= 0) {
            // The last position has to be copied before the slot is given up.
            sync(a);
            crowd->removeAgent(a.crowd);
            a.crowd = -1;
        }
        a.velocity = glm::vec3(0.0f);
        clear_path(a);
    }

    void attach_waiting_agents() {
        for (auto& [id, a] : agents) {
            if (!a.enabled || a.crowd >= 0) continue;
            // A lost agent reaches only 0.1 m sideways and half its height up and down (1 m for a
            // height of 2), so it does not jump to neighbouring mesh when the floor under it
            // disappears. Others search the full query extents.
            const glm::vec3 reach =
                a.lost ? glm::vec3(kLostAgentReach, a.params.height * 0.5f, kLostAgentReach)
                       : settings.query_extents;
            attach(a, reach);
        }
    }

    // Needs an agent that is in the crowd. If no mesh is near or the crowd refuses, nothing
    // recorded here changes, so an earlier destination stays in force.
    bool request(Agent& a, const glm::vec3& destination) {
        glm::vec3 target;
        const dtPolyRef ref = nearest(destination, settings.query_extents, &target);
        if (!ref || !crowd->requestMoveTarget(a.crowd, ref, ptr(target))) return false;
        a.has_destination = true;
        a.destination = destination;
        a.arrived = false;
        return true;
    }

    void stop(Agent& a) {
        if (a.crowd >= 0) crowd->resetMoveTarget(a.crowd);
        // Clearing makes applied_speed negative, which keeps the next call from being skipped as
        // unchanged; the crowd gets its full speed back even after braking.
        clear_path(a);
        if (a.crowd >= 0) set_crowd_speed(a, a.params.speed);
    }

    void set_crowd_speed(Agent& a, float speed) {
        // brake() calls this for moving agents on each step, so an unchanged speed costs no crowd
        // update.
        if (a.crowd < 0 || a.applied_speed == speed) return;
        // Stored first, because crowd_params() reads it.
        a.applied_speed = speed;
        const dtCrowdAgentParams cp = crowd_params(a);
        crowd->updateAgentParameters(a.crowd, &cp);
    }

    // Distance still to go while the goal lies among the agent's next corners (cheap, used every
    // step), or a negative value when the goal is farther than those corners.
    static float near_goal_distance(const dtCrowdAgent& ag) {
        // While a request is still being worked out, the corners do not yet describe the way to
        // the goal.
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return -1.0f;
        if (ag.ncorners == 0) return dtVdist(ag.npos, ag.corridor.getTarget());
        // The crowd holds only the next few corners. Without the end flag on the last one the
        // route goes on beyond them, and their sum would be too short.
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return -1.0f;
        // With a corner 3 m ahead and the goal 4 m beyond it, the result is 7 m.
        float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
        for (int i = 1; i < ag.ncorners; ++i)
            d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
        return d;
    }

    // Lays a straight path through the whole corridor, so it also works when the goal is far away,
    // at a higher cost than near_goal_distance(). Infinity when there is no corridor or the query
    // fails.
    float full_remaining(const dtCrowdAgent& ag) const {
        const int n = ag.corridor.getPathCount();
        if (n <= 0) return kInfinity;
        float pts[kMaxStraightPoints * 3];
        int count = 0;
        const dtStatus st =
            query->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(), n, pts,
                                    nullptr, nullptr, &count, kMaxStraightPoints);
        if (dtStatusFailed(st) || count == 0) return kInfinity;
        float d = dtVdist(ag.npos, pts);
        for (int i = 1; i < count; ++i) d += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
        return d;
    }

    // Before each crowd step: slow agents with a stopping distance so that they come to rest
    // near it instead of running past.
    void brake() {
        for (auto& [id, a] : agents) {
            const dtCrowdAgent* ag = crowd_agent(a);
            // An arrived agent already got its full speed back in after_step().
            if (!ag || a.arrived) continue;
            float speed = a.params.speed;
            if (a.params.stopping_distance > 0.0f) {
                const float d = near_goal_distance(*ag);
                if (d >= 0.0f) {
                    const float room = std::max(0.0f, d - a.params.stopping_distance);
                    // The highest speed from which the agent can still stop in the room left, v =
                    // sqrt(2·a·room). With acceleration 8, stopping distance 1 and 1.25 m to go,
                    // room is 0.25 and the speed 2 m/s; with 2 m to go it would be 4, capped by
                    // the agent's own speed.
                    speed = std::min(speed, std::sqrt(2.0f * a.params.acceleration * room));
                    // The formula falls to zero at the boundary, where the agent would creep
                    // without arriving. A small minimum carries it across, but not above its own
                    // speed, so an agent of speed 0 stays put.
                    speed = std::max(speed, std::min(a.params.speed, 0.05f));
                }
            }
            set_crowd_speed(a, speed);
        }
    }

    // After each crowd step: read back motion, stop arrivals, turn facings, drop lost agents.
    void after_step(float dt) {
        for (auto& [id, a] : agents) {
            const dtCrowdAgent* ag = crowd_agent(a);
            if (!ag) continue;
            if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
                // This changes the record but not the map, so the loop may go on. lost is set
                // afterwards to limit where the agent may attach again.
                detach(a);
                a.lost = true;
                continue;
            }
            sync(a);
            if (a.has_destination && !a.arrived) {
                const float d = near_goal_distance(*ag);
                // The small epsilon lets an agent with stopping distance 0 arrive at all.
                if (d >= 0.0f && d <= std::max(a.params.stopping_distance, kArrivalEpsilon)) {
                    // The goal and whether it was really reached are read before the reset below,
                    // which clears targetRef. has_destination stays set, so an arrived agent still
                    // reports a path and a destination.
                    a.path_end = vec(ag->corridor.getTarget());
                    a.arrived_partial = ag->corridor.getLastPoly() != ag->targetRef;
                    crowd->resetMoveTarget(a.crowd);
                    a.arrived = true;
                    set_crowd_speed(a, a.params.speed);
                }
            }
            const float vx = a.velocity.x, vz = a.velocity.z;
            // Below 0.01 m/s the direction means little, so the facing is kept.
            if (vx * vx + vz * vz > 1e-4f) {
                // Measured from +z towards +x: moving along +z is 0 degrees, along +x 90.
                const float want = std::atan2(vx, vz) * 57.29578f;
                // The wrap picks the shorter way round. From 170 towards -170 the difference is
                // 20, not -340; at 120 degrees/s and a step of 0.05 s the agent turns 6 degrees,
                // to 176.
                const float diff = wrap_degrees(want - a.yaw);
                const float step = a.params.angular_speed * dt;
                a.yaw = wrap_degrees(std::fabs(diff) <= step ? want
                                                             : a.yaw + std::copysign(step, diff));
            }
        }
    }

    // After tiles went away: agents standing on removed polygons stop and leave the crowd; agents
    // whose path crossed them plan again from where they are.
    void revalidate_agents() {
        for (auto& [id, a] : agents) {
            const dtCrowdAgent* ag = crowd_agent(a);
            if (!ag) continue;
            // The first polygon of the corridor is the one the agent stands on.
            if (!mesh->isValidPolyRef(ag->corridor.getFirstPoly())) {
                detach(a);
                a.lost = true;
                continue;
            }
            if (!a.has_destination || a.arrived) continue;
            // Both the target and each polygon on the way have to exist still. The scan ends at
            // the first missing one.
            bool valid = ag->targetRef == 0 || mesh->isValidPolyRef(ag->targetRef);
            const dtPolyRef* path = ag->corridor.getPath();
            for (int i = 0; valid && i < ag->corridor.getPathCount(); ++i)
                valid = mesh->isValidPolyRef(path[i]);
            // Planning again starts from the destination as asked. If no mesh is left near it, the
            // agent stops but stays in the crowd.
            if (!valid && !request(a, a.destination)) stop(a);
        }
    }
};

NavWorld::NavWorld(const NavWorldSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
NavWorld::~NavWorld() = default;
// A moved-from world holds no implementation, which is why the methods below test impl_ before
// using it.
NavWorld::NavWorld(NavWorld&&) noexcept = default;
NavWorld& NavWorld::operator=(NavWorld&&) noexcept = default;

bool NavWorld::ready() const {
    return impl_ && impl_->ready;
}
const NavWorldSettings& NavWorld::settings() const {
    // Static, so that the returned reference stays good when there is no implementation.
    static const NavWorldSettings kDefaults;
    return impl_ ? impl_->settings : kDefaults;
}

NavDataHandle NavWorld::add_data(const NavData& data, std::string* error) {
    // The message goes to the log and, if wanted, to the caller.
    auto fail = [&](std::string msg) {
        pf::log_error(msg);
        if (error) *error = std::move(msg);
        return NavDataHandle{};
    };
    if (!ready()) return fail("navigation data not added: the navigation world is not ready");
    Impl& w = *impl_;
    if (data.empty()) return fail("navigation data not added: it holds no tiles");
    const float ts = w.settings.tile_size;
    // The tolerance grows with the tile size: about 6.4 mm at 64 m, and 0.1 mm at 1 m or less.
    if (std::fabs(data.tile_size() - ts) > 1e-4f * std::max(1.0f, ts)) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "navigation data not added: baked on a %g m tile grid, the world uses %g m",
                      data.tile_size(), ts);
        return fail(buf);
    }
    Impl::Instance inst;
    for (const NavTileData& tile : data.tiles()) {
        // Several data sets may cover the same place in the grid. Detour tells such tiles apart by
        // layer, so the first free one is taken: a second set over the same place gets layer 1.
        // Reusing a layer would make addTile() fail as occupied.
        int layer = 0;
        while (w.mesh->getTileAt(tile.x, tile.z, layer)) ++layer;
        // The mesh takes ownership and frees the bytes itself, so they have to come from Detour's
        // allocator. Working on a copy also leaves the caller's data unchanged when the layer is
        // written into the header.
        auto* copy = static_cast<unsigned char*>(dtAlloc(tile.bytes.size(), DT_ALLOC_PERM));
        if (!copy) return fail("navigation data not added: out of memory");
        std::memcpy(copy, tile.bytes.data(), tile.bytes.size());
        reinterpret_cast<dtMeshHeader*>(copy)->layer = layer;
        dtTileRef ref = 0;
        const dtStatus st =
            w.mesh->addTile(copy, static_cast<int>(tile.bytes.size()), DT_TILE_FREE_DATA, 0, &ref);
        if (dtStatusFailed(st)) {
            // A failed addTile() has not taken ownership, so the copy is freed here, and the tiles
            // added before it are removed again.
            dtFree(copy);
            for (dtTileRef r : inst.tiles) w.mesh->removeTile(r, nullptr, nullptr);
            if (!inst.tiles.empty()) w.revalidate_agents();
            char buf[160];
            std::snprintf(buf, sizeof buf, "navigation data not added: tile (%d, %d): %s", tile.x,
                          tile.z, status_text(st).c_str());
            return fail(buf);
        }
        inst.tiles.push_back(ref);
    }
    const std::uint32_t id = w.next_id++;
    w.instances.emplace(id, std::move(inst));
    // Runs once the whole set is in, so waiting agents choose among all of its tiles.
    w.attach_waiting_agents();
    return NavDataHandle{id};
}

bool NavWorld::remove_data(NavDataHandle handle) {
    if (!ready()) return false;
    Impl& w = *impl_;
    auto it = w.instances.find(handle.id);
    if (it == w.instances.end()) return false;
    for (dtTileRef r : it->second.tiles) w.mesh->removeTile(r, nullptr, nullptr);
    w.instances.erase(it);
    // Has to follow the removal of all the tiles, or paths would be checked against polygons about
    // to go. False is returned only for a world that is not ready or an unknown handle.
    w.revalidate_agents();
    return true;
}

bool NavWorld::contains(NavDataHandle handle) const {
    return impl_ && impl_->instances.count(handle.id) != 0;
}

std::size_t NavWorld::data_count() const {
    return impl_ ? impl_->instances.size() : 0;
}

std::optional<glm::vec3> NavWorld::nearest_point(const glm::vec3& position,
                                                 float max_distance) const {
    if (!ready() || !std::isfinite(max_distance) || max_distance < 0.0f) return std::nullopt;
    // A distance of 0 still needs a box with some size to find a point lying on the mesh.
    const float d = std::max(max_distance, 1e-3f);
    glm::vec3 out;
    if (!impl_->nearest(position, glm::vec3(d), &out)) return std::nullopt;
    // The search covers a box, whose corners lie farther away than d: with d = 1 up to about 1.73.
    // This narrows it to a sphere.
    if (glm::distance(out, position) > d) return std::nullopt;
    return out;
}

// Each early return hands back the default path, Invalid and without corners; the status is set
// only after the corners are filled.
NavPath NavWorld::find_path(const glm::vec3& from, const glm::vec3& to) const {
    NavPath path;
    if (!ready()) return path;
    const Impl& w = *impl_;
    glm::vec3 s, e;
    const dtPolyRef sref = w.nearest(from, w.settings.query_extents, &s);
    const dtPolyRef eref = w.nearest(to, w.settings.query_extents, &e);
    if (!sref || !eref) return path;
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    const dtStatus st =
        w.query->findPath(sref, eref, ptr(s), ptr(e), &w.filter, polys, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return path;
    // When the destination cannot be reached, Detour returns the route to the polygon it got
    // nearest with, so the last polygon differs from the wanted one.
    const bool partial = polys[n - 1] != eref;
    glm::vec3 end = e;
    // The end is pulled onto that last polygon, so that the straight path finishes inside the
    // corridor.
    if (partial) {
        float c[3];
        if (dtStatusFailed(w.query->closestPointOnPoly(polys[n - 1], ptr(e), c, nullptr)))
            return path;
        end = vec(c);
    }
    float pts[kMaxStraightPoints * 3];
    int count = 0;
    if (dtStatusFailed(w.query->findStraightPath(ptr(s), ptr(end), polys, n, pts, nullptr, nullptr,
                                                 &count, kMaxStraightPoints)) ||
        count == 0)
        return path;
    path.corners.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) path.corners.push_back(vec(&pts[i * 3]));
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

NavRaycastHit NavWorld::raycast(const glm::vec3& from, const glm::vec3& to) const {
    NavRaycastHit hit;
    // Until the ray has run, the answer is blocked at the start with distance 0, which is also
    // what a start off the mesh gives.
    hit.blocked = true;
    hit.position = from;
    if (!ready() || !finite3(to)) return hit;
    const Impl& w = *impl_;
    glm::vec3 s;
    const dtPolyRef sref = w.nearest(from, w.settings.query_extents, &s);
    if (!sref) return hit;
    dtPolyRef visited[kMaxPathPolys];
    dtRaycastHit rh;
    std::memset(&rh, 0, sizeof rh);
    rh.path = visited;
    rh.maxPath = kMaxPathPolys;
    if (dtStatusFailed(w.query->raycast(sref, ptr(s), ptr(to), &w.filter, 0, &rh, 0))) {
        hit.position = s;
        return hit;
    }
    hit.blocked = rh.t < 1.0f;  // FLT_MAX when the ray reached its end
    const float t = hit.blocked ? rh.t : 1.0f;
    // Runs from the snapped start: from (0,0,0) to (10,0,0) with t = 0.4 it stops at (4,0,0),
    // distance 4.
    glm::vec3 p = s + (to - s) * t;
    if (rh.pathCount > 0) {
        // Detour casts the ray in the horizontal plane only, so the height comes from the last
        // polygon visited. If that lookup fails, the interpolated height stays.
        float h = p.y;
        if (dtStatusSucceed(w.query->getPolyHeight(visited[rh.pathCount - 1], ptr(p), &h))) p.y = h;
    }
    hit.position = p;
    hit.normal = hit.blocked ? vec(rh.hitNormal) : glm::vec3(0.0f);
    hit.distance = glm::distance(s, p);
    return hit;
}

// A handle is returned even when no mesh is near; the agent then waits and is tried again by
// update() and add_data(). Only a non-finite position or a moved-from world gives an empty handle.
AgentHandle NavWorld::add_agent(const glm::vec3& position, const AgentParams& params,
                                float yaw_degrees) {
    if (!impl_ || !finite3(position)) return {};
    Impl& w = *impl_;
    Impl::Agent a;
    a.params = sanitize(params, w.settings.max_agent_radius);
    a.position = position;
    a.yaw = std::isfinite(yaw_degrees) ? wrap_degrees(yaw_degrees) : 0.0f;
    const std::uint32_t id = w.next_id++;
    // Attaching works on the stored record, not the local one, because it writes the crowd index
    // into it.
    auto& stored = w.agents.emplace(id, a).first->second;
    w.attach(stored, w.settings.query_extents);
    return AgentHandle{id};
}

bool NavWorld::remove_agent(AgentHandle agent) {
    Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a) return false;
    // Gives the crowd slot back before the record that knows its index is erased.
    impl_->detach(*a);
    impl_->agents.erase(agent.id);
    return true;
}

bool NavWorld::contains(AgentHandle agent) const {
    return impl_ && impl_->find(agent);
}
std::size_t NavWorld::agent_count() const {
    return impl_ ? impl_->agents.size() : 0;
}

bool NavWorld::set_params(AgentHandle agent, const AgentParams& params) {
    Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a) return false;
    a->params = sanitize(params, impl_->settings.max_agent_radius);
    if (a->crowd >= 0) {
        // Drops any braking speed, so the new top speed is passed on; the next brake() lowers it
        // again where needed.
        a->applied_speed = -1.0f;
        const dtCrowdAgentParams cp = impl_->crowd_params(*a);
        impl_->crowd->updateAgentParameters(a->crowd, &cp);
    }
    return true;
}

AgentParams NavWorld::params(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    return a ? a->params : AgentParams{};
}

bool NavWorld::set_destination(AgentHandle agent, const glm::vec3& destination) {
    Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    // An agent off the mesh is refused, and nothing is remembered here for later.
    if (!a || !a->enabled || a->crowd < 0 || !finite3(destination)) return false;
    if (a->arrived) impl_->set_crowd_speed(*a, a->params.speed);
    return impl_->request(*a, destination);
}

void NavWorld::reset_path(AgentHandle agent) {
    if (Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr) impl_->stop(*a);
}

bool NavWorld::warp(AgentHandle agent, const glm::vec3& position) {
    Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a || !finite3(position)) return false;
    // Detaching copies the old position out of the crowd, so the new one has to be written
    // afterwards. If attaching fails, the agent waits at the new point.
    impl_->detach(*a);
    a->position = position;
    a->lost = false;
    return impl_->attach(*a, impl_->settings.query_extents);
}

void NavWorld::set_enabled(AgentHandle agent, bool enabled) {
    Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a || a->enabled == enabled) return;
    if (!enabled) {
        impl_->detach(*a);
        a->enabled = false;
    } else {
        a->enabled = true;
        // An agent enabled again may search the full query extents, even if it had lost its mesh
        // before.
        a->lost = false;
        impl_->attach(*a, impl_->settings.query_extents);
    }
}

bool NavWorld::enabled(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    return a && a->enabled;
}

bool NavWorld::on_mesh(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    return a && a->crowd >= 0;
}

bool NavWorld::has_path(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a || !a->has_destination) return false;
    // The crowd has no target left after arrival, so its state cannot be asked.
    if (a->arrived) return true;
    const dtCrowdAgent* ag = impl_->crowd_agent(*a);
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavWorld::path_pending(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a || !a->has_destination || a->arrived) return false;
    const dtCrowdAgent* ag = impl_->crowd_agent(*a);
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

NavPathStatus NavWorld::path_status(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a || !has_path(agent)) return NavPathStatus::Invalid;
    if (a->arrived) return a->arrived_partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    // Not null here: has_path() has already checked it for an agent that has not arrived.
    const dtCrowdAgent* ag = impl_->crowd_agent(*a);
    return ag->corridor.getLastPoly() == ag->targetRef ? NavPathStatus::Complete
                                                       : NavPathStatus::Partial;
}

float NavWorld::remaining_distance(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a || !has_path(agent)) return kInfinity;
    // Straight-line distance to the goal noted on arrival, since the crowd's target is gone by
    // then.
    if (a->arrived) return glm::distance(a->position, a->path_end);
    return impl_->full_remaining(*impl_->crowd_agent(*a));
}

glm::vec3 NavWorld::destination(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    return a && a->has_destination ? a->destination : position(agent);
}

glm::vec3 NavWorld::position(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a) return glm::vec3(0.0f);
    // Read straight from the crowd; the stored copy serves agents without a slot.
    if (const dtCrowdAgent* ag = impl_->crowd_agent(*a)) return vec(ag->npos);
    return a->position;
}

glm::vec3 NavWorld::velocity(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    if (!a) return glm::vec3(0.0f);
    if (const dtCrowdAgent* ag = impl_->crowd_agent(*a)) return vec(ag->vel);
    return a->velocity;
}

float NavWorld::yaw_degrees(AgentHandle agent) const {
    const Impl::Agent* a = impl_ ? impl_->find(agent) : nullptr;
    return a ? a->yaw : 0.0f;
}

void NavWorld::update(float dt) {
    if (!ready() || !std::isfinite(dt) || dt <= 0.0f) return;
    Impl& w = *impl_;
    w.attach_waiting_agents();
    dt = std::min(dt, kMaxFrame);
    // The small offset keeps rounding from adding a step when dt is a multiple of the step: 0.1 s
    // gives 2 steps. 0.12 s gives 3 steps of 0.04 s, and a clamped frame of 0.5 s gives 10. A tiny
    // dt can round to 0, hence the minimum of 1 below.
    const int steps = static_cast<int>(std::ceil(dt / kMaxStep - 1e-4f));
    const float h = dt / static_cast<float>(std::max(steps, 1));
    for (int i = 0; i < std::max(steps, 1); ++i) {
        // Braking uses the positions left by the previous step and has to come before the crowd
        // moves; arrivals are checked after each step, so a long frame does not carry an agent
        // past its goal unnoticed.
        w.brake();
        w.crowd->update(h, nullptr);
        w.after_step(h);
    }
}

}  // namespace pf::nav
