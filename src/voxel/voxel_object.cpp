// The voxel object's construction, its engine hooks and its fields for content. Loading,
// meshing, destruction, pre-cut fragments and collapse live in the voxel_object_* files.
#include "voxel/voxel_object.h"

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/routine/routine_scheduler.h"
#include "voxel/voxel_object_jobs.h"

namespace voxel {

// Headless runs get false even for a finished job, so a caller needs a second condition to move
// on, such as the frame test in UpdateCollapse. With no current engine the job's own state
// decides.
bool JobReady(bool completed) {
    const pf::Engine* engine = pf::Engine::current();
    return completed && !(engine && engine->options().headless);
}

// Without a current scheduler nothing counts as running, so a wait for a routine to end, as in
// CommonEnd, is not held up by a missing scheduler.
bool RoutineRunning(pf::RoutineId id) {
    const pf::RoutineScheduler* s = pf::RoutineScheduler::current();
    return s && s->is_running(id);
}

}  // namespace voxel

// Every settings block starts as an object of its own, because the destruction code dereferences
// these pointers without a null test. Code or content that replaces one has to supply a non-null
// block.
VoxelObject::VoxelObject()
    : destructionGS(std::make_shared<DestructionGeneralSettings>()),
      destructionSS(std::make_shared<DestructionSoundSettings>()),
      destructionFNRS(std::make_shared<DestructionFragmentNRSettings>()),
      destructionFRS(std::make_shared<DestructionFragmentRSettings>()),
      destructionPFS(std::make_shared<DestructionPreFragmentSettings>()) {}

// Delegates first so that a clone has the same default settings blocks, then raises the flag that
// makes Awake return before Load. The maker has to build the clone itself.
VoxelObject::VoxelObject(CloneTag) : VoxelObject() {
    notBuildOnStart = true;
}

// ------------------------------------------------------------------ engine hooks

void VoxelObject::Awake() {
    if (notBuildOnStart) return;
    Load();
}

// The collapse job is polled from here once per update; its result is applied on the main thread,
// where pieces can be created.
void VoxelObject::Update() {
    UpdateCollapse();
}

void VoxelObject::OnDestroy() {
    // Jobs are stopped before the builders let go of the buffers those jobs work on. A builder
    // pointer is null when that kind was never used, hence the test in the loop.
    ForceJobDispose();
    // Builds still running are waited for; their buffers and the recycled meshes go with the
    // object.
    for (voxel::MeshBuilderBase* b : std::initializer_list<voxel::MeshBuilderBase*>{
             builder.get(), parallelBuilder.get(), safeBuilder.get()})
        if (b) b->ReleaseBuffers();
    // Gives up this object's share only; the mesh lives on while the filter or another holder
    // still has it.
    shown_.reset();
}
void VoxelObject::OnApplicationQuit() {
    ForceJobDispose();
}

// ------------------------------------------------------------------ settings

void VoxelObject::Reset() {
    // New blocks are made instead of overwriting the old ones, so anyone else sharing an old block
    // keeps its values unchanged. Only these five blocks are reset; the plain authored fields keep
    // what they have.
    destructionGS = std::make_shared<DestructionGeneralSettings>();
    destructionSS = std::make_shared<DestructionSoundSettings>();
    destructionFNRS = std::make_shared<DestructionFragmentNRSettings>();
    destructionFRS = std::make_shared<DestructionFragmentRSettings>();
    destructionPFS = std::make_shared<DestructionPreFragmentSettings>();
}

// ------------------------------------------------------------------ shared by the parts

pf::Object* VoxelObject::MeshObject() const {
    // Null when the filter reference is empty. WorldOfCell and LocalOfWorld then return their
    // input unconverted, and GiveModelBody does nothing.
    VoxelMeshFilter* f = meshFiler.get();
    return f ? &f->object() : nullptr;
}

// Mass is a parameter because the whole model uses totalMass while a piece uses its share by voxel
// count. MakePiece also clears the constraints and collision mode it gets from here.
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

// ------------------------------------------------------------------ reflection

namespace {

// Ties the names to the enumerators' numbers, so renumbering the enum means changing this table
// too.
const pf::EnumRegistrar<pf::jobs::Allocator> allocator_names({{"Temp", 0},
                                                              {"TempJob", 1},
                                                              {"Persistent", 2}});

// Registers at static initialisation. The strings are the names by which content reaches the
// fields, so renaming one breaks content that uses it, while renaming a member only needs its
// pointer changed. Working state such as data, fragmentsT and the builders is left out;
// notBuildOnStart is listed although it sits among the run-time members.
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
