/*
 * Checks that WAV bytes and clips convert into each other. A stereo clip is encoded and read back,
 * a hand-made file with another rate and sample size is converted on loading, and unreadable bytes
 * must give an error naming the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/audio/wav_reader.h"
#include "platform/audio/wav_writer.h"

using namespace pf::audio;

TEST(Wav, RoundTripKeepsChannelsLengthAndSamples) {
    std::vector<float> samples;
    for (int i = 0; i < 300; ++i) {
        // Samples are interleaved, left then right, so 300 rounds make 600 samples but 300 frames.
        samples.push_back(std::sin(i * 0.1f) * 0.8f);  // left
        samples.push_back(i % 2 ? -1.0f : 1.0f);       // right, the extremes
    }
    ClipPtr original = make_clip("tone", 2, kClipRate, samples);
    std::vector<std::uint8_t> bytes = encode_wav(*original);
    // A 44-byte header and two bytes per sample: 44 + 1200 = 1244.
    ASSERT_EQ(bytes.size(), 44u + samples.size() * 2);

    auto loaded = load_wav(bytes.data(), bytes.size(), "sounds/tone.wav", "tone");
    ASSERT_TRUE(loaded) << loaded.error;
    const AudioClip& back = **loaded.value;
    EXPECT_EQ(back.name(), "tone");
    EXPECT_EQ(back.channels(), 2);
    EXPECT_EQ(back.rate(), kClipRate);
    ASSERT_EQ(back.frames(), 300u);
    // Going through 16 bits loses some precision; the tolerance is about two steps of 1/32768.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR(back.samples()[i], samples[i], 1.0f / 16000.0f) << i;
}

TEST(Wav, OtherRatesAndFormatsAreConverted) {
    // A hand-made 8-bit mono file at 22050 Hz: 0.1 s of a constant level.
    const std::uint32_t frames = 2205;
    std::vector<std::uint8_t> b = {'R',  'I',  'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V',  'E',  'f', 'm',
                                   't',  ' ',  16,  0,   0, 0, 1, 0, 1,   0,   0x22, 0x56, 0,   0,
                                   0x22, 0x56, 0,   0,   1, 0, 8, 0, 'd', 'a', 't',  'a'};
    // The data size goes in with the lowest byte first: 2205 becomes 0x9D, 0x08, 0, 0.
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(frames >> (8 * i)));
    // 192 lies 64 above silence, and 64 / 128 is the 0.5 expected below.
    b.insert(b.end(), frames, std::uint8_t(192));  // unsigned 8-bit: 128 is silence
    // The size field leaves out the first 8 bytes and is only known once all the data is in: 2249
    // - 8 = 2241.
    std::uint32_t riff = std::uint32_t(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);

    auto loaded = load_wav(b.data(), b.size(), "old.wav", "old");
    ASSERT_TRUE(loaded) << loaded.error;
    const AudioClip& c = **loaded.value;
    EXPECT_EQ(c.channels(), 1);
    EXPECT_NEAR(c.length_seconds(), 0.1, 0.002);
    // Read from the middle, away from any edge effects of the rate conversion.
    EXPECT_NEAR(c.samples()[c.frames() / 2], 0.5f, 0.02f);
}

TEST(Wav, UnreadableBytesAreAnErrorNamingTheFile) {
    // Carries the right markers at the start but nothing usable after them, so checking the
    // markers alone is not enough to accept it.
    const std::string junk = "RIFF....WAVEnot really";
    for (const std::string& bytes : {std::string(), junk}) {
        auto r = load_wav(bytes.data(), bytes.size(), "sounds/broken.wav", "broken");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("sounds/broken.wav: "), std::string::npos) << r.error;
    }
}
