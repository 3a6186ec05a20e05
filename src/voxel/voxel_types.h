// Enumerations shared by voxel objects, builders and destruction. Plain values.
#pragma once

enum class PivotType { Standard = 0, Center = 1, Min = 2 };

enum class GenerationType { Normal = 0, Safe = 1, Fast = 2 };

enum class DestructionType {
    PassiveVoxelRemoval = 0,
    ActiveVoxelRemoval = 1,
    FragmentationRemoval = 2,
    PreCalculatedFragments = 3
};
