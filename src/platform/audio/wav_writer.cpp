/*
 * Builds the whole file in memory, a 44-byte header followed by the samples, with byte order fixed
 * by shifts instead of the host's layout.
 */
#include "platform/audio/wav_writer.h"

namespace pf::audio {

namespace {
// Low byte first: 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void tag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}
}  // namespace

std::vector<std::uint8_t> encode_wav(const AudioClip& clip) {
    std::vector<std::int16_t> pcm = clip.to_int16();
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.rate());
    const auto data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + data_bytes);
    tag(b, "RIFF");
    // The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36. For 100 stereo frames
    // data_bytes is 400 and this field is 436.
    put32(b, 36 + data_bytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * 2);
    // Bytes per frame, all channels together; the field before it is this times the rate.
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    tag(b, "data");
    put32(b, data_bytes);
    for (std::int16_t s : pcm) put16(b, static_cast<std::uint16_t>(s));
    return b;
}

}  // namespace pf::audio
