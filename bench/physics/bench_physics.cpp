// Ray casts and sphere overlaps through the world's broadphase against a brute-force loop over
// every collider of the same scene (2,000 boxes). The brute-force loops compute the same answers
// and are checked against the world's before timing (ray distances agree within 1 cm: Bullet's
// convex ray cast converges to about a millimetre, and tiny input differences move it).
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

#include "platform/physics/world.h"

namespace {

using namespace pf::physics;

struct Box {
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 half;
};

struct Scene {
    World world;
    std::vector<Box> boxes;          // index = user id of the collider
    std::vector<btBoxShape> shapes;  // the same boxes for the brute-force ray test
    std::vector<btTransform> transforms;
    std::vector<glm::vec3> ray_origins, ray_dirs, sphere_centers;

    Scene() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-100.0f, 100.0f), size(0.2f, 1.5f),
            angle(0.0f, 6.2831853f), unit(-1.0f, 1.0f);
        boxes.reserve(2000);
        shapes.reserve(2000);
        for (int i = 0; i < 2000; ++i) {
            Box b{{pos(rng), pos(rng) * 0.1f, pos(rng)},
                  glm::angleAxis(angle(rng), glm::vec3(0, 1, 0)),
                  {size(rng), size(rng), size(rng)}};
            BodyDesc d;
            d.mass = 0;
            d.pose = {b.center, b.rotation};
            BodyId id = world.create_body(d);
            ColliderDesc c;
            c.shape = BoxShape{b.half};
            c.user_id = uint64_t(i);
            world.add_collider(id, c);
            boxes.push_back(b);
            shapes.emplace_back(btVector3(b.half.x, b.half.y, b.half.z));
            shapes.back().setMargin(
                std::min(0.04f, 0.2f * std::min({b.half.x, b.half.y, b.half.z})));
            glm::quat q = glm::normalize(b.rotation);  // as the world stores it
            transforms.emplace_back(btQuaternion(q.x, q.y, q.z, q.w),
                                    btVector3(b.center.x, b.center.y, b.center.z));
        }
        world.step(0.02f);
        for (int i = 0; i < 256; ++i) {
            ray_origins.push_back({pos(rng), pos(rng) * 0.1f, pos(rng)});
            glm::vec3 d(unit(rng), unit(rng) * 0.1f, unit(rng));
            ray_dirs.push_back(d / glm::length(d));
            sphere_centers.push_back({pos(rng), pos(rng) * 0.1f, pos(rng)});
        }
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
    if (!check()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ray = reporter.time("BM_RaycastWorld"), ray_ref = reporter.time("BM_RaycastBruteForce");
    double ov = reporter.time("BM_OverlapWorld"), ov_ref = reporter.time("BM_OverlapBruteForce");
    if (ray > 0) std::printf("ray cast: brute force / world = %.1fx\n", ray_ref / ray);
    if (ov > 0) std::printf("sphere overlap: brute force / world = %.1fx\n", ov_ref / ov);
    benchmark::Shutdown();
    return 0;
}
