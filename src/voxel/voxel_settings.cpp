/*
 * Registers the destruction settings and the voxel enums with the type registry, so that their
 * fields and values can be reached by name. The registrars are constants at namespace scope, so
 * their constructors do the work during static initialisation and no function here has to be
 * called.
 */
#include "voxel/voxel_settings.h"

#include "platform/content/type_registry.h"
#include "voxel/voxel_types.h"

namespace {

// The string is the registered name and the member pointer says where the value lives, so renaming
// the member alone leaves the registered name as it was.
const pf::RecordRegistrar<DestructionGeneralSettings> general_type(
    "DestructionGeneralSettings", [](pf::TypeBuilder<DestructionGeneralSettings>& t) {
        t.field("minCollisionMag", &DestructionGeneralSettings::minCollisionMag)
            .field("collisionStrength", &DestructionGeneralSettings::collisionStrength)
            .field("collisionForce", &DestructionGeneralSettings::collisionForce)
            .field("physicsOnCollision", &DestructionGeneralSettings::physicsOnCollision)
            .field("maxVoxelDistance", &DestructionGeneralSettings::maxVoxelDistance);
    });

const pf::RecordRegistrar<DestructionSoundSettings> sound_type(
    "DestructionSoundSettings", [](pf::TypeBuilder<DestructionSoundSettings>& t) {
        t.field("collisionClip", &DestructionSoundSettings::collisionClip)
            .field("soundVolumeScale", &DestructionSoundSettings::soundVolumeScale);
    });

const pf::RecordRegistrar<DestructionFragmentNRSettings> fnr_type(
    "DestructionFragmentNRSettings", [](pf::TypeBuilder<DestructionFragmentNRSettings>& t) {
        t.field("minFragmentSize", &DestructionFragmentNRSettings::minFragmentSize)
            .field("maxFragmentSize", &DestructionFragmentNRSettings::maxFragmentSize);
    });

const pf::RecordRegistrar<DestructionFragmentRSettings> fr_type(
    "DestructionFragmentRSettings", [](pf::TypeBuilder<DestructionFragmentRSettings>& t) {
        t.field("relativeFragmentScale", &DestructionFragmentRSettings::relativeFragmentScale);
    });

// LoadFragments draws its sphere radii between fragSphereRadiusMin and fragSphereRadiusMax.
const pf::RecordRegistrar<DestructionPreFragmentSettings> pf_type(
    "DestructionPreFragmentSettings", [](pf::TypeBuilder<DestructionPreFragmentSettings>& t) {
        t.field("useJobFragmentation", &DestructionPreFragmentSettings::useJobFragmentation)
            .field("fragSphereRadiusMin", &DestructionPreFragmentSettings::fragSphereRadiusMin)
            .field("fragSphereRadiusMax", &DestructionPreFragmentSettings::fragSphereRadiusMax);
    });

const pf::EnumRegistrar<PivotType> pivot_names({{"Standard", 0}, {"Center", 1}, {"Min", 2}});
// These numbers are not builder slots: Safe is 1 and Fast is 2 here, while BuilderSlot gives Fast
// 1 and Safe 2.
const pf::EnumRegistrar<GenerationType> generation_names({{"Normal", 0}, {"Safe", 1}, {"Fast", 2}});
// The pairs are written by hand, so a new enumerator needs its own entry here.
const pf::EnumRegistrar<DestructionType> destruction_names({{"PassiveVoxelRemoval", 0},
                                                            {"ActiveVoxelRemoval", 1},
                                                            {"FragmentationRemoval", 2},
                                                            {"PreCalculatedFragments", 3}});

}  // namespace
