// A destructible voxel model placed in a scene: reads a .vox file from the packaged data folder
// into a grid, builds its mesh in worker jobs, takes damage (voxel removal, clusters, pre-cut
// fragments), splits off unsupported parts and announces destruction through three shared
// callback lists. Behaviour; main thread only (jobs work on copies). Grid units are cells; the
// mesh object ("VoxelModel i") turns them upright and the object's scale makes them metres.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/multicast.h"
#include "platform/content/content_value.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/jobs/native_buffer.h"
#include "platform/physics/collision.h"
#include "platform/vox/vox_file.h"
#include "voxel/collapse.h"
#include "voxel/fragments.h"
#include "voxel/mesh_builder.h"
#include "voxel/mesh_builder_parallel.h"
#include "voxel/mesh_builder_safe.h"
#include "voxel/nearest_voxel.h"
#include "voxel/voxel_body.h"
#include "voxel/voxel_data.h"
#include "voxel/voxel_mesh_filter.h"
#include "voxel/voxel_settings.h"
#include "voxel/voxel_types.h"

class VoxelObject;

// Raised after each destruction: hit point (world) and strength.
using DestructionEvent = Tarsel::Multicast<glm::vec3, float>;
// Raised when a rebuilt mesh is empty.
using FullyDestructedEvent = Tarsel::Multicast<>;
// Raised after each destruction: share destroyed (0-1) and the object that was hit.
using DestructionPercentageEvent = Tarsel::Multicast<float, VoxelObject*>;

class VoxelObject : public pf::Behaviour {
public:
    VoxelObject();
    // A clone for a further model of a file: waits to be built by the object that made it.
    struct CloneTag {};
    explicit VoxelObject(CloneTag);

    // Authored.
    std::string path;  // relative to the packaged data folder, ending in ".vox"
    bool exportMesh = false;
    bool startWithPhysics = false;
    bool createCollider = true;
    bool useConvexCollider = false;
    bool addVoxelCollider = false;
    float collisionScale = 1.0f;
    bool buildEntire = true;
    int buildModel = 0;
    float objectScale = 1.0f;
    PivotType pivotType = PivotType::Standard;
    int loadingTime = 1;
    voxel::MaterialRef material;
    bool delayRecalculation = true;
    bool isResetable = false;
    bool use32BitInt = false;
    GenerationType generationType = GenerationType::Safe;
    bool scheduleParallel = false;
    pf::jobs::Allocator allocator = pf::jobs::Allocator::Persistent;
    bool collapse = false;
    bool physicsOnCollapse = false;
    int collapsePhysicsLimit = 0;
    float totalMass = 10.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    int constraints = 0;
    int interpolation = 1;
    int collisionMode = 0;
    bool destructible = false;
    DestructionType destructionType = DestructionType::PreCalculatedFragments;
    bool relativeSize = false;
    pf::TemplateRef particle;
    std::shared_ptr<DestructionGeneralSettings> destructionGS;
    std::shared_ptr<DestructionSoundSettings> destructionSS;
    std::shared_ptr<DestructionFragmentNRSettings> destructionFNRS;
    std::shared_ptr<DestructionFragmentRSettings> destructionFRS;
    std::shared_ptr<DestructionPreFragmentSettings> destructionPFS;
    bool debug = false;
    bool destroyWhenFullyDestroyed = true;

    // Run time.
    float destructionPercentage = 0.0f;
    int initialVoxelCount = 0;
    // Shared with the clones made for further models.
    std::shared_ptr<DestructionEvent> onDestruction = std::make_shared<DestructionEvent>();
    std::shared_ptr<FullyDestructedEvent> onFullyDestructed =
        std::make_shared<FullyDestructedEvent>();
    std::shared_ptr<DestructionPercentageEvent> onDestructionPercentage =
        std::make_shared<DestructionPercentageEvent>();
    bool notBuildOnStart = false;
    pf::Ref<VoxelMeshFilter> meshFiler;
    pf::Ref<pf::Object> fragmentParent;
    VoxelData data;
    glm::ivec3 length{0};
    VoxelData dataCopy;
    bool activeRb = false;
    glm::ivec4 arrayLength{0};
    std::vector<pf::Ref<pf::Object>> activateOnRecalculation;
    int destructionCount = 0;
    pf::RoutineId recalculationI;
    std::unique_ptr<FragmentBuilder> fragmentBuilder;
    std::vector<pf::Ref<pf::Object>> fragmentsT;  // empty Ref: an empty slot
    std::unique_ptr<CollapseBuilder> collapseBuilder;
    bool needsCollapsing = false;
    bool activeCollapsing = false;
    bool pivotSet = false;
    glm::vec3 pivotOffset{0.0f};
    // The mesh builders of each kind this object has used, kept for its life so that rebuilds
    // reuse their buffers (made on first use, their buffers freed when the object is destroyed).
    std::shared_ptr<MeshBuilder> builder;
    std::shared_ptr<MeshBuilderParallel> parallelBuilder;
    std::shared_ptr<MeshBuilderSafe> safeBuilder;

    // Loading and building.
    void DrawVoxelFile(const pf::vox::VoxFile& file);
    // False when the model's grid could not be made (loading stops there).
    bool BuildModel(const pf::vox::VoxFile& file, const pf::vox::Model& model, int modelIndex);
    void FinishModel();
    pf::Routine CreateVoxelMesh(pf::Ref<VoxelMeshFilter> filter, bool forceSafe);
    void ProcessPivot();
    int GetVoxelCount() const { return data.GetVoxelCount(); }
    bool Exists() const { return data.Exists(); }
    int To1D(const glm::vec3& cell) const { return VoxToVoxelData::To1D(cell, data.Size); }
    static glm::vec3 To3D(int index, int xMax, int yMax) { return ::To3D(index, xMax, yMax); }
    void QuitRecalculation();
    void ForceJobDispose();
    void ResetModel(bool removeFragments);
    void Reset();

    // Destruction.
    void AddDestruction(float strength, const glm::vec3& point, const glm::vec3& normal,
                        float overrideMax = -1.0f);
    void OnVoxelCollision(const pf::Collision& contact, float collisionScale);
    void ComputeCollision(float strength, const glm::vec3& point, const glm::vec3& normal,
                          float overrideMax);
    pf::Routine CreateDestruction(float relativeVel, glm::vec3 point, glm::vec3 normal,
                                  float overrideMax);
    int GetNearestVoxel(const glm::vec3& localPoint, float maxDistance);
    int GetRandomNeighboar(int cell) const;
    void PrecalculateFragments(int modelIndex);
    void ProcessFragments(const std::string& text);
    void LoadFragments();

    // The mesh object carrying the model's mesh (null before loading).
    pf::Object* MeshObject() const;
    // Mesh builds started so far (first build, rebuilds after destruction, collapse and reset).
    int meshBuildsStarted = 0;
    // Replaced meshes handed back to a builder to be refilled by the next rebuild.
    int meshesRecycled = 0;
    // The kept builder of that kind (null until a build of that kind has been started).
    const voxel::MeshBuilderBase* KeptBuilder(GenerationType kind) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void Load();
    void BuildFragments(const std::vector<std::optional<std::vector<int>>>& fragments);
    void ReleaseFragment(int f, const glm::vec3& normal);
    pf::Routine CommonEnd(glm::vec3 point, float relativeVel);
    void MakeCube(const glm::ivec3& cell, const glm::vec4& colour, float mass,
                  const glm::vec3& impulse);
    void GiveModelBody();
    void UpdateCollapse();
    voxel::BodySettings OwnerBody(float mass) const;
    glm::vec3 WorldOfCell(const glm::vec3& cell) const;
    glm::vec3 LocalOfWorld(const glm::vec3& world) const;
    void SpawnEffect(const glm::vec3& point, const glm::vec3& normal, const glm::vec4& colour);
    float SearchRadius(float overrideMax) const;
    pf::Object* MakePiece(const std::string& name, const voxel::Cluster& cluster, float massShare,
                          bool withImpulse, const glm::vec3& impulse);

    // Installs `next` as the shown mesh and hands the mesh it replaces to the kept builder of
    // the rebuilds, unless someone besides this object still holds it.
    void ReplaceShownMesh(std::shared_ptr<VoxelMesh> next);
    // Slot of a builder kind in keptBusy_ and latestBuild_ (-1 for none).
    static int BuilderSlot(GenerationType kind);

    // Per builder kind: whether a build of this object is using the kept builder (shared with
    // that build's routine, which clears it however it ends), and the builder of the build of
    // that kind started last while it runs (what QuitRecalculation and ForceJobDispose stop).
    std::shared_ptr<bool> keptBusy_[3] = {std::make_shared<bool>(false),
                                          std::make_shared<bool>(false),
                                          std::make_shared<bool>(false)};
    std::shared_ptr<voxel::MeshBuilderBase> latestBuild_[3];
    // The mesh last installed in the filter (non-const so that it can be recycled once nobody
    // else holds it).
    std::shared_ptr<VoxelMesh> shown_;
    voxel::NearestVoxelFinder finder_;
    bool built_ = false;
    bool colliderConvex_ =
        false;  // the mesh collider is convex (asked for, or the model has a body)
    std::string fragmentTextPath_;         // the fragment text being read, for messages
    std::int64_t collapseStartFrame_ = 0;  // frame the collapse job was scheduled
};
