// Destruction settings records of a voxel object (strength, sounds, fragment sizes). Plain
// authored values; one voxel object owns them and the clones it makes for further models share
// the same records. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/content/content_value.h"

struct DestructionGeneralSettings {
    using pf_record = void;
    float minCollisionMag = 0.35f;    // strength at or below it does nothing
    float collisionStrength = 30.0f;  // strength multiplier (voxels per unit of strength)
    float collisionForce = 0.1f;      // impulse on thrown pieces
    bool physicsOnCollision = false;  // the model gets a body on its first destruction
    float maxVoxelDistance = 10.0f;   // search radius (mesh-local units)
};

struct DestructionSoundSettings {
    using pf_record = void;
    std::vector<std::string> collisionClip{"Destruction1"};  // sound names of the SoundManager
    float soundVolumeScale = 100.0f;                         // strength / this = volume scale
};

struct DestructionFragmentNRSettings {
    using pf_record = void;
    int minFragmentSize = 2;   // inclusive
    int maxFragmentSize = 10;  // exclusive
};

struct DestructionFragmentRSettings {
    using pf_record = void;
    float relativeFragmentScale = 0.5f;
};

struct DestructionPreFragmentSettings {
    using pf_record = void;
    bool useJobFragmentation = true;
    float fragSphereRadiusMin = 2.0f;
    float fragSphereRadiusMax = 5.0f;
};

namespace pf {

// A shared record field is authored like the record itself, or as the name of a record asset
// (copied, so run-time changes never reach the asset). Reading an object fills the record in
// place (making one when the pointer is empty), so objects sharing it see the authored values.
template <class T>
struct ContentValue<std::shared_ptr<T>, std::enable_if_t<is_record_v<T>>> {
    static void read(const nlohmann::json& v, std::shared_ptr<T>& out, LoadContext& ctx) {
        if (v.is_string()) {
            std::shared_ptr<const void> asset = load_asset(typeid(T), v.get<std::string>(), ctx);
            if (asset) out = std::make_shared<T>(*static_cast<const T*>(asset.get()));
            return;
        }
        if (!out) out = std::make_shared<T>();
        ContentValue<T>::read(v, *out, ctx);
    }
    static nlohmann::json write(const std::shared_ptr<T>& v) {
        return v ? ContentValue<T>::write(*v) : nlohmann::json();
    }
};

}  // namespace pf
