#pragma once
// Reads the sound clips' headers on a thread of its own, started before the window opens, so
// that building the scene finds them read instead of reading two dozen files itself. The clips
// are those of <assetDir>/sounds/*.ogg; each is handed out once. A clip asked for before the
// thread came to it is read there and then by the one who asks (the thread may be slow to get a
// processor), so asking never takes longer than reading it oneself.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/audio_clip.h"

namespace dl {

class SoundPreload {
public:
    // Lists the folder's .ogg files and starts reading them.
    static std::shared_ptr<SoundPreload> Start(const std::string& soundDir);
    ~SoundPreload();  // stops the thread after the clip it is reading

    // True, with the clip <name>.ogg as AudioClip::LoadOgg gives it (nullopt for a bad file, its
    // warning logged); false when the folder held no such file or it was taken already, and the
    // caller loads it itself.
    bool Take(const std::string& name, std::optional<AudioClip>& clip);

private:
    enum State : int { kWaiting, kReading, kRead };
    struct Clip {
        std::string name, path;
        std::optional<AudioClip> clip;
        std::atomic<int> state{kWaiting};
        bool taken = false;
    };
    // Reads the clip unless someone else has begun to; true when this call read it.
    static bool Read(Clip& c);

    std::vector<std::unique_ptr<Clip>> clips_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace dl
