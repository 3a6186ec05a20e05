/*
 * Plays clips by converting them to the device's sample format and handing the result to
 * SDL_mixer. A play request rounds the pitch, finds or builds the chunk, starts it on a free
 * channel, sets volume and pan, and issues a voice id. Later calls turn that id back into a
 * channel, and treat it as finished once the channel has gone to another voice. Converted chunks
 * stay in a cache that is trimmed after each insertion, and a chunk must outlive its playback.
 */
#include "platform/audio/mixer_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log/log.h"

namespace pf::audio {

namespace {
bool device_open = false;  // SDL_mixer has one global device

// Linear-interpolation resampling that plays `in` `pitch` times faster.
std::vector<float> resample(const std::vector<float>& in, int channels, float pitch) {
    const std::size_t frames = in.size() / channels;
    if (frames == 0) return {};
    // Counts the steps of pitch that fit between the first and last input frame: 5 frames at pitch
    // 2 give floor(4 / 2) + 1 = 3 frames, read at 0, 2 and 4; at pitch 0.5 they give 9.
    const auto out_frames = static_cast<std::size_t>(std::floor(double(frames - 1) / pitch)) + 1;
    std::vector<float> out(out_frames * channels);
    for (std::size_t i = 0; i < out_frames; ++i) {
        double pos = double(i) * pitch;
        auto a = static_cast<std::size_t>(pos);
        std::size_t b = std::min(a + 1, frames - 1);
        float f = static_cast<float>(pos - double(a));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = in[a * channels + c] * (1.0f - f) + in[b * channels + c] * f;
    }
    return out;
}
}  // namespace

float MixerBackend::pitch_step(float pitch) {
    // NaN would pass through clamp unchanged, so it becomes normal pitch first. The rounding then
    // lets 1.234 and 1.23 share one cached chunk, and turns 1.004 into exactly 1, which skips
    // resampling.
    if (!(pitch == pitch)) pitch = 1.0f;
    return std::round(std::clamp(pitch, 0.05f, 8.0f) * 100.0f) / 100.0f;
}

MixerBackend::MixerBackend(const MixerOptions& options) : options_(options) {}

std::unique_ptr<MixerBackend> MixerBackend::open(const MixerOptions& options, std::string& error) {
    if (!options.simulate_failure.empty()) {
        error = options.simulate_failure;
        return nullptr;
    }
    if (device_open) {
        error = "the audio device is already open in this program";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.chunk_size) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device_open = true;
    std::unique_ptr<MixerBackend> b(new MixerBackend(options));
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    // The device may have opened with other settings than requested. Chunks are converted to what
    // it reports, or to the member defaults if the query fails.
    if (Mix_QuerySpec(&freq, &fmt, &chans) != 0) {
        b->rate_ = freq;
        b->format_ = fmt;
        b->device_channels_ = chans;
    }
    int n = Mix_AllocateChannels(std::max(1, options.initial_channels));
    b->channel_voice_.assign(std::size_t(n), 0);
    return b;
}

MixerBackend::~MixerBackend() {
    // Playback has to end before the chunks go, and the chunks before the mixer closes; clearing
    // the cache then releases the sample bytes they pointed into.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : cache_) Mix_FreeChunk(c.chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_open = false;
}

Mix_Chunk* MixerBackend::chunk_for(const ClipPtr& clip, float pitch) {
    const Key key{clip->id(), static_cast<int>(std::lround(pitch * 100.0f))};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.last_used = ++use_counter_;
        return it->second.chunk;
    }
    std::vector<float> pcm =
        pitch == 1.0f ? clip->samples() : resample(clip->samples(), clip->channels(), pitch);
    if (pcm.empty()) return nullptr;
    SDL_AudioCVT cvt;
    int built =
        SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->rate(),
                          format_, static_cast<Uint8>(device_channels_), rate_);
    if (built < 0) {
        pf::log_warning("sound \"" + clip->name() + "\" cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    const std::size_t in_bytes = pcm.size() * sizeof(float);
    Cached entry;
    entry.clip = clip;
    // SDL converts in place and the data can grow up to len_mult times on the way, so the buffer
    // is sized for that first and cut to the real length afterwards.
    entry.bytes.resize(in_bytes * std::max(1, cvt.len_mult) + 16);
    std::memcpy(entry.bytes.data(), pcm.data(), in_bytes);
    std::size_t out_bytes = in_bytes;
    if (built == 1) {
        cvt.buf = entry.bytes.data();
        cvt.len = static_cast<int>(in_bytes);
        if (SDL_ConvertAudio(&cvt) < 0) {
            pf::log_warning("sound \"" + clip->name() +
                            "\" cannot be converted: " + SDL_GetError());
            return nullptr;
        }
        out_bytes = std::size_t(cvt.len_cvt);
    }
    entry.bytes.resize(out_bytes);
    // Shrinking may move the buffer, so it must come before the chunk takes its address. Moving
    // the entry into the map later keeps the same heap buffer, so the chunk stays valid.
    entry.bytes.shrink_to_fit();
    // The chunk points into entry.bytes, which we own; Mix_FreeChunk then frees only the chunk.
    entry.chunk = Mix_QuickLoad_RAW(entry.bytes.data(), static_cast<Uint32>(out_bytes));
    if (entry.chunk == nullptr) return nullptr;
    entry.last_used = ++use_counter_;
    cache_bytes_ += out_bytes;
    Mix_Chunk* chunk = entry.chunk;
    cache_.emplace(key, std::move(entry));
    trim_cache();
    return chunk;
}

// A channel still reports its last chunk after finishing, hence the test for playing as well. A
// paused channel counts as playing.
bool MixerBackend::chunk_in_use(const Mix_Chunk* chunk) const {
    for (int ch = 0; ch < channel_count(); ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
}

void MixerBackend::trim_cache() {
    // Drop chunks of clips nobody holds any more, then the least recently used, but never one a
    // channel is still playing.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.clip.expired() && !chunk_in_use(it->second.chunk)) {
            cache_bytes_ -= it->second.bytes.size();
            Mix_FreeChunk(it->second.chunk);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    while (cache_bytes_ > options_.cache_bytes) {
        auto victim = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
            // The newest chunk is about to be played.
            if (it->second.last_used == use_counter_ || chunk_in_use(it->second.chunk)) continue;
            if (victim == cache_.end() || it->second.last_used < victim->second.last_used)
                victim = it;
        }
        // Everything left is playing or newest, so the cache stays over its budget until a later
        // trim.
        if (victim == cache_.end()) break;
        cache_bytes_ -= victim->second.bytes.size();
        Mix_FreeChunk(victim->second.chunk);
        cache_.erase(victim);
    }
}

void MixerBackend::apply(int channel, const VoiceParams& params) {
    float v = std::clamp(params.volume, 0.0f, 1.0f);
    if (!(v == v)) v = 0.0f;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    float pan = std::clamp(params.pan, -1.0f, 1.0f);
    if (!(pan == pan)) pan = 0.0f;
    // Constant-power balance: the centre keeps both sides at full, a hard pan silences one.
    double angle = (double(pan) + 1.0) * 0.25 * 3.14159265358979323846;
    // The gain is scaled so that the nearer side reaches the 255 ceiling and the farther one
    // drops: pan 0.5 gives an angle of 67.5 degrees, so left is 138 and right is capped at 255.
    auto side = [](double g) {
        return static_cast<Uint8>(std::clamp(g * 1.41421356 * 255.0, 0.0, 255.0));
    };
    Mix_SetPanning(channel, side(std::cos(angle)), side(std::sin(angle)));
}

VoiceId MixerBackend::play(const ClipPtr& clip, const VoiceParams& params) {
    if (!clip || clip->frames() == 0) return 0;
    Mix_Chunk* chunk = chunk_for(clip, pitch_step(params.pitch));
    if (chunk == nullptr) return 0;
    int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    // Channels double up to the limit, 16 to 32 and so on, and the start is tried again.
    // channel_voice_ must grow with them because channel numbers index it.
    if (channel < 0 && channel_count() < options_.max_channels) {
        int want = std::min(options_.max_channels, std::max(1, channel_count() * 2));
        int n = Mix_AllocateChannels(want);
        channel_voice_.resize(std::size_t(n), 0);
        channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    }
    if (channel < 0) {
        if (!warned_full_) {
            pf::log_warning("all " + std::to_string(channel_count()) +
                            " sound channels are busy; a sound was skipped");
            warned_full_ = true;
        }
        return 0;
    }
    // Mix_Pause(-1) reached only the channels busy at that time, so a sound started during a pause
    // has to be paused itself.
    if (paused_) Mix_Pause(channel);
    apply(channel, params);
    VoiceId id = next_++;
    // 0 means no voice, so the counter skips it.
    if (next_ == 0) next_ = 1;
    // A finished voice keeps its map entry until its channel is reused; dropping it here leaves at
    // most one entry per channel.
    if (VoiceId old = channel_voice_[std::size_t(channel)]; old != 0) voice_channel_.erase(old);
    channel_voice_[std::size_t(channel)] = id;
    voice_channel_[id] = channel;
    return id;
}

int MixerBackend::channel_of(VoiceId voice) const {
    auto it = voice_channel_.find(voice);
    if (it == voice_channel_.end()) return -1;
    return channel_voice_[std::size_t(it->second)] == voice ? it->second : -1;
}

// Pitch and looping are fixed when the voice starts, so changes to them have no effect here.
void MixerBackend::update_voice(VoiceId voice, const VoiceParams& params) {
    int ch = channel_of(voice);
    if (ch >= 0 && Mix_Playing(ch)) apply(ch, params);
}

void MixerBackend::stop(VoiceId voice) {
    int ch = channel_of(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void MixerBackend::stop_all() {
    Mix_HaltChannel(-1);
}

bool MixerBackend::is_playing(VoiceId voice) const {
    int ch = channel_of(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerBackend::set_paused(bool paused) {
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace pf::audio
