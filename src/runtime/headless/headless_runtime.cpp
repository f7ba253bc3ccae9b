/*
 * Turns each injected input into a queued scene event followed by a frame, so callers see its
 * result synchronously. Node-based calls resolve a name or path to a canvas point and then go
 * through the same pointer methods as raw coordinates. Audio records belong to the runtime, while
 * log, URL and vibration records are shared static state that outlives it. The scene is held by
 * reference and must outlive the runtime.
 */
#include "runtime/headless/headless_runtime.h"

#include <cmath>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/services/audio_device.h"
#include "platform/services/http_client.h"
#include "platform/services/system_services.h"

namespace dl {

HeadlessRuntime::HeadlessRuntime(Scene& scene, Options options) : scene_(scene), options_(options) {
    AudioDevice::SetCurrent(&audio_);
    SystemServices::SetBackend(nullptr);
    // These records are static, so entries from an earlier runtime would otherwise show up in this
    // one.
    SystemServices::ClearRecords();
    if (options_.captureLog) {
        Log::ClearCaptured();
        Log::StartCapture();
    }
}

HeadlessRuntime::~HeadlessRuntime() {
    // A device installed since construction stays in place; only our own, about to be destroyed,
    // is withdrawn.
    if (&AudioDevice::Current() == &audio_) AudioDevice::SetCurrent(nullptr);
    if (options_.captureLog) Log::StopCapture();
}

void HeadlessRuntime::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Polling comes first, so HTTP callbacks run before the scene's frame and their changes
        // are seen in it. A count of zero or less runs nothing.
        HttpClient::Current().Poll();
        audio_.Advance(kStep);
        scene_.Step(kStep);
        ++framesRun_;
    }
}

void HeadlessRuntime::RunFor(float seconds) {
    if (seconds <= 0) return;
    // A hair of tolerance so that 1.0 s is 60 frames, not 61 through rounding of kStep.
    Step(static_cast<int>(std::ceil(seconds / kStep - 1e-4)));
}

void HeadlessRuntime::PointerDown(Vec2 canvas) {
    scene_.QueuePointerDown(canvas);
    Step();
}

void HeadlessRuntime::PointerMove(Vec2 canvas) {
    scene_.QueuePointerMove(canvas);
    Step();
}

void HeadlessRuntime::PointerUp(Vec2 canvas) {
    scene_.QueuePointerUp(canvas);
    Step();
}

void HeadlessRuntime::Wheel(Vec2 canvas, float steps) {
    scene_.QueueWheel(canvas, steps);
    Step();
}

void HeadlessRuntime::Tap(Vec2 canvas) {
    PointerDown(canvas);
    PointerUp(canvas);
}

Node* HeadlessRuntime::FindNode(std::string_view pathOrName) const {
    if (pathOrName.find('/') == std::string_view::npos) return scene_.root().FindDeep(pathOrName);
    constexpr std::string_view kRoot = "Root/";
    // The search starts at the root itself, so a leading "Root/" is dropped: "Root/Canvas/Play" is
    // looked up as "Canvas/Play".
    if (pathOrName.substr(0, kRoot.size()) == kRoot) pathOrName.remove_prefix(kRoot.size());
    return scene_.root().Find(pathOrName);
}

Vec2 HeadlessRuntime::CanvasCentreOf(const Node& node) {
    if (!node.hasRect()) return Viewport::WorldToCanvas(node.position());
    const Rect r = node.LocalRect();
    // The middle is taken in local space and then transformed, so an off-centre pivot, scale or
    // rotation is accounted for.
    const Vec2 centre{r.xMin + r.width / 2, r.yMin + r.height / 2};
    return Viewport::WorldToCanvas(node.WorldMatrix().Apply(centre));
}

bool HeadlessRuntime::WithNode(std::string_view pathOrName, void (HeadlessRuntime::*action)(Vec2)) {
    const Node* node = FindNode(pathOrName);
    if (!node) {
        Log::Warning("HeadlessRuntime: no node \"" + std::string(pathOrName) + "\"");
        return false;
    }
    (this->*action)(CanvasCentreOf(*node));
    return true;
}

bool HeadlessRuntime::PressNode(std::string_view p) {
    return WithNode(p, &HeadlessRuntime::PointerDown);
}
bool HeadlessRuntime::MoveToNode(std::string_view p) {
    return WithNode(p, &HeadlessRuntime::PointerMove);
}
bool HeadlessRuntime::ReleaseNode(std::string_view p) {
    return WithNode(p, &HeadlessRuntime::PointerUp);
}
bool HeadlessRuntime::TapNode(std::string_view p) {
    return WithNode(p, &HeadlessRuntime::Tap);
}

void HeadlessRuntime::KeyDown(Key key) {
    scene_.QueueKey(key, true);
    Step();
}

void HeadlessRuntime::KeyUp(Key key) {
    scene_.QueueKey(key, false);
    Step();
}

void HeadlessRuntime::PressKey(Key key) {
    // Down and up run in separate frames, so the scene steps once with the key held.
    KeyDown(key);
    KeyUp(key);
}

void HeadlessRuntime::LoseFocus() {
    scene_.QueueFocusLost();
    Step();
}

void HeadlessRuntime::TypeText(const std::string& text) {
    scene_.QueueText(text);
    Step();
}

std::vector<std::string> HeadlessRuntime::PlayedClips() const {
    std::vector<std::string> names;
    for (const AudioRecord& r : audio_.Records())
        if (r.kind == AudioRecord::Kind::Play) names.push_back(r.clip);
    return names;
}

const std::vector<std::string>& HeadlessRuntime::OpenedUrls() const {
    return SystemServices::OpenedUrls();
}
const std::vector<int>& HeadlessRuntime::Vibrations() const {
    return SystemServices::Vibrations();
}
const std::vector<LogLine>& HeadlessRuntime::LogLines() const {
    return Log::Captured();
}
bool HeadlessRuntime::Logged(std::string_view fragment) const {
    return Log::Contains(fragment);
}

void HeadlessRuntime::ClearRecords() {
    // Clears the shared records too, but leaves the frame count and log capture running.
    audio_.ClearRecords();
    SystemServices::ClearRecords();
    Log::ClearCaptured();
}

}  // namespace dl
