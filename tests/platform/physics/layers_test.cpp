/*
 * Checks LayerTable on its own, without a World: names map to indexes and back, several names
 * combine into a bit mask, and the collision matrix gives the same answer for both orders of a
 * pair.
 */
#include <gtest/gtest.h>

#include "platform/physics/layers.h"

namespace pf::physics {
namespace {

TEST(PhysicsLayers, DefaultNamesLookupAndMasks) {
    LayerTable t;
    EXPECT_EQ(t.index_of("Default"), 0);
    EXPECT_EQ(t.index_of("TransparentFX"), 1);
    EXPECT_EQ(t.index_of("Ignore Raycast"), 2);
    EXPECT_EQ(t.index_of("Water"), 4);
    EXPECT_EQ(t.index_of("UI"), 5);
    EXPECT_EQ(t.index_of(""), -1);  // blank layers are not found by an empty name
    EXPECT_EQ(t.index_of("Enemy"), -1);
    EXPECT_TRUE(t.set_name(9, "Enemy"));
    EXPECT_FALSE(t.set_name(32, "Nope"));
    EXPECT_EQ(t.index_of("Enemy"), 9);
    // An unknown name adds no bit, so the result is 1 + 512 = 513.
    EXPECT_EQ(t.mask({"Default", "Enemy", "Missing"}), (1u << 0) | (1u << 9));
    EXPECT_EQ(t.name(40), "");
    EXPECT_EQ(kDefaultQueryMask & (1u << 2), 0u);
}

TEST(PhysicsLayers, MatrixIsSymmetric) {
    LayerTable t;
    EXPECT_TRUE(t.collides(3, 7));
    t.set_collides(7, 3, false);
    EXPECT_FALSE(t.collides(3, 7));
    EXPECT_FALSE(t.collides(7, 3));
    // Read before layer 3 is cut off from itself, so bit 7 is the one bit missing.
    EXPECT_EQ(t.collision_mask(3), kAllLayers & ~(1u << 7));
    t.set_collides(3, 3, false);
    EXPECT_FALSE(t.collides(3, 3));
    t.set_collides(-1, 3, false);  // ignored
    EXPECT_FALSE(t.collides(-1, 3));
    EXPECT_EQ(t.collision_mask(99), 0u);
}

}  // namespace
}  // namespace pf::physics
