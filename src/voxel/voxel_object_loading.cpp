// Loading a voxel object: reading its .vox file, one object per model, the grid of each model,
// and resetting a model to the grid it was loaded with.
#include <cstdio>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/files/packaged_files.h"
#include "platform/log/log.h"
#include "platform/vox/vox_reader.h"
#include "voxel/mesh_build_state.h"
#include "voxel/voxel_collider.h"
#include "voxel/voxel_fragment.h"
#include "voxel/voxel_from_vox.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_struct.h"
#include "voxel_sound/sound_manager.h"

// Leaves early with a log message if the file is missing, unreadable or not a voxel model; no mesh
// object has been made by then.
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

// With buildEntire off, only model number buildModel is built, on this object. Otherwise model 0
// goes on this object and each later model on a new sibling with its own VoxelObject. The first
// model that fails to build ends the loop, so the ones after it are not made.
void VoxelObject::DrawVoxelFile(const pf::vox::VoxFile& file) {
    const std::vector<const pf::vox::Model*> models = voxel::ModelsInBuildOrder(file);
    // ProcessPivot adds this same offset again after moving the pivot, so the two must be changed
    // together.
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
        // Names count from 2 while mesh names count from 0: for an object called "Rock", model 1
        // becomes "Rock 2" with the mesh child "VoxelModel 1".
        pf::Object* cloneObject = object().world().create_object(
            object().name() + " " + std::to_string(i + 1), object().parent());
        cloneObject->transform().set_position_and_rotation(transform().position(),
                                                           transform().rotation());
        cloneObject->transform().set_local_scale(glm::vec3(objectScale));
        auto* clone = cloneObject->add_component<VoxelObject>(CloneTag{});
        // The settings have to be in place before BuildModel below, which reads several of them,
        // such as isResetable, destructionType and startWithPhysics. A new setting that clones
        // should share must be added to this list.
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

// Fills the grid first, then what depends on it: the reset copy, the voxel count, the finder and
// the fragments; the mesh build comes last. Returns false, with the previous grid still in place,
// if no grid could be generated.
bool VoxelObject::BuildModel(const pf::vox::VoxFile& file, const pf::vox::Model& model,
                             int modelIndex) {
    activateOnRecalculation.clear();
    length = model.size;
    // Multiplied as long long, because a size of 2000 x 2000 x 2000 gives 8,000,000,000 cells,
    // which overflows an int. The count is then capped at 2147483647 before the cast.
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
    // Copied before fragments are made, since BuildFragments recolours cells in debug mode and a
    // reset should bring back the loaded colours.
    if (isResetable) dataCopy = data;
    initialVoxelCount = GetVoxelCount();
    finder_.Rebuild(data);
    if (destructible && !destructionSS->collisionClip.empty() && !SoundManager::instance) {
        destructionSS->collisionClip.clear();
        pf::log_warning(
            "You are using collision clips, but there is no Sound Manager in the scene!");
    }
    // Needs the finished grid, because the fragments are lists of its cell indices. The model
    // index selects the fragment text belonging to this model.
    if (destructionType == DestructionType::PreCalculatedFragments && destructible)
        PrecalculateFragments(modelIndex);
    built_ = true;
    FinishModel();
    return true;
}

// Prepares the mesh object and then starts the first build. Without a mesh object nothing is
// started.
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
        // Starting with physics makes the collider convex even when useConvexCollider is off. This
        // must be decided before the build starts, as CreateVoxelMesh passes the flag on when it
        // installs the collider.
        colliderConvex_ = true;
        voxel::AddBody(*mesh, OwnerBody(totalMass));
        activeRb = true;
    } else {
        activeRb = false;
    }
    // The true forces the Safe builder for the first mesh, whatever generationType says.
    start_routine(CreateVoxelMesh(meshFiler, true));
}

// Restores the grid kept by BuildModel and rebuilds the mesh from it. isResetable must already
// have been on when the model was built, because dataCopy is filled only then.
void VoxelObject::ResetModel(bool removeFragments) {
    if (!isResetable) {
        pf::log_warning(
            "You can not reset a Voxel Object that is not set to be resetable. Make sure to check "
            "the "
            "resetable bool!");
        return;
    }
    // Builds are disposed and routines stopped before the grid is replaced, since the builders
    // were started on the old one. Stopping a mesh routine also ends its lease, which frees the
    // kept builder for the build started below.
    ForceJobDispose();
    stop_all_routines();
    recalculationI = {};
    // CreateVoxelMesh turns this off when the object has been destroyed down to an empty mesh, so
    // a reset has to turn it on again.
    destructible = true;
    destructionCount = 0;
    destructionPercentage = 0.0f;
    data = VoxelData(dataCopy.Size, dataCopy.Blocks);
    // The finder was built from the grid as it was before the reset and has to follow the restored
    // one.
    finder_.Rebuild(data);
    if (removeFragments) {
        pf::World& world = object().world();
        if (destructionType == DestructionType::PreCalculatedFragments) {
            // Searches the world rather than the children of fragmentParent, because
            // ReleaseFragment detaches what it releases. Pre-cut fragments are put back under
            // their parent and reused; the pieces in the other branch are destroyed.
            for (VoxelFragment* frag : world.find_objects_of_type<VoxelFragment>(true)) {
                if (frag->voxOrigin.get() != this) continue;
                if (pf::Object* parent = fragmentParent.get())
                    frag->transform().set_parent(&parent->transform(), true);
                frag->ResetFrag();
            }
        } else if (destructionType == DestructionType::FragmentationRemoval) {
            for (VoxelStruct* piece : world.find_objects_of_type<VoxelStruct>(true)) {
                if (piece->voxOrigin.get() != this) continue;
                // The component may sit below the top of its piece, so the climb finds the root
                // and the whole piece goes.
                pf::Object* root = &piece->object();
                while (root->parent()) root = root->parent();
                world.destroy(root);
            }
        }
    }
    // Unlike the first build, this one uses the builder chosen by generationType.
    start_routine(CreateVoxelMesh(meshFiler, false));
}
