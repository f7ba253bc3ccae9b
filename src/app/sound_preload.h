#pragma once
// Reads the sound clips' headers on a thread of its own, started before the window opens, so
// that building the scene finds them read instead of reading two dozen files itself. The clips
// are those of <assetDir>/sounds/*.ogg; each is handed out once.

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/audio_clip.h"

namespace dl {

class SoundPreload {
public:
    // Starts reading every .ogg of the folder.
    static std::shared_ptr<SoundPreload> Start(const std::string& soundDir);

    // Waits for the reading. True, with the clip <name>.ogg as AudioClip::LoadOgg gives it
    // (nullopt for a bad file, its warning logged); false when the folder held no such file or
    // it was taken already, and the caller loads it itself.
    bool Take(const std::string& name, std::optional<AudioClip>& clip);

private:
    using Clips = std::map<std::string, std::optional<AudioClip>>;
    std::future<Clips> reading_;
    std::optional<Clips> clips_;
};

}  // namespace dl
