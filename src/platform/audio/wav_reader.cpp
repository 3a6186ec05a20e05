/*
 * Lets SDL decode the file into its own buffer, converts a copy to float at the clip rate, then
 * copies the result into the clip's samples. Each failure returns an error prefixed with the
 * source, and SDL's buffer is freed on each path once it has been loaded.
 */
#include "platform/audio/wav_reader.h"

#include <SDL.h>

#include <cstring>
#include <limits>

namespace pf::audio {

LoadResult<ClipPtr> load_wav(const void* bytes, std::size_t size, std::string_view source,
                             std::string name) {
    using R = LoadResult<ClipPtr>;
    auto fail = [&](const std::string& what) { return R::fail(std::string(source) + ": " + what); };
    if (bytes == nullptr || size == 0) return fail("empty file, expected WAV data");
    // SDL takes the size as an int, so a larger value would not survive the cast below.
    if (size > std::size_t(std::numeric_limits<int>::max())) return fail("file too large");

    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (rw == nullptr) return fail(std::string("cannot read bytes: ") + SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw, even on failure, so it must not be closed here.
    if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr)
        return fail(std::string("not a readable WAV file: ") + SDL_GetError());

    const int channels = spec.channels > 2 ? 2 : spec.channels;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                  static_cast<Uint8>(channels), kClipRate);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        return fail(std::string("unsupported WAV format: ") + SDL_GetError());
    }
    // The conversion works in place in a buffer len * len_mult bytes long.
    std::vector<Uint8> work(std::size_t(length) * std::max(1, cvt.len_mult) + 16);
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&cvt) < 0)
        return fail(std::string("cannot convert WAV samples: ") + SDL_GetError());
    // SDL_BuildAudioCVT gives 0 when the data already has the target format; len_cvt is then not
    // the size to use.
    const std::size_t out_bytes = built == 1 ? std::size_t(cvt.len_cvt) : std::size_t(length);

    std::vector<float> samples(out_bytes / sizeof(float));
    // Copying bytes avoids reading the byte buffer through a float pointer.
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return R::ok(make_clip(std::move(name), channels, kClipRate, std::move(samples)));
}

}  // namespace pf::audio
