// The browser's frame loop: between two frames it hands the thread back to the page (a blocking
// wait would freeze it). The build links with asyncify, so the loop keeps the desktop's shape
// and whoever called it keeps its stack; a loop run by the page instead (emscripten's main loop)
// would leave the game's objects on a stack that the next call overwrites.
//
// The page may ask for steps of exactly one frame's time (Module.doublaneFixedStep), as the
// headless game takes them, so that a seeded run plays out as it does there: those frames run
// as fast as the page allows, undrawn as headless ones are, but for the last of each burst,
// after which the page gets the thread back (to show it). And it may ask the
// loop to hold still after a number of frames (Module.doublaneHoldAt), the last one left on
// the canvas, and to draw and time every frame from one on (Module.doublaneTimeFrom), telling
// the page their count, mean and slowest (Module.doublaneFrameTimes) as it tells the frames.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "runtime/sdl/sdl_runtime.h"
#include "runtime/web/page_nodes.h"

namespace dl {

namespace {

// Fixed steps run in bursts this long (wall time) before the page gets the thread back.
constexpr double kBurstMs = 12.0;

struct Loop {
    SdlRuntime* runtime = nullptr;
    Scene* scene = nullptr;
    std::function<bool()> shouldQuit;
    double last = 0;
    int64_t frames = 0;
    bool ended = false;
    bool fixedStep = false;
    int64_t holdAt = -1;    // frames after which the loop stands still; -1: never
    int64_t timeFrom = -1;  // from this frame on each is drawn and timed; -1: none
    int64_t timed = 0;
    double timedMs = 0, slowestMs = 0;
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

// For the page (and its tests): the game is alive and this far.
void TellFrames() {
    EM_ASM(
        {
            if (Module.doublaneFrames) Module.doublaneFrames($0);
        },
        static_cast<double>(loop.frames));
    if (loop.timed > 0)
        EM_ASM(
            {
                if (Module.doublaneFrameTimes) Module.doublaneFrameTimes($0, $1, $2);
            },
            static_cast<double>(loop.timed), loop.timedMs / static_cast<double>(loop.timed),
            loop.slowestMs);
}

void OneFrame(bool draw = true) {
    const double now = emscripten_get_now();
    const float delta =
        loop.fixedStep ? 1.f / static_cast<float>(std::max(1, Time::targetFrameRate()))
                       : static_cast<float>(std::min(SdlRuntime::kMaxFrameSeconds,
                                                     std::max(0.0, (now - loop.last) / 1000.0)));
    loop.last = now;
    const bool timing = loop.timeFrom >= 0 && loop.frames >= loop.timeFrom;
    const bool going = !(loop.shouldQuit && loop.shouldQuit()) &&
                       loop.runtime->Frame(*loop.scene, delta, draw || timing);
    if (timing) {
        const double took = emscripten_get_now() - now;
        ++loop.timed;
        loop.timedMs += took;
        loop.slowestMs = std::max(loop.slowestMs, took);
    }
    if (!going) {
        Log::Debug("The game has ended");
        loop.ended = true;
        TellFrames();
        return;
    }
    ++loop.frames;
    if (loop.frames == 1 || loop.frames % 30 == 0 || loop.frames == loop.holdAt) {
        SyncWhenWritten();
        TellFrames();
    }
}

void ReadPageRequests() {
    loop.fixedStep = EM_ASM_INT({ return Module.doublaneFixedStep ? 1 : 0; }) != 0;
    loop.holdAt = static_cast<int64_t>(
        EM_ASM_DOUBLE({ return Module.doublaneHoldAt > 0 ? Module.doublaneHoldAt : -1; }));
    loop.timeFrom = static_cast<int64_t>(
        EM_ASM_DOUBLE({ return Module.doublaneTimeFrom >= 0 ? Module.doublaneTimeFrom : -1; }));
}

}  // namespace

int64_t SdlRuntime::Run(Scene& scene, int64_t maxFrames, const std::function<bool()>& shouldQuit) {
    loop.runtime = this;
    loop.scene = &scene;
    PageNodes::Attach(&scene, &viewport());
    loop.shouldQuit = shouldQuit;
    loop.last = emscripten_get_now();
    loop.storePath = KeyValueStore::DefaultDataDir() + "/" + KeyValueStore::kFileName;
    if (loop.size < 0) {
        SyncWhenWritten();
        ReadPageRequests();
    }
    const int64_t before = loop.frames;
    const auto more = [&] {
        return (maxFrames < 0 || loop.frames - before < maxFrames) && !loop.ended;
    };
    double next = loop.last;
    while (more()) {
        if (loop.frames == loop.holdAt) {
            emscripten_sleep(100);  // held: the page stays alive, the game stands still
            continue;
        }
        if (loop.fixedStep) {
            const double burstEnd = emscripten_get_now() + kBurstMs;
            while (more() && loop.frames + 1 != loop.holdAt && emscripten_get_now() < burstEnd)
                OneFrame(false);
            if (more()) OneFrame();
            emscripten_sleep(0);
            continue;
        }
        OneFrame();
        // Back to the page until this frame's slot is over: it draws, takes input and runs its
        // timers meanwhile (the build's asyncify keeps this function's state across the wait).
        const double slot = 1000.0 / std::max(1, Time::targetFrameRate());
        next = std::max(next + slot, emscripten_get_now());
        emscripten_sleep(static_cast<unsigned>(std::max(0.0, next - emscripten_get_now())));
    }
    PageNodes::Attach(nullptr, nullptr);
    return loop.frames - before;
}

}  // namespace dl
