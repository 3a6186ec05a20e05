/*
 * Runs the vox info command's entry function on fixture files, checking its return code and the
 * text it writes to the given stream.
 */
#include "platform/vox/vox_info.h"

#include <gtest/gtest.h>

#include <sstream>

#include "vox_test_files.h"

namespace {

using pf::vox::vox_info_main;
using vox_test::fixture_path;

TEST(VoxInfo, PrintsModelsSizesCountsAndPlacements) {
    std::ostringstream out;
    EXPECT_EQ(vox_info_main(fixture_path("scene_v200.vox"), out), 0);
    const std::string text = out.str();
    // Each fragment is searched for separately, so their order and the surrounding layout may
    // change without failing the test.
    for (const char* want :
         {"version 200, 2 models, palette from the file", "model 0: 2 x 2 x 2, 1 voxels",
          "model 1: 3 x 3 x 3, 2 voxels", "total voxels: 3", "placements: 2 (scene graph)",
          "0: model 1 \"tower\" node 2 at (10, 0, 0)", "hidden"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

TEST(VoxInfo, FailsWithAMessageForMissingOrBrokenFiles) {
    std::ostringstream missing;
    EXPECT_EQ(vox_info_main(fixture_path("does_not_exist.vox"), missing), 1);
    EXPECT_NE(missing.str().find("cannot open"), std::string::npos);

    std::ostringstream broken;
    EXPECT_EQ(vox_info_main(fixture_path("size_257.vox"), broken), 1);
    // Byte 32 is where the first chunk's content starts: 8 header bytes, 12 for MAIN's header and
    // 12 for SIZE's.
    EXPECT_NE(broken.str().find("SIZE chunk at byte 32"), std::string::npos) << broken.str();
}

}  // namespace
