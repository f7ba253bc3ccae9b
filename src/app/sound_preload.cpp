#include "app/sound_preload.h"

#include <filesystem>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace dl {

std::shared_ptr<SoundPreload> SoundPreload::Start(const std::string& soundDir) {
    auto preload = std::make_shared<SoundPreload>();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(soundDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".ogg") continue;
        auto clip = std::make_unique<Clip>();
        clip->name = path.stem().string();
        clip->path = path.string();
        preload->clips_.push_back(std::move(clip));
    }
    SoundPreload* self = preload.get();
#if defined(__linux__)
    // A new thread waits on its parent's processor until the parent's time slice is over (some
    // milliseconds), however idle the others are: it is sent to another one to start, and may
    // go anywhere again once it runs.
    cpu_set_t all;
    const bool several = sched_getaffinity(0, sizeof all, &all) == 0 && CPU_COUNT(&all) > 1;
    preload->reader_ = std::thread([self, all, several] {
        if (several) pthread_setaffinity_np(pthread_self(), sizeof all, &all);
#else
    preload->reader_ = std::thread([self] {
#endif
        for (const auto& c : self->clips_) {
            if (self->stop_.load()) break;
            Read(*c);
        }
    });
#if defined(__linux__)
    if (const int here = sched_getcpu(); several && here >= 0) {
        cpu_set_t others = all;
        CPU_CLR(here, &others);
        pthread_setaffinity_np(preload->reader_.native_handle(), sizeof others, &others);
    }
#endif
    return preload;
}

SoundPreload::~SoundPreload() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
}

bool SoundPreload::Read(Clip& c) {
    int waiting = kWaiting;
    if (!c.state.compare_exchange_strong(waiting, kReading)) return false;
    c.clip = AudioClip::LoadOgg(c.path);
    c.state = kRead;
    c.state.notify_all();
    return true;
}

bool SoundPreload::Take(const std::string& name, std::optional<AudioClip>& clip) {
    for (const auto& c : clips_) {
        if (c->name != name) continue;
        if (c->taken) return false;
        if (!Read(*c))  // the thread is reading it, or has
            for (int s = c->state.load(); s != kRead; s = c->state.load()) c->state.wait(s);
        c->taken = true;
        clip = std::move(c->clip);
        return true;
    }
    return false;
}

}  // namespace dl
