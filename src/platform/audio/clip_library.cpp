/*
 * Turns file bytes into clips that are looked up by name. The path gives the clip its name, the
 * extension picks the synthesiser or the WAV decoder, and a good result is stored together with
 * the path it came from. A failed file leaves both maps as they were and adds one line to the
 * error list, so a batch carries on past it. A file may not take a name already in use, while a
 * clip added at run time replaces the old one.
 */
#include "platform/audio/clip_library.h"

#include "platform/audio/synth.h"
#include "platform/audio/wav_reader.h"

namespace pf::audio {

namespace {
// Only s is lowercased, so tail must be given in lower case: "A.WAV" matches ".wav".
bool ends_with(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}
}  // namespace

std::string ClipLibrary::clip_name_of(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last dot cuts, so "a.b.wav" gives "a.b"; ".json" gives an empty name, which
    // add_file refuses.
    std::size_t dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

bool ClipLibrary::add_file(std::string_view path, std::string_view bytes) {
    std::string name = clip_name_of(path);
    if (name.empty()) {
        errors_.push_back(std::string(path) + ": expected a file name before the extension");
        return false;
    }
    if (auto it = origin_.find(name); it != origin_.end()) {
        errors_.push_back(std::string(path) + ": a sound named \"" + name +
                          "\" already comes from " + it->second);
        return false;
    }
    LoadResult<ClipPtr> loaded;
    if (ends_with(path, ".json")) {
        loaded = synthesize_json(bytes, path, name);
    } else if (ends_with(path, ".wav")) {
        loaded = load_wav(bytes.data(), bytes.size(), path, name);
    } else {
        errors_.push_back(std::string(path) + ": expected a .json sound definition or a .wav file");
        return false;
    }
    if (!loaded) {
        errors_.push_back(loaded.error);
        return false;
    }
    clips_[name] = *loaded.value;
    origin_[name] = std::string(path);
    return true;
}

std::size_t ClipLibrary::add_files(const std::vector<SoundFile>& files) {
    std::size_t n = 0;
    for (const SoundFile& f : files) n += add_file(f.path, f.bytes) ? 1 : 0;
    return n;
}

void ClipLibrary::add_clip(ClipPtr clip) {
    if (!clip) return;
    // Recording an origin makes a later add_file of this name fail. It is done before the clip is
    // moved from.
    origin_[clip->name()] = "(made at run time)";
    clips_[clip->name()] = std::move(clip);
}

ClipPtr ClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace pf::audio
