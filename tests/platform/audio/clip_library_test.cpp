/*
 * Feeds ClipLibrary in-memory files and then the shipped sounds, checking that good files become
 * clips found by base name while each bad one leaves an error and does not stop the rest.
 */
#include <gtest/gtest.h>

#include "platform/audio/clip_library.h"
#include "platform/audio/wav_writer.h"
#include "sound_files.h"

using namespace pf::audio;

TEST(ClipLibrary, LoadsDefinitionsAndWavsByNameAndReportsTheRest) {
    // 441 samples give the 0.01 s that is expected of "Drum" below.
    ClipPtr tone = make_clip("x", 1, kClipRate, std::vector<float>(441, 0.25f));
    std::vector<std::uint8_t> wav = encode_wav(*tone);
    std::vector<SoundFile> files = {
        {"sounds/beep.json", R"({"duration": 0.2, "layers": [{"wave": "sine"}]})"},
        {"sounds/Drum.WAV", std::string(wav.begin(), wav.end())},
        {"sounds/beep.wav", std::string(wav.begin(), wav.end())},              // name taken
        {"sounds/bad.json", R"({"duration": 0.2, "layers": [{"wave": 3}]})"},  // bad content
        {"sounds/readme.txt", "notes"},                                        // not a sound
    };
    ClipLibrary lib;
    // Only beep.json and Drum.WAV count. The upper-case extension is accepted, and for a name used
    // twice the first file wins.
    EXPECT_EQ(lib.add_files(files), 2u);
    // The names come back sorted and not in the order added; capitals sort before lower case.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"Drum", "beep"}));
    ASSERT_TRUE(lib.find("beep"));
    EXPECT_NEAR(lib.find("beep")->length_seconds(), 0.2, 1e-6);
    EXPECT_NEAR(lib.find("Drum")->length_seconds(), 0.01, 1e-6);
    EXPECT_EQ(lib.find("missing"), nullptr);

    // Errors keep the order of the input files, so each index below belongs to one of the three
    // rejected entries.
    ASSERT_EQ(lib.errors().size(), 3u);
    EXPECT_NE(lib.errors()[0].find("sounds/beep.wav: a sound named \"beep\" already comes from "
                                   "sounds/beep.json"),
              std::string::npos);
    EXPECT_NE(lib.errors()[1].find("sounds/bad.json: layers[0].wave"), std::string::npos);
    EXPECT_NE(lib.errors()[2].find("sounds/readme.txt: expected a .json"), std::string::npos);
}

TEST(ClipLibrary, ShippedFolderLoadsWithoutErrors) {
    ClipLibrary lib;
    auto files = shipped_sound_files();
    EXPECT_EQ(lib.add_files(files), files.size());
    EXPECT_TRUE(lib.errors().empty()) << lib.errors().front();
    EXPECT_TRUE(lib.contains("glass_break"));
}
