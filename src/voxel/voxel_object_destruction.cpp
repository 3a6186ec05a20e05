// Destruction of a voxel object: taking hits, removing voxels, cutting clusters into pieces,
// releasing pre-cut fragments, effects and sounds, and the rebuild that follows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "voxel/voxel_effects.h"
#include "voxel/voxel_fragment.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_object_jobs.h"
#include "voxel/voxel_struct.h"
#include "voxel_sound/sound_manager.h"

using voxel::RoutineRunning;

namespace {

// snprintf cuts the text at the buffer's size, so very large coordinates give a shortened log
// entry and no overrun.
std::string Vec3Text(const glm::vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

std::string FloatText(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}

// floor(value) as an int, 0 for NaN or negative, saturating at INT_MAX.
int FloorCount(double value) {
    // Written as a negated comparison because every comparison with NaN is false; `value <= 0.0`
    // would let NaN through to the cast.
    if (!(value > 0.0)) return 0;
    const double f = std::floor(value);
    // The limit is tested before the cast, since converting a double outside int's range is
    // undefined. An infinite value also ends up at the maximum.
    return f >= 2147483647.0 ? 2147483647 : static_cast<int>(f);
}

}  // namespace

void VoxelObject::AddDestruction(float strength, const glm::vec3& point, const glm::vec3& normal,
                                 float overrideMax) {
    if (destructible) ComputeCollision(strength, point, normal, overrideMax);
}

void VoxelObject::OnVoxelCollision(const pf::Collision& contact, float scale) {
    // The first contact is read below, so a collision without contacts has to stop here.
    if (!destructible || contact.contacts.empty()) return;
    // Impact speed times the caller's scale: a relative velocity of length 10 with scale 0.5 gives
    // strength 5, which ComputeCollision compares with minCollisionMag.
    const float strength = glm::length(contact.relativeVelocity) * scale;
    ComputeCollision(strength, contact.contacts[0].point, contact.contacts[0].normal, -1.0f);
}

void VoxelObject::ComputeCollision(float strength, const glm::vec3& point, const glm::vec3& normal,
                                   float overrideMax) {
    if (debug)
        pf::log("Destruction entering with strength: " + FloatText(strength) +
                ", point: " + Vec3Text(point) + ", normal: " + Vec3Text(normal) +
                ", overrideMax: " + FloatText(overrideMax));
    // The comparison is strict, so a hit exactly at the minimum does nothing. Several hits may
    // each start a routine, and those routines can overlap; destructionCount keeps track of them.
    if (strength > destructionGS->minCollisionMag)
        start_routine(CreateDestruction(strength, point, normal, overrideMax));
}

float VoxelObject::SearchRadius(float overrideMax) const {
    return voxel::SearchRadius(overrideMax, destructionGS->maxVoxelDistance);
}

glm::vec3 VoxelObject::WorldOfCell(const glm::vec3& cell) const {
    pf::Object* mesh = MeshObject();
    return mesh ? mesh->transform().transform_point(cell) : cell;
}

glm::vec3 VoxelObject::LocalOfWorld(const glm::vec3& world) const {
    pf::Object* mesh = MeshObject();
    return mesh ? mesh->transform().inverse_transform_point(world) : world;
}

// Not const because it works through finder_, the same finder that voxel removal, cluster cutting
// and collapse are given.
int VoxelObject::GetNearestVoxel(const glm::vec3& localPoint, float maxDistance) {
    return finder_.GetNearestVoxel(data, localPoint, maxDistance);
}

// The upper end of the range is exclusive, as the clip choice in CreateDestruction relies on too,
// so the draw is one of 0 to 5.
int VoxelObject::GetRandomNeighboar(int cell) const {
    return voxel::GetRandomNeighboar(data, cell, pf::Random::range(0, 6));
}

// Makes a free-standing object from voxels already cut out of the grid. It has no parent, so
// position and scale are set in world terms from the model's mesh object and objectScale.
pf::Object* VoxelObject::MakePiece(const std::string& name, const voxel::Cluster& cluster,
                                   float massShare, bool withImpulse, const glm::vec3& impulse) {
    pf::Object* piece = object().world().create_object(name);
    piece->transform().set_position(WorldOfCell(voxel::GetMinV3(cluster.voxels)));
    piece->transform().set_local_scale(glm::vec3(objectScale));
    auto* vs = piece->add_component<VoxelStruct>();
    vs->BuildObject(cluster.voxels, material, allocator, delayRecalculation,
                    isResetable ? this : nullptr);
    // Building can leave the piece marked for destruction. It then gets no body and must not enter
    // activateOnRecalculation.
    if (piece->destroy_pending()) return nullptr;
    // Mass follows the voxel count: with a share of 0.01, a piece of 50 voxels weighs 0.5.
    voxel::BodySettings body = OwnerBody(massShare * static_cast<float>(cluster.voxels.size()));
    // Limits set for the whole model are not passed on, so a piece can move and turn freely; drag,
    // angular drag and interpolation are kept.
    body.constraints = 0;
    body.collisionMode = 0;
    voxel::AddBody(*piece, body);
    if (withImpulse) voxel::AddImpulse(*piece, impulse);
    if (delayRecalculation) activateOnRecalculation.emplace_back(piece);
    return piece;
}

void VoxelObject::SpawnEffect(const glm::vec3& point, const glm::vec3& normal,
                              const glm::vec4& colour) {
    const pf::Template* effect = particle.get();
    if (!effect) return;
    pf::InstantiateOptions opt;
    opt.position = point;
    // A normal of almost no length cannot be normalised without dividing by about zero, so the
    // effect then points straight up.
    const glm::vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    // Turns the effect's y axis onto the surface normal.
    opt.rotation = glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), n);
    pf::Object* o = pf::instantiate(object().world(), *effect, opt);
    if (!o) return;
    voxel::SetEffectColour(*o, colour);
    voxel::RemoveAfter(*o, 1.0f);
}

// One hit from start to finish, spread over frames by its waits. It takes point and normal by
// value because the caller's references may be gone when it resumes. destructionCount includes it
// from the first statement until CommonEnd, so every way out must lower the count once; a leaked
// count would block collapse and later rebuilds.
pf::Routine VoxelObject::CreateDestruction(float relativeVel, glm::vec3 point, glm::vec3 normal,
                                           float overrideMax) {
    destructionCount += 1;
    const DestructionSoundSettings& sounds = *destructionSS;
    if (!sounds.collisionClip.empty() && SoundManager::instance) {
        const int pick = pf::Random::range(0, static_cast<int>(sounds.collisionClip.size()));
        // With a volume scale of 10, strength 5 plays at 0.5 and strength 50 is held at 2; weak
        // hits stay audible at 0.1.
        const float volume = std::clamp(relativeVel / sounds.soundVolumeScale, 0.1f, 2.0f);
        SoundManager::instance->Play(sounds.collisionClip[static_cast<size_t>(pick)], "Game", true,
                                     point, true, volume);
    }
    const DestructionGeneralSettings& gs = *destructionGS;
    const float r = SearchRadius(overrideMax);
    const int cells = data.CellCount();
    // Taken once before the cuts, so all pieces of this hit use the same mass per cell: a total of
    // 10 over 1000 cells gives 0.01.
    const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;

    switch (destructionType) {
        case DestructionType::PassiveVoxelRemoval:
        case DestructionType::ActiveVoxelRemoval: {
            const glm::vec3 p = LocalOfWorld(point);
            const int n = voxel::RemovalCount(relativeVel, gs.collisionStrength);
            // Overwritten by each removed voxel, so the effect takes the colour of the last one.
            // The starting magenta shows only if nothing was removed.
            glm::vec4 c(1.0f, 0.0f, 1.0f, 1.0f);
            const std::vector<voxel::RemovedVoxel> removed =
                voxel::RemoveNearestVoxels(data, finder_, p, n, r);
            for (const voxel::RemovedVoxel& rv : removed) {
                c = rv.color;
                // Both removal types take voxels out of the grid; only the active one throws a
                // cube for each.
                if (destructionType == DestructionType::ActiveVoxelRemoval)
                    MakeCube(data.Cell(rv.index), c, massShare, normal * gs.collisionForce);
            }
            if (delayRecalculation) co_await pf::NextFrame{};
            if (particle && n > 0) SpawnEffect(point, normal, c);
            break;
        }
        case DestructionType::FragmentationRemoval: {
            const glm::vec3 p = LocalOfWorld(point);
            const int n = voxel::RemovalCount(relativeVel, gs.collisionStrength);
            const DestructionFragmentNRSettings& fnr = *destructionFNRS;
            const float relativeScale = destructionFRS->relativeFragmentScale;
            long long j = 0;
            while (j < n) {
                const int randomSize =
                    relativeSize ? 0 : pf::Random::range(fnr.minFragmentSize, fnr.maxFragmentSize);
                const int size =
                    voxel::ClusterSize(relativeSize, relativeVel, relativeScale, randomSize);
                std::optional<voxel::Cluster> cluster = voxel::CutCluster(
                    data, finder_, p, size, r, [] { return pf::Random::range(0, 6); });
                // No cluster could be cut within the radius, so further turns are given up and the
                // hit finishes through CommonEnd.
                if (!cluster) break;
                if (delayRecalculation) co_await pf::NextFrame{};
                if (!cluster->voxels.empty()) {
                    MakePiece(object().name() + " Fragment", *cluster, massShare, true,
                              normal * gs.collisionForce);
                    j += static_cast<long long>(cluster->voxels.size());
                }
                // Each turn costs one more than the voxels it cut, so an empty cluster still
                // brings the loop nearer its end. With n = 10 and clusters of 4, j goes 0, 5, 10:
                // two pieces, 8 voxels.
                j += 1;
            }
            break;
        }
        case DestructionType::PreCalculatedFragments: {
            const DestructionPreFragmentSettings& pfs = *destructionPFS;
            const double s = static_cast<double>(relativeVel) * gs.collisionStrength;
            if (pfs.useJobFragmentation) {
                // The strength is divided by the mean fragment radius: radii 1 and 3 with s = 10
                // give 10 / 2 = 5 fragments. If both radii are zero, a positive s gives infinity,
                // which FloorCount turns into the largest int.
                const int n =
                    FloorCount(s / ((pfs.fragSphereRadiusMax + pfs.fragSphereRadiusMin) * 0.5));
                if (n <= 0) break;
                // There is one fragmentBuilder per object, so a hit waits while another one's
                // search occupies it. It waits nine frames at most; on the tenth check it gives up
                // and lowers the count itself, because it skips CommonEnd and its callbacks.
                for (int check = 1; fragmentBuilder; ++check) {
                    if (check >= 10) {
                        destructionCount -= 1;
                        co_return;
                    }
                    co_await pf::NextFrame{};
                }
                std::vector<std::optional<glm::vec3>> positions;
                positions.reserve(fragmentsT.size());
                // Empty slots are kept as nullopt so that an index from the search is also an
                // index into fragmentsT.
                for (const auto& ref : fragmentsT) {
                    if (pf::Object* o = ref.get())
                        positions.emplace_back(o->transform().position());
                    else
                        positions.emplace_back(std::nullopt);
                }
                fragmentBuilder = std::make_unique<FragmentBuilder>(positions, n, point);
                if (delayRecalculation) co_await pf::NextFrame{};
                if (!fragmentBuilder) break;  // disposed meanwhile (the model was used up)
                const std::vector<int> nearest = fragmentBuilder->GetFragments();
                fragmentBuilder->Dispose();
                for (int f : nearest) {
                    // An index out of range ends the whole list, whereas an empty slot or a
                    // fragment farther than r from the hit only skips that entry.
                    if (f < 0 || f >= static_cast<int>(fragmentsT.size())) break;
                    pf::Object* o = fragmentsT[static_cast<size_t>(f)].get();
                    if (!o) continue;
                    if (glm::length(o->transform().position() - point) > r) continue;
                    ReleaseFragment(f, normal);
                }
                // Emptied only after the results are used; this is what lets a hit waiting in the
                // loop above go ahead.
                fragmentBuilder.reset();
            } else {
                const int n = FloorCount(s);
                long long released = 0;
                // The lists are rebuilt on every turn because releasing a fragment changes which
                // ones still qualify.
                while (released < n) {
                    std::vector<std::optional<glm::vec3>> positions;
                    std::vector<bool> candidate;
                    for (const auto& ref : fragmentsT) {
                        pf::Object* o = ref.get();
                        positions.emplace_back(
                            o ? std::optional<glm::vec3>(o->transform().position()) : std::nullopt);
                        // Only fragments that exist and are still inactive can be chosen; active
                        // ones are passed over.
                        candidate.push_back(o && !o->active_self());
                    }
                    const int f = voxel::NearestFragment(positions, candidate, point, r);
                    if (f < 0) break;
                    ReleaseFragment(f, normal);
                    auto* frag = fragmentsT[static_cast<size_t>(f)]->get_component<VoxelFragment>();
                    // Progress is counted in voxels, not fragments: with n = 30 and fragments of
                    // 12 voxels, the total goes 12, 24, 36, so three are released. An object
                    // without a VoxelFragment counts as one.
                    released += frag ? static_cast<long long>(frag->fragment.size()) : 1;
                }
            }
            break;
        }
    }
    co_await CommonEnd(point, relativeVel);
}

void VoxelObject::MakeCube(const glm::ivec3& cell, const glm::vec4& colour, float mass,
                           const glm::vec3& impulse) {
    pf::Object* cube = object().world().create_object(object().name() + " Voxel");
    cube->transform().set_position(WorldOfCell(glm::vec3(cell)));
    cube->transform().set_local_scale(glm::vec3(objectScale));
    Voxel v;
    v.color = colour;
    v.active = true;
    // A local builder meshes a grid of a single cell, so the model's kept builders and their
    // buffers are not disturbed.
    MeshBuilderSafe b;
    b.StartMeshDrawing(VoxelData(glm::ivec3(1), {v}), pf::jobs::Allocator::Temp);
    std::optional<VoxelMesh> mesh = b.GetVoxelObject(false);
    b.Dispose();
    auto* filter = voxel::AddVoxelRenderer(*cube, material);
    if (mesh) filter->SetMesh(std::make_shared<const VoxelMesh>(std::move(*mesh)));
    cube->add_component<pf::BoxCollider>();
    // Unlike a piece, a cube has fixed drag values and takes only the interpolation from its
    // owner.
    voxel::BodySettings body;
    body.mass = mass;
    body.drag = 0.0f;
    body.angularDrag = 0.05f;
    body.interpolation = interpolation;
    // The cube stays hidden until the recalculation activates it, so it does not overlap the old
    // mesh that still shows its voxel.
    if (delayRecalculation) {
        cube->set_active(false);
        activateOnRecalculation.emplace_back(cube);
    }
    voxel::AddBody(*cube, body);
    // The body is added first because the impulse acts on it.
    voxel::AddImpulse(*cube, impulse);
}

void VoxelObject::GiveModelBody() {
    pf::Object* mesh = MeshObject();
    if (!mesh) return;
    // The collider is made convex before the body is added, since physics engines commonly do not
    // support concave mesh colliders on moving bodies. The flag records the choice even when there
    // is no collider yet.
    colliderConvex_ = true;
    if (auto* c = mesh->get_component<pf::MeshCollider>()) {
        c->convex = true;
        if (c->enabled()) c->refresh();
    }
    voxel::AddBody(*mesh, OwnerBody(totalMass));
    activeRb = true;
}

// The shared ending of a hit: callbacks first, then perhaps a body for the model, then the
// rebuild. The voxels are already gone from the grid when listeners run, but the mesh on show is
// still the old one.
pf::Routine VoxelObject::CommonEnd(glm::vec3 point, float relativeVel) {
    if (collapse) needsCollapsing = true;
    (*onDestruction)(point, relativeVel);
    // Updated after onDestruction has run, so its listeners still read the previous share. With
    // 1000 voxels at first and 750 left it becomes 0.25; an initial count of zero gives 0 instead
    // of a division by zero.
    destructionPercentage = initialVoxelCount > 0 ? 1.0f - static_cast<float>(GetVoxelCount()) /
                                                               static_cast<float>(initialVoxelCount)
                                                  : 0.0f;
    (*onDestructionPercentage)(destructionPercentage, this);
    pf::Object* mesh = MeshObject();
    if (mesh && !mesh->get_component<pf::Rigidbody>() && destructionGS->physicsOnCollision)
        GiveModelBody();
    // Only the last hit still in progress rebuilds: if three overlap and end in turn, the first
    // two lower the count to 1 and the third starts one rebuild for all of them.
    if (destructionCount == 1) {
        // A rebuild already running is allowed to finish, not stopped as the collapse code does.
        // This hit stays counted during the wait, which also keeps a collapse job from starting.
        if (RoutineRunning(recalculationI))
            co_await pf::WaitUntil([this] { return !RoutineRunning(recalculationI); });
        recalculationI = start_routine(CreateVoxelMesh(meshFiler, false));
    }
    destructionCount -= 1;
}
