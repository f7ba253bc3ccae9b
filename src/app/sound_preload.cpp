#include "app/sound_preload.h"

#include <filesystem>
#include <utility>

namespace dl {

std::shared_ptr<SoundPreload> SoundPreload::Start(const std::string& soundDir) {
    auto preload = std::make_shared<SoundPreload>();
    preload->reading_ = std::async(std::launch::async, [soundDir] {
        Clips clips;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(soundDir, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::filesystem::path& path = it->path();
            if (path.extension() != ".ogg") continue;
            clips.emplace(path.stem().string(), AudioClip::LoadOgg(path.string()));
        }
        return clips;
    });
    return preload;
}

bool SoundPreload::Take(const std::string& name, std::optional<AudioClip>& clip) {
    if (!clips_) clips_ = reading_.get();
    auto it = clips_->find(name);
    if (it == clips_->end()) return false;
    clip = std::move(it->second);
    clips_->erase(it);
    return true;
}

}  // namespace dl
