// Physics world figures, each beside a reference measured in the same run:
// - ray casts and sphere overlaps through the world's broadphase against a brute-force loop over
//   every collider of the same scene (2,000 boxes, and a 200-object level queried 1,000 rays and
//   100 spheres per frame). The brute-force loops compute the same answers and are checked
//   against the world's before timing (ray distances agree within 1 cm: Bullet's convex ray cast
//   converges to about a millimetre, and tiny input differences move it);
// - World::step(0.02) with 500 dynamic boxes stacked on a static floor, against the same scene in
//   a bare Bullet dynamics world (one box shape per body, no compounds, layers or events).
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/world.h"

namespace {

using namespace pf::physics;

struct Box {
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 half;
};

// Static boxes in a world, and the same boxes kept aside for the brute-force loops.
struct BoxSet {
    World world;
    std::vector<Box> boxes;          // index = user id of the collider
    std::vector<btBoxShape> shapes;  // the same boxes for the brute-force ray test
    std::vector<btTransform> transforms;

    explicit BoxSet(size_t capacity) {
        boxes.reserve(capacity);
        shapes.reserve(capacity);  // the shapes never move once made
    }

    void add(const Box& b) {
        BodyDesc d;
        d.mass = 0;
        d.pose = {b.center, b.rotation};
        BodyId id = world.create_body(d);
        ColliderDesc c;
        c.shape = BoxShape{b.half};
        c.user_id = uint64_t(boxes.size());
        world.add_collider(id, c);
        boxes.push_back(b);
        shapes.emplace_back(btVector3(b.half.x, b.half.y, b.half.z));
        shapes.back().setMargin(std::min(0.04f, 0.2f * std::min({b.half.x, b.half.y, b.half.z})));
        glm::quat q = glm::normalize(b.rotation);  // as the world stores it
        transforms.emplace_back(btQuaternion(q.x, q.y, q.z, q.w),
                                btVector3(b.center.x, b.center.y, b.center.z));
    }

    // Nearest box along the ray, testing every box with Bullet's single-shape ray test.
    int brute_ray(glm::vec3 o, glm::vec3 d, float len, float* distance) const {
        btTransform from(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z));
        glm::vec3 e = o + d * len;
        btTransform to(btQuaternion::getIdentity(), btVector3(e.x, e.y, e.z));
        btCollisionObject dummy;
        int best = -1;
        float best_fraction = 2.0f;
        for (size_t i = 0; i < boxes.size(); ++i) {
            btCollisionWorld::ClosestRayResultCallback cb(from.getOrigin(), to.getOrigin());
            cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btCollisionWorld::rayTestSingle(from, to, &dummy, &shapes[i], transforms[i], cb);
            if (cb.hasHit() && cb.m_closestHitFraction < best_fraction) {
                best_fraction = cb.m_closestHitFraction;
                best = int(i);
            }
        }
        *distance = best_fraction * len;
        return best;
    }

    // Distance from a point to box i (0 inside).
    float box_distance(int i, glm::vec3 c) const {
        const Box& b = boxes[i];
        glm::vec3 local = glm::inverse(b.rotation) * (c - b.center);
        return glm::length(local - glm::clamp(local, -b.half, b.half));
    }

    // Boxes within the sphere: exact distance from the centre to each oriented box.
    std::vector<int> brute_overlap(glm::vec3 c, float r) const {
        std::vector<int> out;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (box_distance(int(i), c) <= r) out.push_back(int(i));
        }
        return out;
    }

    std::vector<int> world_overlap(glm::vec3 c, float r) const {
        std::vector<int> out;
        for (ColliderId id : world.overlap_sphere(c, r)) out.push_back(int(world.user_id(id)));
        std::sort(out.begin(), out.end());
        return out;
    }
};

struct Scene : BoxSet {
    std::vector<glm::vec3> ray_origins, ray_dirs, sphere_centers;

    Scene() : BoxSet(2000) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-100.0f, 100.0f), size(0.2f, 1.5f),
            angle(0.0f, 6.2831853f), unit(-1.0f, 1.0f);
        for (int i = 0; i < 2000; ++i) {
            add({{pos(rng), pos(rng) * 0.1f, pos(rng)},
                 glm::angleAxis(angle(rng), glm::vec3(0, 1, 0)),
                 {size(rng), size(rng), size(rng)}});
        }
        world.step(0.02f);
        for (int i = 0; i < 256; ++i) {
            ray_origins.push_back({pos(rng), pos(rng) * 0.1f, pos(rng)});
            glm::vec3 d(unit(rng), unit(rng) * 0.1f, unit(rng));
            ray_dirs.push_back(d / glm::length(d));
            sphere_centers.push_back({pos(rng), pos(rng) * 0.1f, pos(rng)});
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

constexpr float kRayLength = 60.0f;
constexpr float kSphereRadius = 4.0f;

// Same answers from both paths, or the figures mean nothing.
bool check() {
    Scene& s = scene();
    int ray_hits = 0, overlaps = 0, grazing = 0;
    for (size_t i = 0; i < s.ray_origins.size(); ++i) {
        float brute_distance = 0;
        int brute = s.brute_ray(s.ray_origins[i], s.ray_dirs[i], kRayLength, &brute_distance);
        auto hit = s.world.raycast(s.ray_origins[i], s.ray_dirs[i], kRayLength);
        int mine = hit ? int(s.world.user_id(hit->collider)) : -1;
        if (mine != brute || (hit && std::abs(hit->distance - brute_distance) > 0.01f)) {
            std::fprintf(stderr, "ray %zu differs: world %d brute %d (%f vs %f)\n", i, mine, brute,
                         hit ? hit->distance : -1.0f, brute_distance);
            return false;
        }
        ray_hits += mine >= 0;
        auto a = s.world_overlap(s.sphere_centers[i], kSphereRadius);
        auto b = s.brute_overlap(s.sphere_centers[i], kSphereRadius);
        std::vector<int> differ;
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                      std::back_inserter(differ));
        for (int box : differ) {
            // Bullet rounds box edges by their 4 cm margin; only grazing boxes may differ.
            float gap = s.box_distance(box, s.sphere_centers[i]);
            if (std::abs(gap - kSphereRadius) > 0.05f) {
                std::fprintf(stderr, "overlap %zu differs at box %d (%f)\n", i, box, gap);
                return false;
            }
            ++grazing;
        }
        overlaps += int(b.size());
    }
    std::fprintf(stderr, "checked: %d of 256 rays hit, %d overlaps in 256 spheres (%d grazing)\n",
                 ray_hits, overlaps, grazing);
    return true;
}

void BM_RaycastWorld(benchmark::State& state) {
    Scene& s = scene();
    size_t i = 0;
    for (auto _ : state) {
        auto hit = s.world.raycast(s.ray_origins[i], s.ray_dirs[i], kRayLength);
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % s.ray_origins.size();
    }
}

void BM_RaycastBruteForce(benchmark::State& state) {
    Scene& s = scene();
    size_t i = 0;
    for (auto _ : state) {
        float d;
        benchmark::DoNotOptimize(s.brute_ray(s.ray_origins[i], s.ray_dirs[i], kRayLength, &d));
        i = (i + 1) % s.ray_origins.size();
    }
}

void BM_OverlapWorld(benchmark::State& state) {
    Scene& s = scene();
    size_t i = 0;
    for (auto _ : state) {
        auto found = s.world.overlap_sphere(s.sphere_centers[i], kSphereRadius);
        benchmark::DoNotOptimize(found);
        i = (i + 1) % s.sphere_centers.size();
    }
}

void BM_OverlapBruteForce(benchmark::State& state) {
    Scene& s = scene();
    size_t i = 0;
    for (auto _ : state) {
        auto found = s.brute_overlap(s.sphere_centers[i], kSphereRadius);
        benchmark::DoNotOptimize(found);
        i = (i + 1) % s.sphere_centers.size();
    }
}

BENCHMARK(BM_RaycastWorld);
BENCHMARK(BM_RaycastBruteForce);
BENCHMARK(BM_OverlapWorld);
BENCHMARK(BM_OverlapBruteForce);

// ---------------------------------------------------------------- a 200-object level

// A level as the game builds them: floor tiles and side walls along a 100 m run, pillars,
// tilted ramps, raised platforms, crates and small props on the floor; every one a static box.
// A frame asks 1,000 rays (30 m, mostly level or downwards, from where a player or an enemy
// stands) and 100 sphere overlaps (0.5-3 m).
constexpr int kLevelRays = 1000;
constexpr int kLevelSpheres = 100;
constexpr float kLevelRayLength = 30.0f;

struct Level : BoxSet {
    std::vector<glm::vec3> ray_origins, ray_dirs, sphere_centers;
    std::vector<float> sphere_radii;

    Level() : BoxSet(200) {
        std::mt19937 rng(11);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        auto yaw = [&] { return glm::angleAxis(uniform(0, 6.2831853f), glm::vec3(0, 1, 0)); };
        const glm::quat none(1, 0, 0, 0);
        for (int k = 0; k < 10; ++k) {  // floor tiles, top at y = 0
            add({{0, -0.5f, 5.0f + 10.0f * float(k)}, none, {10, 0.5f, 5}});
        }
        for (int k = 0; k < 20; ++k) {  // side walls
            float x = k % 2 ? 10.25f : -10.25f;
            add({{x, 2, 5.0f + 10.0f * float(k / 2)}, none, {0.25f, 2, 5}});
        }
        for (int k = 0; k < 40; ++k) {  // pillars
            add({{uniform(-8, 8), 2, uniform(1, 99)}, yaw(), {0.3f, 2, 0.3f}});
        }
        for (int k = 0; k < 20; ++k) {  // ramps tilted 10-25 degrees
            glm::quat tilt = glm::angleAxis(glm::radians(uniform(10, 25)), glm::vec3(1, 0, 0));
            add({{uniform(-7, 7), uniform(0.4f, 0.9f), uniform(3, 97)},
                 yaw() * tilt,
                 {1.5f, 0.15f, 3}});
        }
        for (int k = 0; k < 30; ++k) {  // raised platforms
            add({{uniform(-7, 7), uniform(1.5f, 4), uniform(2, 98)},
                 yaw(),
                 {uniform(1, 3), 0.2f, uniform(1, 3)}});
        }
        for (int k = 0; k < 60; ++k) {  // crates on the floor
            glm::vec3 half(uniform(0.25f, 0.75f));
            add({{uniform(-9, 9), half.y, uniform(1, 99)}, yaw(), half});
        }
        for (int k = 0; k < 20; ++k) {  // small props
            glm::vec3 half(uniform(0.1f, 0.3f), uniform(0.1f, 0.3f), uniform(0.1f, 0.3f));
            add({{uniform(-9, 9), half.y, uniform(1, 99)}, yaw(), half});
        }
        world.step(0.02f);
        for (int i = 0; i < kLevelRays; ++i) {
            ray_origins.push_back({uniform(-9, 9), uniform(0.3f, 4), uniform(0, 100)});
            glm::vec3 d(uniform(-1, 1), uniform(-1, 0.3f), uniform(-1, 1));
            ray_dirs.push_back(d / glm::length(d));
        }
        for (int i = 0; i < kLevelSpheres; ++i) {
            sphere_centers.push_back({uniform(-9, 9), uniform(0, 4), uniform(0, 100)});
            sphere_radii.push_back(uniform(0.5f, 3));
        }
    }
};

Level& level() {
    static Level l;
    return l;
}

// The level's queries agree both ways (a different box at the same distance is a tie where two
// boxes meet, and either answer is right).
bool check_level() {
    Level& l = level();
    int hits = 0, ties = 0, overlaps = 0, grazing = 0;
    for (int i = 0; i < kLevelRays; ++i) {
        float brute_distance = 0;
        int brute = l.brute_ray(l.ray_origins[i], l.ray_dirs[i], kLevelRayLength, &brute_distance);
        auto hit = l.world.raycast(l.ray_origins[i], l.ray_dirs[i], kLevelRayLength);
        int mine = hit ? int(l.world.user_id(hit->collider)) : -1;
        bool same_distance = hit && brute >= 0 && std::abs(hit->distance - brute_distance) <= 0.01f;
        if ((mine >= 0) != (brute >= 0) || (mine >= 0 && !same_distance)) {
            std::fprintf(stderr, "level ray %d differs: world %d brute %d (%f vs %f)\n", i, mine,
                         brute, hit ? hit->distance : -1.0f, brute_distance);
            return false;
        }
        hits += mine >= 0;
        ties += mine != brute;
    }
    for (int i = 0; i < kLevelSpheres; ++i) {
        auto a = l.world_overlap(l.sphere_centers[i], l.sphere_radii[i]);
        auto b = l.brute_overlap(l.sphere_centers[i], l.sphere_radii[i]);
        std::vector<int> differ;
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                      std::back_inserter(differ));
        for (int box : differ) {
            float gap = l.box_distance(box, l.sphere_centers[i]);
            if (std::abs(gap - l.sphere_radii[i]) > 0.05f) {
                std::fprintf(stderr, "level overlap %d differs at box %d (%f)\n", i, box, gap);
                return false;
            }
            ++grazing;
        }
        overlaps += int(b.size());
    }
    std::fprintf(stderr,
                 "level checked: %zu boxes, %d of %d rays hit (%d ties), %d overlaps in %d spheres "
                 "(%d grazing)\n",
                 l.boxes.size(), hits, kLevelRays, ties, overlaps, kLevelSpheres, grazing);
    return true;
}

void level_rays_world(const Level& l) {
    for (int i = 0; i < kLevelRays; ++i) {
        auto hit = l.world.raycast(l.ray_origins[i], l.ray_dirs[i], kLevelRayLength);
        benchmark::DoNotOptimize(hit);
    }
}
void level_overlaps_world(const Level& l) {
    for (int i = 0; i < kLevelSpheres; ++i) {
        auto found = l.world.overlap_sphere(l.sphere_centers[i], l.sphere_radii[i]);
        benchmark::DoNotOptimize(found);
    }
}
void level_rays_brute(const Level& l) {
    for (int i = 0; i < kLevelRays; ++i) {
        float d;
        benchmark::DoNotOptimize(l.brute_ray(l.ray_origins[i], l.ray_dirs[i], kLevelRayLength, &d));
    }
}
void level_overlaps_brute(const Level& l) {
    for (int i = 0; i < kLevelSpheres; ++i) {
        auto found = l.brute_overlap(l.sphere_centers[i], l.sphere_radii[i]);
        benchmark::DoNotOptimize(found);
    }
}

// One iteration is a whole frame of queries (or its rays alone, or its overlaps alone).
void BM_LevelFrameWorld(benchmark::State& state) {
    Level& l = level();
    for (auto _ : state) level_rays_world(l), level_overlaps_world(l);
}
void BM_LevelFrameBruteForce(benchmark::State& state) {
    Level& l = level();
    for (auto _ : state) level_rays_brute(l), level_overlaps_brute(l);
}
void BM_LevelRaysWorld(benchmark::State& state) {
    for (auto _ : state) level_rays_world(level());
}
void BM_LevelRaysBruteForce(benchmark::State& state) {
    for (auto _ : state) level_rays_brute(level());
}
void BM_LevelOverlapsWorld(benchmark::State& state) {
    for (auto _ : state) level_overlaps_world(level());
}
void BM_LevelOverlapsBruteForce(benchmark::State& state) {
    for (auto _ : state) level_overlaps_brute(level());
}

BENCHMARK(BM_LevelFrameWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameBruteForce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelRaysWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelRaysBruteForce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelOverlapsWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelOverlapsBruteForce)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- 500 boxes on a floor

// 10 x 10 columns of five 0.5 m boxes (1 kg), 0.2 m apart, each dropped from 2 cm above the one
// below with a little offset and turn, on a static floor whose top is at y = 0.
constexpr int kStackBoxes = 500;
constexpr float kBoxHalf = 0.25f;

std::vector<Pose> stack_poses() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-0.03f, 0.03f), turn(-0.09f, 0.09f);
    std::vector<Pose> out;
    for (int layer = 0; layer < 5; ++layer) {
        for (int i = 0; i < 100; ++i) {
            Pose p;
            p.position = {-3.15f + 0.7f * float(i % 10) + jitter(rng),
                          kBoxHalf + 0.02f + 0.52f * float(layer),
                          -3.15f + 0.7f * float(i / 10) + jitter(rng)};
            p.rotation = glm::angleAxis(turn(rng), glm::vec3(0, 1, 0));
            out.push_back(p);
        }
    }
    return out;
}

struct StackWorld {
    World world;
    std::vector<BodyId> boxes;

    StackWorld() {
        BodyDesc floor;
        floor.mass = 0;
        floor.pose.position = {0, -0.5f, 0};
        ColliderDesc fc;
        fc.shape = BoxShape{{20, 0.5f, 20}};
        world.add_collider(world.create_body(floor), fc);
        for (const Pose& p : stack_poses()) {
            BodyDesc d;
            d.pose = p;
            BodyId id = world.create_body(d);
            ColliderDesc c;
            c.shape = BoxShape{glm::vec3(kBoxHalf)};
            world.add_collider(id, c);
            boxes.push_back(id);
        }
    }
    void step() { world.step(0.02f); }
    int sleeping() const {
        return int(
            std::count_if(boxes.begin(), boxes.end(), [&](BodyId b) { return world.sleeping(b); }));
    }
    float lowest() const {
        float y = 1e9f;
        for (BodyId b : boxes) y = std::min(y, world.pose(b).position.y);
        return y;
    }
};

// The same boxes in a bare Bullet world: a box shape per body (margins as the world gives them:
// 4 cm), combined friction 0.6 as the world's average of 0.6 and 0.6 (Bullet multiplies), no
// restitution, angular damping about the world's angular drag.
struct BareStack {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floor_shape{btVector3(20, 0.5f, 20)};
    btBoxShape box_shape{btVector3(kBoxHalf, kBoxHalf, kBoxHalf)};
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareStack() {
        world.setGravity(btVector3(0, -9.81f, 0));
        floor_shape.setMargin(0.04f);
        box_shape.setMargin(0.04f);
        add(&floor_shape, 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        for (const Pose& p : stack_poses()) {
            glm::quat q = p.rotation;
            add(&box_shape, 1,
                btTransform(btQuaternion(q.x, q.y, q.z, q.w),
                            btVector3(p.position.x, p.position.y, p.position.z)));
        }
    }
    ~BareStack() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void add(btBoxShape* shape, float mass, const btTransform& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(at));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
        info.m_friction = 0.7746f;  // squared: 0.6
        info.m_restitution = 0;
        info.m_angularDamping = 0.05f;  // (1 - 0.05)^dt, about 1 / (1 + 0.05 dt)
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    void step() { world.stepSimulation(0.02f, 0, 0.02f); }
    int sleeping() const {
        int n = 0;
        for (size_t i = 1; i < bodies.size(); ++i) n += !bodies[i]->isActive();
        return n;
    }
    float lowest() const {
        float y = 1e9f;
        for (size_t i = 1; i < bodies.size(); ++i)
            y = std::min(y, bodies[i]->getWorldTransform().getOrigin().y());
        return y;
    }
};

// range(0): steps to settle before timing (25: still settling, every box awake; 250: 5 s on,
// the columns asleep).
template <class Stack>
void BM_StackStep(benchmark::State& state, const char* what) {
    auto stack = std::make_unique<Stack>();
    for (int i = 0; i < state.range(0); ++i) stack->step();
    const int asleep_before = stack->sleeping();
    for (auto _ : state) stack->step();
    state.counters["asleep"] = asleep_before;
    if (stack->lowest() < kBoxHalf * 0.5f)
        state.SkipWithError("a box sank through the floor or fell off");
    std::fprintf(stderr, "%s after %ld steps: %d of %d asleep; lowest box centre %.3f m\n", what,
                 long(state.range(0)), asleep_before, kStackBoxes, stack->lowest());
}
void BM_StepWorld(benchmark::State& state) {
    BM_StackStep<StackWorld>(state, "world");
}
void BM_StepBareBullet(benchmark::State& state) {
    BM_StackStep<BareStack>(state, "bare Bullet");
}

// A fixed count of timed steps, so every run times the same stretch of the pile's life.
BENCHMARK(BM_StepWorld)->Arg(25)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBareBullet)->Arg(25)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWorld)->Arg(250)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBareBullet)->Arg(250)->Iterations(100)->Unit(benchmark::kMicrosecond);

// Prints the ratios (brute force time / world time) after the runs.
struct RatioReporter : benchmark::ConsoleReporter {
    std::vector<std::pair<std::string, double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times.emplace_back(r.benchmark_name(), r.GetAdjustedCPUTime());
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        for (auto& [n, t] : times) {
            if (n == name) return t;
        }
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!check() || !check_level()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* what, const std::string& world, const std::string& reference) {
        double t = reporter.time(world), ref = reporter.time(reference);
        if (t > 0 && ref > 0) std::printf("%s: brute force / world = %.1fx\n", what, ref / t);
    };
    ratio("ray cast", "BM_RaycastWorld", "BM_RaycastBruteForce");
    ratio("sphere overlap", "BM_OverlapWorld", "BM_OverlapBruteForce");
    ratio("level frame (1,000 rays + 100 overlaps)", "BM_LevelFrameWorld",
          "BM_LevelFrameBruteForce");
    ratio("level rays", "BM_LevelRaysWorld", "BM_LevelRaysBruteForce");
    ratio("level overlaps", "BM_LevelOverlapsWorld", "BM_LevelOverlapsBruteForce");
    // Times are in microseconds for these (their unit).
    double frame = reporter.time("BM_LevelFrameWorld");
    double rays = reporter.time("BM_LevelRaysWorld");
    double spheres = reporter.time("BM_LevelOverlapsWorld");
    if (frame > 0)
        std::printf(
            "level frame: %.0f us; %.2f us per query; %.2f us per ray, %.2f us per overlap\n",
            frame, frame / (kLevelRays + kLevelSpheres), rays / kLevelRays,
            spheres / kLevelSpheres);
    for (const char* settle : {"25", "250"}) {
        std::string suffix = std::string("/") + settle + "/iterations:100";
        double w = reporter.time("BM_StepWorld" + suffix);
        double bare = reporter.time("BM_StepBareBullet" + suffix);
        if (w > 0 && bare > 0)
            std::printf(
                "500 boxes after %s steps: World::step %.0f us, bare Bullet %.0f us, "
                "world / bare = %.2fx\n",
                settle, w, bare, w / bare);
    }
    benchmark::Shutdown();
    return 0;
}
