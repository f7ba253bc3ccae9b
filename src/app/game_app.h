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
class SceneAddOn;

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

    // The whole program: parse, run, exit code (0 ok, 1 failure, 2 bad flags). A program built
    // on the game (doublane-bot) passes what it adds to the scene; the game passes nothing,
    // and hands --bot on to doublane-bot beside it.
    static int Main(int argc, char** argv, const std::string& assetDir,
                    SceneAddOn* addOn = nullptr);
    static constexpr const char* kBotProgram = "doublane-bot";
    int Run(Options options);

    // Ends the run after the current frame (the play bot when done, a quit button).
    static void RequestQuit(int exitCode = 0);
    static bool QuitRequested() { return quitRequested_; }

private:
    int RunHeadless(const Options& options);
    int RunWindow(const Options& options);
    static bool SaveScreenshot(const std::string& path);
    // Runs doublane-bot from this program's folder with the same arguments; returns only when
    // it cannot.
    static int RunBotProgram(char** argv);

    static inline SceneAddOn* addOn_ = nullptr;
    static inline bool quitRequested_ = false;
    static inline int quitCode_ = 0;
};

}  // namespace dl
