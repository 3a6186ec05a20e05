// Named sound clips made from the packaged data: procedural definitions (.json) are synthesised
// at load, .wav files are decoded. The caller reads the files (the packaged file reader) and
// hands over their bytes. Owns its clips (shared with playbacks). Main thread.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace pf::audio {

struct SoundFile {
    std::string path;   // e.g. "sounds/pistol.json"; the clip's name is the file name's stem
    std::string bytes;  // whole file
};

class ClipLibrary {
public:
    // Adds one file; false (and an error naming the file) when it cannot be read, has another
    // extension than .json or .wav, or its name is already taken.
    bool add_file(std::string_view path, std::string_view bytes);
    // Adds every file; returns how many loaded. errors() lists those that did not.
    std::size_t add_files(const std::vector<SoundFile>& files);
    // Adds a clip made elsewhere under its own name (replacing one of that name).
    void add_clip(ClipPtr clip);

    // Null when no clip has this name.
    ClipPtr find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;  // sorted
    std::size_t size() const { return clips_.size(); }

    const std::vector<std::string>& errors() const { return errors_; }

    // "sounds/glass_break.json" -> "glass_break".
    static std::string clip_name_of(std::string_view path);

private:
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> origin_;  // name -> path it came from
    std::vector<std::string> errors_;
};

}  // namespace pf::audio
