#pragma once
// The game's start-up: reads the command line, sets up the services, builds the scene and runs
// it in a window or headless until the end, then tears everything down.

#include <cstdint>
#include <string>
#include <vector>

#include "app/scene_builder.h"
#include "runtime/sdl/renderer_choice.h"

namespace dl {

class Scene;

class GameApp {
public:
    static constexpr int kExitBadFlags = 2;
    static constexpr int kExitNoDisplay = 3;
    // The default window (and a headless screenshot) is this size; --window WxH changes it.
    static constexpr int kScreenWidth = 540;
    static constexpr int kScreenHeight = 960;

    struct Options {
        AppConfig config;
        int64_t frames = -1;     // --frames N: run N frames, then exit; -1: until closed or quit
        std::string screenshot;  // --screenshot FILE: a PNG of the last frame
        int windowWidth = kScreenWidth;  // --window WxH: the window's size in screen points
        int windowHeight = kScreenHeight;
        bool serverGiven = false;  // --server: wins over the variable and the config file
        RendererChoice renderer = RendererChoice::Auto;  // --renderer auto|software|hardware
    };
    enum class Parsed { Run, Help, Version, Error };

    // args without the program name. On Error, error holds a one-line reason.
    static Parsed ParseArgs(const std::vector<std::string>& args, Options& options,
                            std::string& error);
    static std::string Usage();
    static std::string VersionLine();  // "Doublane " and the version

    // The whole program: parse, run, exit code (0 ok, 1 failure, 2 bad flags).
    static int Main(int argc, char** argv, const std::string& assetDir);
    int Run(Options options);

    // Ends the run after the current frame (the play bot when done, a quit button).
    static void RequestQuit(int exitCode = 0);
    static bool QuitRequested() { return quitRequested_; }

private:
    int RunHeadless(const Options& options);
    int RunWindow(const Options& options);
    static bool SaveScreenshot(const std::string& path);

    static inline bool quitRequested_ = false;
    static inline int quitCode_ = 0;
};

}  // namespace dl
