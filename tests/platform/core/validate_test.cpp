/*
 * Checks that validating a content folder collects a problem from each of several files, each with
 * its path and the JSON location, rather than stopping at the first. The test writes a small tree
 * of good and bad files into the temp directory, installs a content reader that serves that tree,
 * runs the validator and compares the error texts.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/content/content_files.h"
#include "platform/content/type_registry.h"
#include "platform/content/validate.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

struct Gauge : Behaviour {
    int level = 0;
};
// The name here must match the "type" strings in the JSON below, and the int member is what makes
// a boolean "level" an error.
const ComponentRegistrar<Gauge> gauge_type("Gauge", [](TypeBuilder<Gauge>& t) { t.field("level", &Gauge::level); });

TEST(ValidateTest, ReportsEveryBadFileWithItsPath) {
    const fs::path root = fs::temp_directory_path() / "pathstrike_validate_test";
    // Leftovers from an aborted run would be validated too and change the error count.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    auto write = [&](const char* path, const char* text) { std::ofstream(root / path) << text; };
    write("build.json", R"({"scenes": ["scenes/good.json", "scenes/missing.json"]})");
    write("scenes/good.json", R"({"objects": [{"name": "G", "components": [{"type": "Gauge", "level": 2}]}]})");
    write("scenes/bad.json", R"({"objects": [{"name": "B", "components": [{"type": "Gauge", "level": true}]}]})");
    write("templates/broken.json", "{ not json");
    write("templates/ok.json", R"({"name": "T", "children": [{"template": "templates/ok_child"}]})");
    write("templates/ok_child.json", R"({"name": "C"})");
    set_content_reader([&](const std::string& p, std::string& error) -> std::optional<std::string> {
        std::ifstream in(root / p);
        if (!in) {
            error = "no file \"" + p + "\"";
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    });
    auto errors = validate_content(root.string());
    // The reader holds root by reference, so it must be gone before the test returns.
    set_content_reader(nullptr);
    std::vector<std::string> texts;
    for (auto& e : errors) texts.push_back(e.text());
    // An assertion, because the next lines index three entries.
    ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("build.json: /scenes/1: no file"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("scenes/bad.json: /objects/0/components/0/level: expected an integer"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("templates/broken.json: /: not valid JSON"), std::string::npos) << texts[2];
    fs::remove_all(root);
}

}  // namespace
}  // namespace pf
