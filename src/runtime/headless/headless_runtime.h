#pragma once
// Drives a Scene without a window: fixed 1/60 s frames, injected pointer and keys, and records of
// what the game played, opened, vibrated and logged.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/services/log.h"
#include "platform/services/silent_audio_device.h"

namespace dl {

class Node;
class Scene;

// While it lives, the runtime's silent audio device is the current one and the system services
// use their logging backend; their records are cleared when it starts. Every pointer and key
// call queues its event and runs one frame, so the effect is visible when the call returns.
class HeadlessRuntime {
public:
    static constexpr float kStep = 1.f / 60.f;

    struct Options {
        bool captureLog = true;  // keep log lines in memory for LogLines()/Logged()
    };

    explicit HeadlessRuntime(Scene& scene) : HeadlessRuntime(scene, Options{}) {}
    HeadlessRuntime(Scene& scene, Options options);
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    Scene& scene() const { return scene_; }

    // Frames of exactly kStep seconds; each polls the HTTP client and advances the audio clock.
    void Step(int frames = 1);
    // As many frames as cover the given seconds (at least one for a positive time).
    void RunFor(float seconds);
    int64_t framesRun() const { return framesRun_; }

    // The primary pointer at canvas points (canvas units, origin at the canvas centre, y up).
    void PointerDown(Vec2 canvas);
    void PointerMove(Vec2 canvas);
    void PointerUp(Vec2 canvas);
    void Tap(Vec2 canvas);                 // down, one frame, up, one frame
    void Wheel(Vec2 canvas, float steps);  // the mouse wheel turned over a point, one frame

    // The same on a node: a slash path from the scene root ("Root/Canvas/Play" or "Canvas/Play")
    // or, without a slash, the first node of that name (depth first). The point is the centre of
    // the node's world rect (its position when it has no rect). False, with a warning line, when
    // no such node exists; nothing is queued then.
    [[nodiscard]] bool PressNode(std::string_view pathOrName);
    [[nodiscard]] bool MoveToNode(std::string_view pathOrName);
    [[nodiscard]] bool ReleaseNode(std::string_view pathOrName);
    [[nodiscard]] bool TapNode(std::string_view pathOrName);

    Node* FindNode(std::string_view pathOrName) const;
    static Vec2 CanvasCentreOf(const Node& node);

    // Keys: down, up, or a press (down, one frame, up, one frame); typed text.
    void KeyDown(Key key);
    void KeyUp(Key key);
    void PressKey(Key key);
    void TypeText(const std::string& text);
    // The window loses the focus (or the app goes to the background), then one frame.
    void LoseFocus();

    // Records.
    SilentAudioDevice& audio() { return audio_; }
    const std::vector<AudioRecord>& AudioRecords() const { return audio_.Records(); }
    // Names of the clips played, in order (stops left out).
    std::vector<std::string> PlayedClips() const;
    const std::vector<std::string>& OpenedUrls() const;
    const std::vector<int>& Vibrations() const;
    const std::vector<LogLine>& LogLines() const;
    bool Logged(std::string_view fragment) const;
    void ClearRecords();

private:
    bool WithNode(std::string_view pathOrName, void (HeadlessRuntime::*action)(Vec2));

    Scene& scene_;
    Options options_;
    SilentAudioDevice audio_;
    int64_t framesRun_ = 0;
};

}  // namespace dl
