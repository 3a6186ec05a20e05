// A deep chain of children loads whole, with world values and JSON paths right at every depth
// and world values that follow later changes anywhere up the chain.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "../core/test_world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/core/euler.h"
#include "platform/core/world.h"

namespace pf {
namespace {

constexpr int kDepth = 1500;

std::string chain_scene(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) {
        text += R"({"name": "N)" + std::to_string(i) +
                R"(", "position": [0, 1, 0], "rotation": [0, 1, 0])";
        if (i + 1 < depth) text += R"(, "children": [)";
    }
    text += "}";
    for (int i = 1; i < depth; ++i) text += "]}";
    return text + "]}";
}

// The world matrix by a walk from the root, as the definition says.
glm::mat4 walked_matrix(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.push_back(p);
    glm::mat4 m(1);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        m = m * (glm::translate(glm::mat4(1), (*it)->local_position()) *
                 glm::mat4_cast((*it)->local_rotation()) *
                 glm::scale(glm::mat4(1), (*it)->local_scale()));
    return m;
}

class DeepHierarchyTest : public testing::EngineTest {};

TEST_F(DeepHierarchyTest, ChainLoadsWithWorldValuesAndPathsRightAtEveryDepth) {
    LoadContext ctx("deep.json");
    std::vector<Object*> roots;
    ASSERT_TRUE(
        load_scene_objects(world(), nlohmann::json::parse(chain_scene(kDepth)), ctx, &roots))
        << (ctx.ok() ? "" : ctx.errors()[0].text());
    ASSERT_EQ(roots.size(), 1u);
    std::vector<Transform*> chain{&roots[0]->transform()};
    while (chain.back()->child_count() == 1) chain.push_back(chain.back()->child(0));
    ASSERT_EQ(int(chain.size()), kDepth);
    Transform& deepest = *chain.back();
    EXPECT_EQ(deepest.object().name(), "N" + std::to_string(kDepth - 1));
    EXPECT_EQ(deepest.local_to_world(), walked_matrix(deepest));
    EXPECT_NEAR(deepest.euler_angles().y, float(kDepth % 360), 0.05f);

    std::string expected_path = "/objects/0";
    for (int i = 1; i < kDepth; ++i) expected_path += "/children/0";
    EXPECT_EQ(ctx.path_of(&deepest.object()), expected_path);

    // Changes up the chain reach the bottom: a local value, a world value, a new parent.
    Transform& middle = *chain[size_t(kDepth / 2)];
    middle.set_local_scale(glm::vec3(2));
    EXPECT_EQ(deepest.local_to_world(), walked_matrix(deepest));
    EXPECT_EQ(deepest.lossy_scale(), glm::vec3(2));
    chain[0]->set_position(glm::vec3(100, 0, 0));
    EXPECT_EQ(deepest.local_to_world(), walked_matrix(deepest));
    EXPECT_EQ(deepest.position(), glm::vec3(walked_matrix(deepest)[3]));
    Object* holder = world().create_object("Holder");
    holder->transform().set_local_position(glm::vec3(0, 0, -50));
    middle.set_parent(&holder->transform(), false);
    EXPECT_EQ(deepest.local_to_world(), walked_matrix(deepest));
    EXPECT_EQ(chain[size_t(kDepth / 2 - 1)]->child_count(), 0);
    holder->transform().set_local_rotation(euler_to_quat(glm::vec3(0, 90, 0)));
    EXPECT_EQ(deepest.local_to_world(), walked_matrix(deepest));
}

}  // namespace
}  // namespace pf
