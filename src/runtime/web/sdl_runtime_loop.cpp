// The browser's frame loop: the page calls a frame each time it draws (requestAnimationFrame);
// nothing here may block, or the page would freeze.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "runtime/sdl/sdl_runtime.h"

namespace dl {

namespace {

struct Loop {
    SdlRuntime* runtime = nullptr;
    Scene* scene = nullptr;
    std::function<bool()> shouldQuit;
    double last = 0;
    int64_t frames = 0;
    // The store file as last seen: when the game has written it (a round's end, a setting),
    // the page copies the data folder to IndexedDB.
    std::string storePath;
    struct timespec written {};
    off_t size = -1;
};

Loop loop;

void SyncWhenWritten() {
    struct stat info {};
    if (::stat(loop.storePath.c_str(), &info) != 0) return;
    if (info.st_mtim.tv_sec == loop.written.tv_sec &&
        info.st_mtim.tv_nsec == loop.written.tv_nsec && info.st_size == loop.size)
        return;
    const bool first = loop.size < 0;
    loop.written = info.st_mtim;
    loop.size = info.st_size;
    if (first) return;  // as it was read at the start
    EM_ASM({
        if (Module.doublaneSave) Module.doublaneSave();
    });
}

void OneFrame() {
    const double now = emscripten_get_now();
    const float delta = static_cast<float>(
        std::min(SdlRuntime::kMaxFrameSeconds, std::max(0.0, (now - loop.last) / 1000.0)));
    loop.last = now;
    if ((loop.shouldQuit && loop.shouldQuit()) || !loop.runtime->Frame(*loop.scene, delta)) {
        Log::Debug("The game has ended");
        emscripten_cancel_main_loop();
        return;
    }
    ++loop.frames;
    if (loop.frames % 30 == 0) SyncWhenWritten();
}

}  // namespace

int64_t SdlRuntime::Run(Scene& scene, int64_t maxFrames, const std::function<bool()>& shouldQuit) {
    if (maxFrames >= 0) {
        // A fixed number of frames (the first one, before the sound opens) runs at once.
        const float delta = 1.f / static_cast<float>(std::max(1, Time::targetFrameRate()));
        int64_t frames = 0;
        while (frames < maxFrames && !(shouldQuit && shouldQuit()) && Frame(scene, delta)) ++frames;
        return frames;
    }
    loop.runtime = this;
    loop.scene = &scene;
    loop.shouldQuit = shouldQuit;
    loop.last = emscripten_get_now();
    loop.storePath = KeyValueStore::DefaultDataDir() + "/" + KeyValueStore::kFileName;
    SyncWhenWritten();
    // The page's own pace (0: each time it draws). This call does not return: what the caller
    // holds on its stack stays alive for the frames to use.
    emscripten_set_main_loop(OneFrame, 0, 1);
    return loop.frames;
}

}  // namespace dl
