#include "voxel/voxel_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtx/quaternion.hpp>

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/files/packaged_files.h"
#include "platform/log/log.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "platform/vox/vox_reader.h"
#include "voxel/mesh_build_state.h"
#include "voxel/voxel_collider.h"
#include "voxel/voxel_effects.h"
#include "voxel/voxel_fragment.h"
#include "voxel/voxel_from_vox.h"
#include "voxel/voxel_struct.h"
#include "voxel_sound/sound_manager.h"

namespace {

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

// Headless runs must repeat to the bit, so there a job's result is taken after a fixed number of
// frames rather than whenever the worker happens to finish; with a window it is taken as soon
// as it is ready.
bool JobReady(bool completed) {
    const pf::Engine* engine = pf::Engine::current();
    return completed && !(engine && engine->options().headless);
}

bool RoutineRunning(pf::RoutineId id) {
    const pf::RoutineScheduler* s = pf::RoutineScheduler::current();
    return s && s->is_running(id);
}

// floor(value) as an int, 0 for NaN or negative, saturating at INT_MAX.
int FloorCount(double value) {
    if (!(value > 0.0)) return 0;
    const double f = std::floor(value);
    return f >= 2147483647.0 ? 2147483647 : static_cast<int>(f);
}

// Marks a kept builder as used by one build; clears the mark when the build's routine ends,
// finished or stopped (it lives in the routine's frame and touches only the shared flag).
struct BuilderLease {
    std::shared_ptr<bool> busy;
    BuilderLease() = default;
    BuilderLease(const BuilderLease&) = delete;
    BuilderLease& operator=(const BuilderLease&) = delete;
    ~BuilderLease() {
        if (busy) *busy = false;
    }
};

// The kept builder of a kind, made on first use.
template <class B>
B* KeepBuilder(std::shared_ptr<B>& kept) {
    if (!kept) kept = std::make_shared<B>();
    return kept.get();
}

// The builder for a new build: the kept one, or, while another build of this object still uses
// it, one of its own for this build alone (as when builds overlap after a reset or a collapse).
template <class B>
std::shared_ptr<B> LeaseBuilder(std::shared_ptr<B>& kept, const std::shared_ptr<bool>& busy,
                                BuilderLease& lease) {
    KeepBuilder(kept);
    if (*busy) return std::make_shared<B>();
    *busy = true;
    lease.busy = busy;
    return kept;
}

}  // namespace

VoxelObject::VoxelObject()
    : destructionGS(std::make_shared<DestructionGeneralSettings>()),
      destructionSS(std::make_shared<DestructionSoundSettings>()),
      destructionFNRS(std::make_shared<DestructionFragmentNRSettings>()),
      destructionFRS(std::make_shared<DestructionFragmentRSettings>()),
      destructionPFS(std::make_shared<DestructionPreFragmentSettings>()) {}

VoxelObject::VoxelObject(CloneTag) : VoxelObject() {
    notBuildOnStart = true;
}

// ------------------------------------------------------------------ loading

void VoxelObject::Awake() {
    if (notBuildOnStart) return;
    Load();
}

void VoxelObject::Load() {
    destructionCount = 0;
    pf::PackagedFiles& files = pf::PackagedFiles::shared();
    if (!files.exists(path)) {
        pf::log_warning("File with path " + path + " not found! \n Checked path: " + path);
        return;
    }
    if (debug) pf::log("Reading Model...");
    std::string error;
    auto bytes = files.read_bytes(path, &error);
    if (!bytes) {
        pf::log_warning("File with path " + path + " could not be read: " + error);
        return;
    }
    pf::vox::VoxResult result = pf::vox::read_vox(*bytes);
    if (!result.ok()) {
        pf::log_error(path + ": not a readable voxel model: " + result.error.message);
        return;
    }
    DrawVoxelFile(*result.file);
}

void VoxelObject::DrawVoxelFile(const pf::vox::VoxFile& file) {
    const std::vector<const pf::vox::Model*> models = voxel::ModelsInBuildOrder(file);
    const glm::vec3 meshPosition(-0.5f, 0.5f, 0.5f);
    if (!buildEntire) {
        if (buildModel < 0 || buildModel >= static_cast<int>(models.size())) return;
        pf::Object* mesh = voxel::MakeMeshObject(
            object(), "VoxelModel " + std::to_string(buildModel), meshPosition, material);
        transform().set_local_scale(glm::vec3(objectScale));
        meshFiler.reset(mesh->get_component<VoxelMeshFilter>());
        BuildModel(file, *models[static_cast<size_t>(buildModel)], buildModel);
        return;
    }
    for (int i = 0; i < static_cast<int>(models.size()); ++i) {
        const pf::vox::Model& model = *models[static_cast<size_t>(i)];
        if (i == 0) {
            pf::Object* mesh =
                voxel::MakeMeshObject(object(), "VoxelModel 0", meshPosition, material);
            transform().set_local_scale(glm::vec3(objectScale));
            meshFiler.reset(mesh->get_component<VoxelMeshFilter>());
            if (!BuildModel(file, model, 0)) return;
            continue;
        }
        pf::Object* cloneObject = object().world().create_object(
            object().name() + " " + std::to_string(i + 1), object().parent());
        cloneObject->transform().set_position_and_rotation(transform().position(),
                                                           transform().rotation());
        cloneObject->transform().set_local_scale(glm::vec3(objectScale));
        auto* clone = cloneObject->add_component<VoxelObject>(CloneTag{});
        clone->debug = debug;
        clone->material = material;
        clone->destructible = destructible;
        clone->pivotType = pivotType;
        clone->destructionCount = destructionCount;
        clone->destructionGS = destructionGS;
        clone->destructionSS = destructionSS;
        clone->destructionFNRS = destructionFNRS;
        clone->destructionFRS = destructionFRS;
        clone->destructionPFS = destructionPFS;
        clone->relativeSize = relativeSize;
        clone->particle = particle;
        clone->destructionType = destructionType;
        clone->totalMass = totalMass;
        clone->drag = drag;
        clone->angularDrag = angularDrag;
        clone->constraints = constraints;
        clone->interpolation = interpolation;
        clone->collisionMode = collisionMode;
        clone->useConvexCollider = useConvexCollider;
        clone->use32BitInt = use32BitInt;
        clone->generationType = generationType;
        clone->loadingTime = loadingTime;
        clone->isResetable = isResetable;
        clone->delayRecalculation = delayRecalculation;
        clone->collapse = collapse;
        clone->collapsePhysicsLimit = collapsePhysicsLimit;
        clone->physicsOnCollapse = physicsOnCollapse;
        clone->objectScale = objectScale;
        clone->startWithPhysics = startWithPhysics;
        clone->path = path;
        clone->exportMesh = exportMesh;
        clone->addVoxelCollider = addVoxelCollider;
        clone->collisionScale = collisionScale;
        clone->destroyWhenFullyDestroyed = destroyWhenFullyDestroyed;
        clone->onDestruction = onDestruction;
        clone->onFullyDestructed = onFullyDestructed;
        clone->onDestructionPercentage = onDestructionPercentage;
        pf::Object* mesh = voxel::MakeMeshObject(*cloneObject, "VoxelModel " + std::to_string(i),
                                                 meshPosition, material);
        clone->meshFiler.reset(mesh->get_component<VoxelMeshFilter>());
        if (!clone->BuildModel(file, model, i)) return;
    }
}

bool VoxelObject::BuildModel(const pf::vox::VoxFile& file, const pf::vox::Model& model,
                             int modelIndex) {
    activateOnRecalculation.clear();
    length = model.size;
    const long long cells = 1LL * length.x * length.y * length.z;
    arrayLength =
        voxel::MeshArrayLength(cells > 2147483647LL ? 2147483647 : static_cast<int>(cells));
    if (debug) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d/%d/%d", length.x, length.y, length.z);
        pf::log(std::string("Read Model Dimensions: ") + buf);
    }
    std::optional<VoxelData> grid = GenerateVoxelData(file, model);
    if (!grid) return false;
    data = std::move(*grid);
    if (isResetable) dataCopy = data;
    initialVoxelCount = GetVoxelCount();
    finder_.Rebuild(data);
    if (destructible && !destructionSS->collisionClip.empty() && !SoundManager::instance) {
        destructionSS->collisionClip.clear();
        pf::log_warning(
            "You are using collision clips, but there is no Sound Manager in the scene!");
    }
    if (destructionType == DestructionType::PreCalculatedFragments && destructible)
        PrecalculateFragments(modelIndex);
    built_ = true;
    FinishModel();
    return true;
}

pf::Object* VoxelObject::MeshObject() const {
    VoxelMeshFilter* f = meshFiler.get();
    return f ? &f->object() : nullptr;
}

voxel::BodySettings VoxelObject::OwnerBody(float mass) const {
    voxel::BodySettings s;
    s.mass = mass;
    s.drag = drag;
    s.angularDrag = angularDrag;
    s.constraints = constraints;
    s.interpolation = interpolation;
    s.collisionMode = collisionMode;
    return s;
}

void VoxelObject::FinishModel() {
    if (debug) pf::log("Creating Mesh...");
    pf::Object* mesh = MeshObject();
    if (!mesh) return;
    // The mesh collider itself is made with the first mesh (a collider without one would be
    // refused by the physics world); here only its kind is decided.
    colliderConvex_ = useConvexCollider;
    if (addVoxelCollider) {
        auto* vc = mesh->add_component<VoxelCollider>();
        vc->collisionScale = collisionScale;
    }
    if (startWithPhysics) {
        colliderConvex_ = true;
        voxel::AddBody(*mesh, OwnerBody(totalMass));
        activeRb = true;
    } else {
        activeRb = false;
    }
    StartRoutine(CreateVoxelMesh(meshFiler, true));
}

pf::Routine VoxelObject::CreateVoxelMesh(pf::Ref<VoxelMeshFilter> filter, bool forceSafe) {
    ++meshBuildsStarted;
    const GenerationType kind = forceSafe ? GenerationType::Safe : generationType;
    const int slot = BuilderSlot(kind);
    BuilderLease lease;  // frees the kept builder however this routine ends
    std::shared_ptr<voxel::MeshBuilderBase> running;
    if (kind == GenerationType::Safe) {
        auto b = LeaseBuilder(safeBuilder, keptBusy_[slot], lease);
        b->StartMeshDrawing(data, allocator);
        running = std::move(b);
    } else if (kind == GenerationType::Normal) {
        auto b = LeaseBuilder(builder, keptBusy_[slot], lease);
        b->StartMeshDrawing(data, arrayLength, allocator, scheduleParallel);
        running = std::move(b);
    } else if (kind == GenerationType::Fast) {
        auto b = LeaseBuilder(parallelBuilder, keptBusy_[slot], lease);
        b->StartMeshDrawing(data, arrayLength, allocator, scheduleParallel);
        running = std::move(b);
    }
    if (running) {
        latestBuild_[slot] = running;
        int counter = 0;
        while (counter < loadingTime && !JobReady(running->IsCompleted())) {
            co_await pf::NextFrame{};
            ++counter;
        }
        std::optional<VoxelMesh> mesh = running->GetVoxelObject(use32BitInt);
        running->Dispose();
        if (latestBuild_[slot] == running) latestBuild_[slot].reset();
        if (!mesh) co_return;

        VoxelMeshFilter* f = filter.get();
        if (mesh->Empty()) {
            if (onFullyDestructed->size() > 0) (*onFullyDestructed)();
            ForceJobDispose();
            if (destroyWhenFullyDestroyed) {
                object().world().destroy(&object());
            } else {
                destructible = false;
                if (f) {
                    f->Clear();
                    ReplaceShownMesh(nullptr);
                    if (createCollider)
                        voxel::SetColliderMesh(f->object(), nullptr, colliderConvex_);
                }
            }
            co_return;
        }
        if (f) {
            auto shown = std::make_shared<VoxelMesh>(std::move(*mesh));
            f->SetMesh(shown);
            ProcessPivot();
            if (createCollider) voxel::SetColliderMesh(f->object(), shown.get(), colliderConvex_);
            if (debug) {
                char buf[160];
                std::snprintf(
                    buf, sizeof buf,
                    "Finished Building Mesh: verts %zu, triangles %zu, uvs %zu, color %zu",
                    shown->vertices.size(), shown->triangles.size(), shown->uvs.size(),
                    shown->colors.size());
                pf::log(buf);
            }
            ReplaceShownMesh(std::move(shown));
        }
    }
    if (delayRecalculation && !activateOnRecalculation.empty()) {
        const std::vector<pf::Ref<pf::Object>> list = std::move(activateOnRecalculation);
        activateOnRecalculation.clear();
        for (const auto& ref : list) {
            pf::Object* o = ref.get();
            if (!o) continue;
            while (o->parent()) o = o->parent();
            o->set_active(true);
        }
    }
}

void VoxelObject::ProcessPivot() {
    if (pivotSet) return;
    pivotSet = true;
    VoxelMeshFilter* f = meshFiler.get();
    if (!f || !f->mesh || pivotType == PivotType::Standard) return;
    const glm::vec3 p = pivotType == PivotType::Center
                            ? (f->mesh->boundsMin + f->mesh->boundsMax) * 0.5f
                            : f->mesh->boundsMin;
    pf::Transform& t = f->object().transform();
    t.set_position(t.transform_point(p));
    t.set_local_position(-t.local_position());
    t.set_local_position(t.local_position() + glm::vec3(-0.5f, 0.5f, 0.5f));
}

void VoxelObject::QuitRecalculation() {
    if (RoutineRunning(recalculationI)) StopRoutine(recalculationI);
    recalculationI = {};
    // The builders stay, with their buffers, for the next build.
    for (auto& b : latestBuild_) {
        if (b) b->Dispose();
        b.reset();
    }
}

void VoxelObject::ForceJobDispose() {
    for (auto& b : latestBuild_) {
        if (b) b->Dispose();
        b.reset();
    }
    if (fragmentBuilder) fragmentBuilder->Dispose();
    fragmentBuilder.reset();
    if (collapseBuilder) collapseBuilder->Dispose();
    collapseBuilder.reset();
    activeCollapsing = false;
}

int VoxelObject::BuilderSlot(GenerationType kind) {
    switch (kind) {
        case GenerationType::Normal:
            return 0;
        case GenerationType::Fast:
            return 1;
        case GenerationType::Safe:
            return 2;
    }
    return -1;
}

const voxel::MeshBuilderBase* VoxelObject::KeptBuilder(GenerationType kind) const {
    switch (kind) {
        case GenerationType::Normal:
            return builder.get();
        case GenerationType::Fast:
            return parallelBuilder.get();
        case GenerationType::Safe:
            return safeBuilder.get();
    }
    return nullptr;
}

void VoxelObject::ReplaceShownMesh(std::shared_ptr<VoxelMesh> next) {
    std::shared_ptr<VoxelMesh> old = std::move(shown_);
    shown_ = std::move(next);
    // Still held elsewhere (the filter, or anyone who copied the filter's mesh): it must stay
    // as it is, so it is left to its holders.
    if (!old || old.use_count() != 1) return;
    voxel::MeshBuilderBase* target = nullptr;
    if (generationType == GenerationType::Safe)
        target = KeepBuilder(safeBuilder);
    else if (generationType == GenerationType::Normal)
        target = KeepBuilder(builder);
    else if (generationType == GenerationType::Fast)
        target = KeepBuilder(parallelBuilder);
    if (!target) return;
    target->Recycle(std::move(*old));
    ++meshesRecycled;
}

void VoxelObject::ResetModel(bool removeFragments) {
    if (!isResetable) {
        pf::log_warning(
            "You can not reset a Voxel Object that is not set to be resetable. Make sure to check "
            "the "
            "resetable bool!");
        return;
    }
    ForceJobDispose();
    StopAllRoutines();
    recalculationI = {};
    destructible = true;
    destructionCount = 0;
    destructionPercentage = 0.0f;
    data = VoxelData(dataCopy.Size, dataCopy.Blocks);
    finder_.Rebuild(data);
    if (removeFragments) {
        pf::World& world = object().world();
        if (destructionType == DestructionType::PreCalculatedFragments) {
            for (VoxelFragment* frag : world.find_objects_of_type<VoxelFragment>(true)) {
                if (frag->voxOrigin.get() != this) continue;
                if (pf::Object* parent = fragmentParent.get())
                    frag->transform().set_parent(&parent->transform(), true);
                frag->ResetFrag();
            }
        } else if (destructionType == DestructionType::FragmentationRemoval) {
            for (VoxelStruct* piece : world.find_objects_of_type<VoxelStruct>(true)) {
                if (piece->voxOrigin.get() != this) continue;
                pf::Object* root = &piece->object();
                while (root->parent()) root = root->parent();
                world.destroy(root);
            }
        }
    }
    StartRoutine(CreateVoxelMesh(meshFiler, false));
}

void VoxelObject::Reset() {
    destructionGS = std::make_shared<DestructionGeneralSettings>();
    destructionSS = std::make_shared<DestructionSoundSettings>();
    destructionFNRS = std::make_shared<DestructionFragmentNRSettings>();
    destructionFRS = std::make_shared<DestructionFragmentRSettings>();
    destructionPFS = std::make_shared<DestructionPreFragmentSettings>();
}

void VoxelObject::OnDestroy() {
    ForceJobDispose();
    // Builds still running are waited for; their buffers and the recycled meshes go with the
    // object.
    for (voxel::MeshBuilderBase* b : std::initializer_list<voxel::MeshBuilderBase*>{
             builder.get(), parallelBuilder.get(), safeBuilder.get()})
        if (b) b->ReleaseBuffers();
    shown_.reset();
}
void VoxelObject::OnApplicationQuit() {
    ForceJobDispose();
}

// ------------------------------------------------------------------ destruction

void VoxelObject::AddDestruction(float strength, const glm::vec3& point, const glm::vec3& normal,
                                 float overrideMax) {
    if (destructible) ComputeCollision(strength, point, normal, overrideMax);
}

void VoxelObject::OnVoxelCollision(const pf::Collision& contact, float scale) {
    if (!destructible || contact.contacts.empty()) return;
    const float strength = glm::length(contact.relativeVelocity) * scale;
    ComputeCollision(strength, contact.contacts[0].point, contact.contacts[0].normal, -1.0f);
}

void VoxelObject::ComputeCollision(float strength, const glm::vec3& point, const glm::vec3& normal,
                                   float overrideMax) {
    if (debug)
        pf::log("Destruction entering with strength: " + FloatText(strength) +
                ", point: " + Vec3Text(point) + ", normal: " + Vec3Text(normal) +
                ", overrideMax: " + FloatText(overrideMax));
    if (strength > destructionGS->minCollisionMag)
        StartRoutine(CreateDestruction(strength, point, normal, overrideMax));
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

int VoxelObject::GetNearestVoxel(const glm::vec3& localPoint, float maxDistance) {
    return finder_.GetNearestVoxel(data, localPoint, maxDistance);
}

int VoxelObject::GetRandomNeighboar(int cell) const {
    return voxel::GetRandomNeighboar(data, cell, pf::Random::range(0, 6));
}

pf::Object* VoxelObject::MakePiece(const std::string& name, const voxel::Cluster& cluster,
                                   float massShare, bool withImpulse, const glm::vec3& impulse) {
    pf::Object* piece = object().world().create_object(name);
    piece->transform().set_position(WorldOfCell(voxel::GetMinV3(cluster.voxels)));
    piece->transform().set_local_scale(glm::vec3(objectScale));
    auto* vs = piece->add_component<VoxelStruct>();
    vs->BuildObject(cluster.voxels, material, allocator, delayRecalculation,
                    isResetable ? this : nullptr);
    if (piece->destroy_pending()) return nullptr;
    voxel::BodySettings body = OwnerBody(massShare * static_cast<float>(cluster.voxels.size()));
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
    const glm::vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    opt.rotation = glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), n);
    pf::Object* o = pf::instantiate(object().world(), *effect, opt);
    if (!o) return;
    voxel::SetEffectColour(*o, colour);
    voxel::RemoveAfter(*o, 1.0f);
}

pf::Routine VoxelObject::CreateDestruction(float relativeVel, glm::vec3 point, glm::vec3 normal,
                                           float overrideMax) {
    destructionCount += 1;
    const DestructionSoundSettings& sounds = *destructionSS;
    if (!sounds.collisionClip.empty() && SoundManager::instance) {
        const int pick = pf::Random::range(0, static_cast<int>(sounds.collisionClip.size()));
        const float volume = std::clamp(relativeVel / sounds.soundVolumeScale, 0.1f, 2.0f);
        SoundManager::instance->Play(sounds.collisionClip[static_cast<size_t>(pick)], "Game", true,
                                     point, true, volume);
    }
    const DestructionGeneralSettings& gs = *destructionGS;
    const float r = SearchRadius(overrideMax);
    const int cells = data.CellCount();
    const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;

    switch (destructionType) {
        case DestructionType::PassiveVoxelRemoval:
        case DestructionType::ActiveVoxelRemoval: {
            const glm::vec3 p = LocalOfWorld(point);
            const int n = voxel::RemovalCount(relativeVel, gs.collisionStrength);
            glm::vec4 c(1.0f, 0.0f, 1.0f, 1.0f);
            const std::vector<voxel::RemovedVoxel> removed =
                voxel::RemoveNearestVoxels(data, finder_, p, n, r);
            for (const voxel::RemovedVoxel& rv : removed) {
                c = rv.color;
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
                if (!cluster) break;
                if (delayRecalculation) co_await pf::NextFrame{};
                if (!cluster->voxels.empty()) {
                    MakePiece(object().name() + " Fragment", *cluster, massShare, true,
                              normal * gs.collisionForce);
                    j += static_cast<long long>(cluster->voxels.size());
                }
                j += 1;
            }
            break;
        }
        case DestructionType::PreCalculatedFragments: {
            const DestructionPreFragmentSettings& pfs = *destructionPFS;
            const double s = static_cast<double>(relativeVel) * gs.collisionStrength;
            if (pfs.useJobFragmentation) {
                const int n =
                    FloorCount(s / ((pfs.fragSphereRadiusMax + pfs.fragSphereRadiusMin) * 0.5));
                if (n <= 0) break;
                for (int check = 1; fragmentBuilder; ++check) {
                    if (check >= 10) {
                        destructionCount -= 1;
                        co_return;
                    }
                    co_await pf::NextFrame{};
                }
                std::vector<std::optional<glm::vec3>> positions;
                positions.reserve(fragmentsT.size());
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
                    if (f < 0 || f >= static_cast<int>(fragmentsT.size())) break;
                    pf::Object* o = fragmentsT[static_cast<size_t>(f)].get();
                    if (!o) continue;
                    if (glm::length(o->transform().position() - point) > r) continue;
                    ReleaseFragment(f, normal);
                }
                fragmentBuilder.reset();
            } else {
                const int n = FloorCount(s);
                long long released = 0;
                while (released < n) {
                    std::vector<std::optional<glm::vec3>> positions;
                    std::vector<bool> candidate;
                    for (const auto& ref : fragmentsT) {
                        pf::Object* o = ref.get();
                        positions.emplace_back(
                            o ? std::optional<glm::vec3>(o->transform().position()) : std::nullopt);
                        candidate.push_back(o && !o->active_self());
                    }
                    const int f = voxel::NearestFragment(positions, candidate, point, r);
                    if (f < 0) break;
                    ReleaseFragment(f, normal);
                    auto* frag = fragmentsT[static_cast<size_t>(f)]->get_component<VoxelFragment>();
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
    MeshBuilderSafe b;
    b.StartMeshDrawing(VoxelData(glm::ivec3(1), {v}), pf::jobs::Allocator::Temp);
    std::optional<VoxelMesh> mesh = b.GetVoxelObject(false);
    b.Dispose();
    auto* filter = voxel::AddVoxelRenderer(*cube, material);
    if (mesh) filter->SetMesh(std::make_shared<const VoxelMesh>(std::move(*mesh)));
    cube->add_component<pf::BoxCollider>();
    voxel::BodySettings body;
    body.mass = mass;
    body.drag = 0.0f;
    body.angularDrag = 0.05f;
    body.interpolation = interpolation;
    if (delayRecalculation) {
        cube->set_active(false);
        activateOnRecalculation.emplace_back(cube);
    }
    voxel::AddBody(*cube, body);
    voxel::AddImpulse(*cube, impulse);
}

void VoxelObject::ReleaseFragment(int f, const glm::vec3& normal) {
    pf::Object* o = fragmentsT[static_cast<size_t>(f)].get();
    if (!o) return;
    auto* frag = o->get_component<VoxelFragment>();
    if (!frag) return;
    const int cells = data.CellCount();
    for (int idx : frag->fragment)
        if (idx >= 0 && idx < cells) data.Blocks[static_cast<size_t>(idx)].active = false;
    const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;
    voxel::AddBody(*o, OwnerBody(massShare * static_cast<float>(frag->fragment.size())));
    o->set_active(true);
    o->transform().set_parent(nullptr, true);
    voxel::AddImpulse(*o, normal * destructionGS->collisionForce);
}

void VoxelObject::GiveModelBody() {
    pf::Object* mesh = MeshObject();
    if (!mesh) return;
    colliderConvex_ = true;
    if (auto* c = mesh->get_component<pf::MeshCollider>()) {
        c->convex = true;
        if (c->enabled()) c->refresh();
    }
    voxel::AddBody(*mesh, OwnerBody(totalMass));
    activeRb = true;
}

pf::Routine VoxelObject::CommonEnd(glm::vec3 point, float relativeVel) {
    if (collapse) needsCollapsing = true;
    (*onDestruction)(point, relativeVel);
    destructionPercentage = initialVoxelCount > 0 ? 1.0f - static_cast<float>(GetVoxelCount()) /
                                                               static_cast<float>(initialVoxelCount)
                                                  : 0.0f;
    (*onDestructionPercentage)(destructionPercentage, this);
    pf::Object* mesh = MeshObject();
    if (mesh && !mesh->get_component<pf::Rigidbody>() && destructionGS->physicsOnCollision)
        GiveModelBody();
    if (destructionCount == 1) {
        if (RoutineRunning(recalculationI))
            co_await pf::WaitUntil([this] { return !RoutineRunning(recalculationI); });
        recalculationI = StartRoutine(CreateVoxelMesh(meshFiler, false));
    }
    destructionCount -= 1;
}

// ------------------------------------------------------------------ fragments

void VoxelObject::PrecalculateFragments(int modelIndex) {
    const std::string textPath = voxel::FragmentTextPath(path, modelIndex);
    pf::PackagedFiles& files = pf::PackagedFiles::shared();
    if (files.exists(textPath)) {
        std::string error;
        if (auto text = files.read_text(textPath, &error)) {
            fragmentTextPath_ = textPath;
            ProcessFragments(*text);
            fragmentTextPath_.clear();
            return;
        }
        pf::log_warning("Fragment file " + textPath + " could not be read: " + error);
    }
    LoadFragments();
}

void VoxelObject::ProcessFragments(const std::string& text) {
    voxel::FragmentText parsed = voxel::ParseFragmentText(text, data.CellCount());
    if (parsed.badEntries > 0) {
        std::string msg = "Fragment file " +
                          (fragmentTextPath_.empty() ? std::string("text") : fragmentTextPath_) +
                          ": " + std::to_string(parsed.badEntries) +
                          " malformed entries left out (expected cell indices separated by ',')";
        for (const std::string& p : parsed.problems) msg += "; " + p;
        pf::log_warning(msg);
    }
    BuildFragments(parsed.fragments);
}

void VoxelObject::LoadFragments() {
    pf::log_warning("No Fragment File found, consider precaulculating Fragments in the Editor");
    const DestructionPreFragmentSettings& pfs = *destructionPFS;
    auto computed = voxel::ComputeFragments(data, [&pfs] {
        return pf::Random::range(pfs.fragSphereRadiusMin, pfs.fragSphereRadiusMax);
    });
    if (!computed) return;
    std::vector<std::optional<std::vector<int>>> slots;
    slots.reserve(computed->size());
    for (auto& f : *computed) slots.emplace_back(std::move(f));
    BuildFragments(slots);
}

void VoxelObject::BuildFragments(const std::vector<std::optional<std::vector<int>>>& fragments) {
    pf::Object* mesh = MeshObject();
    if (!mesh) return;
    pf::World& world = object().world();
    pf::Object* parent = world.create_object("FragmentParent", mesh);
    parent->transform().set_local_position(glm::vec3(0.0f));
    parent->transform().set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    parent->transform().set_local_scale(glm::vec3(1.0f));
    fragmentParent.reset(parent);
    fragmentsT.assign(fragments.size(), pf::Ref<pf::Object>());
    const int cells = data.CellCount();
    const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;
    for (size_t e = 0; e < fragments.size(); ++e) {
        if (!fragments[e] || fragments[e]->empty()) continue;
        const std::vector<int>& indices = *fragments[e];
        if (debug) {
            const glm::vec4 tint(pf::Random::value(), pf::Random::value(), pf::Random::value(),
                                 1.0f);
            for (int idx : indices) data.Blocks[static_cast<size_t>(idx)].color = tint;
        }
        std::vector<voxel::PieceVoxel> voxels;
        voxels.reserve(indices.size());
        for (int idx : indices) voxels.push_back(voxel::PieceVoxelOf(data, idx));
        pf::Object* o = world.create_object(object().name() + " Fragment " + std::to_string(e));
        o->transform().set_position(WorldOfCell(voxel::GetMinV3(voxels)));
        o->transform().set_parent(&parent->transform(), true);
        o->transform().set_local_scale(glm::vec3(1.0f));
        auto* frag = o->add_component<VoxelFragment>();
        if (!frag->BuildObject(voxels, indices, material, this)) continue;
        fragmentsT[e].reset(o);
        voxel::BodySettings body = OwnerBody(massShare * static_cast<float>(indices.size()));
        body.constraints = 0;
        body.collisionMode = 0;
        voxel::AddBody(*o, body);
    }
}

// ------------------------------------------------------------------ collapse

void VoxelObject::Update() {
    UpdateCollapse();
}

void VoxelObject::UpdateCollapse() {
    if (collapse && needsCollapsing && !collapseBuilder && destructionCount == 0) {
        needsCollapsing = false;
        collapseBuilder = std::make_unique<CollapseBuilder>(data.GetVoxels(), data.Size);
        activeCollapsing = true;
        collapseStartFrame_ = pf::Time::frame_count();
        return;
    }
    if (!collapseBuilder) return;
    // Taken when ready, and at the latest (headless: always) on the next frame.
    if (!JobReady(collapseBuilder->IsCompleted()) && pf::Time::frame_count() <= collapseStartFrame_)
        return;
    const std::vector<int> result = collapseBuilder->GetResult();
    if (debug)
        pf::log("Collapsing job finished, result/original length: " +
                std::to_string(result.size()) + ", " + std::to_string(GetVoxelCount()));
    if (std::find(result.begin(), result.end(), -1) != result.end()) {
        voxel::CollapseCut cut = voxel::CutCollapsedPieces(data, result, &finder_);
        const int cells = data.CellCount();
        const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;
        for (const voxel::Cluster& piece : cut.pieces) {
            pf::Object* mesh = MeshObject();
            if (mesh && !mesh->get_component<pf::Rigidbody>() && physicsOnCollapse &&
                static_cast<int>(piece.indices.size()) > collapsePhysicsLimit)
                GiveModelBody();
            if (debug)
                pf::log("Removed " + std::to_string(piece.indices.size()) +
                        " voxels using collapsing");
            if (piece.voxels.empty()) continue;
            MakePiece(object().name() + " Fragment Collapsed", piece, massShare, false,
                      glm::vec3(0.0f));
        }
        QuitRecalculation();
        recalculationI = StartRoutine(CreateVoxelMesh(meshFiler, false));
    }
    if (collapseBuilder) collapseBuilder->Dispose();
    collapseBuilder.reset();
    activeCollapsing = false;
}

// ------------------------------------------------------------------ reflection

namespace {

const pf::EnumRegistrar<pf::jobs::Allocator> allocator_names({{"Temp", 0},
                                                              {"TempJob", 1},
                                                              {"Persistent", 2}});

const pf::ComponentRegistrar<VoxelObject> voxel_object_type(
    "VoxelObject", [](pf::TypeBuilder<VoxelObject>& t) {
        t.field("path", &VoxelObject::path)
            .field("exportMesh", &VoxelObject::exportMesh)
            .field("startWithPhysics", &VoxelObject::startWithPhysics)
            .field("createCollider", &VoxelObject::createCollider)
            .field("useConvexCollider", &VoxelObject::useConvexCollider)
            .field("addVoxelCollider", &VoxelObject::addVoxelCollider)
            .field("collisionScale", &VoxelObject::collisionScale)
            .field("buildEntire", &VoxelObject::buildEntire)
            .field("buildModel", &VoxelObject::buildModel)
            .field("objectScale", &VoxelObject::objectScale)
            .field("pivotType", &VoxelObject::pivotType)
            .field("loadingTime", &VoxelObject::loadingTime)
            .field("material", &VoxelObject::material)
            .field("delayRecalculation", &VoxelObject::delayRecalculation)
            .field("isResetable", &VoxelObject::isResetable)
            .field("use32BitInt", &VoxelObject::use32BitInt)
            .field("generationType", &VoxelObject::generationType)
            .field("scheduleParallel", &VoxelObject::scheduleParallel)
            .field("allocator", &VoxelObject::allocator)
            .field("collapse", &VoxelObject::collapse)
            .field("physicsOnCollapse", &VoxelObject::physicsOnCollapse)
            .field("collapsePhysicsLimit", &VoxelObject::collapsePhysicsLimit)
            .field("totalMass", &VoxelObject::totalMass)
            .field("drag", &VoxelObject::drag)
            .field("angularDrag", &VoxelObject::angularDrag)
            .field("constraints", &VoxelObject::constraints)
            .field("interpolation", &VoxelObject::interpolation)
            .field("collisionMode", &VoxelObject::collisionMode)
            .field("destructible", &VoxelObject::destructible)
            .field("destructionType", &VoxelObject::destructionType)
            .field("relativeSize", &VoxelObject::relativeSize)
            .field("particle", &VoxelObject::particle)
            .field("destructionGS", &VoxelObject::destructionGS)
            .field("destructionSS", &VoxelObject::destructionSS)
            .field("destructionFNRS", &VoxelObject::destructionFNRS)
            .field("destructionFRS", &VoxelObject::destructionFRS)
            .field("destructionPFS", &VoxelObject::destructionPFS)
            .field("debug", &VoxelObject::debug)
            .field("destroyWhenFullyDestroyed", &VoxelObject::destroyWhenFullyDestroyed)
            .field("notBuildOnStart", &VoxelObject::notBuildOnStart)
            .operation("Reset", &VoxelObject::Reset)
            .operation("ResetModel", &VoxelObject::ResetModel)
            .operation("QuitRecalculation", &VoxelObject::QuitRecalculation)
            .operation("ForceJobDispose", &VoxelObject::ForceJobDispose);
    });

}  // namespace
