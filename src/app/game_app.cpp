/*
 * Turns the command line into an Options value, sets up the process-wide services and drives the
 * scene frame by frame to an exit code. Main parses first, then either answers at once, replaces
 * the process with the bot program, or hands the options to Run. Run installs the store,
 * credentials, random seed and HTTP client before choosing the headless or window loop, since the
 * scene is built inside those loops. Both loops watch the static quit flag that RequestQuit sets,
 * and the store is flushed once they return.
 */
#include "app/game_app.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/class_wide_reset.h"
#include "app/palette.h"
#include "app/scene_add_on.h"
#include "online/service_address.h"
#include "platform/core/scene.h"
#include "platform/services/audio_device.h"
#include "platform/services/credential_store.h"
#include "platform/services/device_http_client.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/services/open_al_audio_device.h"
#include "platform/services/random.h"
#include "platform/services/screen_capture.h"
#include "platform/services/silent_audio_device.h"
#include "platform/services/system_services.h"
#include "platform/services/user_folders.h"
#include "runtime/headless/headless_runtime.h"
#include "runtime/sdl/sdl_offscreen_capture.h"
#include "runtime/sdl/sdl_runtime.h"

namespace dl {

namespace {

// Accepts the text only if all of it is one number. from_chars stops at the first foreign
// character, so the end pointer is compared too: "12x" fails, although out already holds 12 by
// then. Callers must therefore ignore out on false.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    // from_chars would take a minus for the signed types, so signs are refused here and every
    // caller sees plain digits.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Shared by the window and the headless capture, so the bars have the same colour in both.
Color Letterbox() {
    return palette::ToColor(palette::backgroundBottom);
}

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A window needs a display; without one (and without a video driver chosen by hand) the game
// would otherwise run unseen or fail deep inside SDL.
bool NoDisplay() {
    return !Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
}

// Opens the sound device with stderr shut for the moment: the audio libraries print pages of
// their own when there is no sound card. The game says it in one line instead.
std::unique_ptr<AudioDevice> OpenSound() {
    // With debug logging on, the libraries' own messages are wanted, so stderr is left open.
    if (Log::Verbose()) return OpenAlAudioDevice::OpenOrSilent();
    // Text written earlier must leave the buffer before the descriptor is redirected, or it would
    // be lost in /dev/null.
    std::fflush(stderr);
    // The duplicate is the only way back to the real stderr after dup2 has replaced it.
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when both descriptors were obtained; without the saved copy stderr would stay
    // shut for the rest of the run.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    std::unique_ptr<AudioDevice> device = OpenAlAudioDevice::OpenOrSilent();
    // Flushed again before the restore, so that anything the libraries left buffered still goes to
    // /dev/null.
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    // Has to come after the restore to be seen. The type of the returned device tells whether the
    // silent fallback was taken.
    if (dynamic_cast<SilentAudioDevice*>(device.get()))
        std::fputs("doublane: no sound device found; playing without sound\n", stderr);
    return device;
}

// Ctrl-C or a kill during a headless run ends it after the frame, so the store is still saved.
// (With a window SDL turns these signals into a quit event itself.)
volatile std::sig_atomic_t interrupted = 0;
// Does nothing but store the number, which is all a signal handler may safely do here; the
// headless loop reads it between frames and later derives the exit code from it.
void OnInterrupt(int signalNumber) {
    interrupted = signalNumber;
}

}  // namespace

std::string GameApp::VersionLine() {
    return std::string("Doublane ") + DOUBLANE_VERSION;
}

// The built-in server address and the advertising flags' help are inserted at run time, so they
// follow their own classes.
std::string GameApp::Usage() {
    return "Usage: doublane [options]\n"
           "\n"
           "  --headless          run without a window at a fixed 1/60 s per frame\n"
           "                      (needs --frames N or --bot)\n"
           "  --seed N            seed the random numbers, so a game replays exactly\n"
           "  --frames N          run N frames, then exit\n"
           "  --window WxH        the window's size in screen points (default 540x960); the\n"
           "                      window can also be resized, the game keeps its portrait\n"
           "                      shape with bars at the sides or top and bottom\n"
           "  --renderer R        how the window is drawn: auto (default: the graphics card's\n"
           "                      renderer where there is a real one, else the game's own\n"
           "                      software painter), software or hardware\n"
           "  --screenshot FILE   write a PNG of the last frame to FILE\n"
           "  --data-dir DIR      keep settings and saved data in DIR\n"
           "                      (default: $XDG_DATA_HOME/doublane or ~/.local/share/doublane)\n"
           "  --server URL        the web service base URL, ending in api/v1/ (default: the\n"
           "                      variable DOUBLANE_SERVICE_URL, else \"server = URL\" in\n"
           "                      $XDG_CONFIG_HOME/doublane/doublane.conf, else this build's\n"
           "                      " +
           ServiceAddress::BuiltIn() +
           ")\n"
           "  --mode MODE         the mode the play screen starts in: main (the lane merge,\n"
           "                      default) or advance (the rising grid)\n"
           "  --bot               let the play bot play\n"
           "  --rounds R          rounds the bot plays (with --bot)\n"
           "  --login NAME        the bot logs in as NAME (user name or e-mail) before it plays,\n"
           "                      so its scores are uploaded (with --bot and --password-file)\n"
           "  --password-file F   the first line of F is that account's password\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "Without a display, SDL_VIDEODRIVER=offscreen draws the window in memory with the\n"
           "software renderer; a headless screenshot is drawn the same way and needs no driver.\n"
           "DOUBLANE_DEBUG=1 also prints the debug log lines.\n" +
           AdSettings::Usage();
}

// Walks the arguments once, splitting each into flag and value before acting on it, and checks
// combinations of flags only after the loop so that their order does not matter. The first problem
// ends the parse, leaving options partly filled; callers should use them only on Run. A flag
// handled in the chain below may be repeated, and its last value wins.
GameApp::Parsed GameApp::ParseArgs(const std::vector<std::string>& args, Options& options,
                                   std::string& error) {
    bool roundsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        // A new flag with a value must be listed here as well as in the chain below; otherwise its
        // value stays empty and the following argument is read as a flag of its own.
        const bool takesValue = flag == "--seed" || flag == "--frames" || flag == "--screenshot" ||
                                flag == "--data-dir" || flag == "--server" || flag == "--rounds" ||
                                flag == "--login" || flag == "--password-file" ||
                                flag == "--mode" || flag == "--window" || flag == "--renderer" ||
                                AdSettings::IsFlag(flag);
        if (takesValue && !inlineValue) {
            // The next argument is taken whatever it looks like, so "--login --bot" makes "--bot"
            // the name. An empty argument also counts as present, which is why several flags below
            // check for an empty value.
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return Parsed::Error;
            }
            value = args[++i];
        } else if (!takesValue && inlineValue) {
            error = flag + " takes no value";
            return Parsed::Error;
        }

        // Returns at once, so nothing after it is checked, while a mistake before it is still
        // reported as an error.
        if (flag == "--help" || flag == "-h") return Parsed::Help;
        // The advertising settings parse and store their own values and fill in error themselves;
        // continue keeps their flags out of the chain below, which would call them unknown.
        if (AdSettings::IsFlag(flag)) {
            if (!options.config.ads.ApplyFlag(flag, value, error)) return Parsed::Error;
            continue;
        }
        if (flag == "--version") return Parsed::Version;
        if (flag == "--headless") {
            options.config.headless = true;
        } else if (flag == "--bot") {
            options.config.bot = true;
        } else if (flag == "--seed") {
            uint64_t seed = 0;
            if (!ParseNumber(value, seed)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not '" +
                        value + "'";
                return Parsed::Error;
            }
            options.config.seed = seed;
        } else if (flag == "--frames") {
            int64_t frames = 0;
            // The lower bound keeps 0 out and leaves negative counts to mean "no limit", as in the
            // default of -1.
            if (!ParseNumber(value, frames) || frames < 1) {
                error = "--frames needs a whole number of at least 1, not '" + value + "'";
                return Parsed::Error;
            }
            options.frames = frames;
        } else if (flag == "--rounds") {
            int rounds = 0;
            if (!ParseNumber(value, rounds) || rounds < 1) {
                error = "--rounds needs a whole number of at least 1, not '" + value + "'";
                return Parsed::Error;
            }
            options.config.rounds = rounds;
            // Remembered apart from the value, because the check after the loop must tell a given
            // --rounds from the default.
            roundsGiven = true;
        } else if (flag == "--screenshot") {
            if (value.empty()) {
                error = "--screenshot needs a file name";
                return Parsed::Error;
            }
            options.screenshot = value;
        } else if (flag == "--window") {
            const size_t x = value.find('x');
            int w = 0, h = 0;
            // For "720x1280" x is 3, so "720" and "1280" are parsed. "720x" fails on its empty
            // second half, and "720x1280x2" fails because ParseNumber refuses the trailing "x2".
            // The tests run left to right, so substr is not reached when there is no 'x'.
            if (x == std::string::npos || !ParseNumber(value.substr(0, x), w) ||
                !ParseNumber(value.substr(x + 1), h) || w < 180 || h < 320 || w > 16384 ||
                h > 16384) {
                error =
                    "--window needs a size like 720x1280 (at least 180x320), not '" + value + "'";
                return Parsed::Error;
            }
            options.windowWidth = w;
            options.windowHeight = h;
        } else if (flag == "--renderer") {
            if (!ParseRendererChoice(value, options.renderer)) {
                error = "--renderer needs auto, software or hardware, not '" + value + "'";
                return Parsed::Error;
            }
        } else if (flag == "--login") {
            if (value.empty()) {
                error = "--login needs a user name or e-mail";
                return Parsed::Error;
            }
            options.config.login = value;
        } else if (flag == "--password-file") {
            if (value.empty()) {
                error = "--password-file needs a file name";
                return Parsed::Error;
            }
            options.config.passwordFile = value;
        } else if (flag == "--data-dir") {
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return Parsed::Error;
            }
            options.config.dataDir = value;
        } else if (flag == "--mode") {
            if (value == "main") {
                options.config.mode = 0;
            } else if (value == "advance") {
                options.config.mode = 1;
            } else {
                error = "--mode needs main or advance, not '" + value + "'";
                return Parsed::Error;
            }
        } else if (flag == "--server") {
            if (!ServiceAddress::IsWebUrl(value)) {
                error = "--server needs an http:// or https:// URL, not '" + value + "'";
                return Parsed::Error;
            }
            options.config.service.serverURL = value;
            // Tells Main to skip the variable and the configuration file.
            options.serverGiven = true;
        } else {
            error = flag.rfind("-", 0) == 0 ? "unknown option '" + flag + "'"
                                            : "unexpected argument '" + flag + "'";
            return Parsed::Error;
        }
    }
    // Entered when either flag was given; it then needs the other one and --bot. An empty string
    // can stand for "not given" because both flags refuse empty values above.
    if ((!options.config.login.empty() || !options.config.passwordFile.empty()) &&
        (!options.config.bot || options.config.login.empty() ||
         options.config.passwordFile.empty())) {
        error = "--login and --password-file go together, with --bot";
        return Parsed::Error;
    }
    if (roundsGiven && !options.config.bot) {
        error = "--rounds needs --bot";
        return Parsed::Error;
    }
    // Negative frames means that no --frames was given. With --bot that is allowed, since the bot
    // is expected to end the run through RequestQuit.
    if (options.config.headless && options.frames < 0 && !options.config.bot) {
        error = "--headless needs --frames N or --bot (it would otherwise run forever)";
        return Parsed::Error;
    }
    return Parsed::Run;
}

// On success execv replaces this process and never returns, so reaching the message means that the
// bot was not executable at that path or could not be started.
int GameApp::RunBotProgram(char** argv) {
    // The play bot is not part of the game: it is a program of its own built beside it.
    std::string self(4096, '\0');
    // readlink adds no terminator and returns the length, hence the resize below. On failure the
    // bare program name is kept, which is then looked up relative to the current folder.
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string bot = kBotProgram;
    if (length > 0) {
        self.resize(static_cast<size_t>(length));
        // Keeps the folder with its slash: "/opt/game/doublane" becomes "/opt/game/" and then
        // "/opt/game/doublane-bot".
        const size_t slash = self.rfind('/');
        bot = (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + bot;
    }
    if (access(bot.c_str(), X_OK) == 0) {
        // The bot's path takes the place of argv[0], the other arguments are passed on as given,
        // and execv needs the closing null pointer.
        std::vector<char*> args{bot.data()};
        for (char** a = argv + 1; *a; ++a) args.push_back(*a);
        args.push_back(nullptr);
        execv(bot.c_str(), args.data());
    }
    std::fprintf(stderr,
                 "doublane: --bot runs the play bot, %s, which is built beside the game in a "
                 "build tree; it was not found at %s\n",
                 kBotProgram, bot.c_str());
    return 1;
}

// Parses before anything is set up, so help, version and bad flags touch neither the store nor the
// display. A given addOn must outlive the run, because only its pointer is kept.
int GameApp::Main(int argc, char** argv, const std::string& assetDir, SceneAddOn* addOn) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    switch (ParseArgs(args, options, error)) {
        case Parsed::Help:
            std::fputs(Usage().c_str(), stdout);
            return 0;
        case Parsed::Version:
            std::printf("%s\n", VersionLine().c_str());
            return 0;
        case Parsed::Error:
            std::fprintf(stderr, "doublane: %s\nTry 'doublane --help' for the options.\n",
                         error.c_str());
            return kExitBadFlags;
        case Parsed::Run:
            break;
    }
    if (!options.serverGiven) {
        std::string warning;
        // home must stay a named string, since ConfigFile is given a pointer into it; an empty one
        // is passed as null.
        const std::string home = UserFolders::Home();
        options.config.service.serverURL = ServiceAddress::Choose(
            std::getenv(ServiceAddress::kVariable),
            ServiceAddress::ConfigFile(std::getenv("XDG_CONFIG_HOME"),
                                       home.empty() ? nullptr : home.c_str()),
            warning);
        if (!warning.empty()) std::fprintf(stderr, "doublane: %s\n", warning.c_str());
    }
    // Only a program that brings its own add-on runs the bot in this process. The arguments have
    // already been parsed here, so mistakes are reported before the switch.
    if (options.config.bot && !addOn) return RunBotProgram(argv);
    addOn_ = addOn;
    options.config.assetDir = assetDir;
    GameApp app;
    return app.Run(std::move(options));
}

// Only raises a flag, so it can be called from within a frame; the loops look at it between
// frames. A later call overwrites the exit code.
void GameApp::RequestQuit(int exitCode) {
    quitRequested_ = true;
    quitCode_ = exitCode;
}

bool GameApp::SaveScreenshot(const std::string& path) {
    if (ScreenCapture::Current().CaptureToPng(path)) return true;
    std::fprintf(stderr, "doublane: could not write the screenshot %s\n", path.c_str());
    return false;
}

// The services are locals of this function and are published through static pointers, so they have
// to live until the scene is gone. That holds because both run functions own their scene and
// destroy it before they return.
int GameApp::Run(Options options) {
    // Unset, empty and "0" all leave the debug lines off.
    if (const char* debug = std::getenv("DOUBLANE_DEBUG");
        debug && *debug && std::string(debug) != "0")
        Log::SetVerbose(true);
    // These are static, so a quit from an earlier run in the same process would otherwise end this
    // one at once.
    quitRequested_ = false;
    quitCode_ = 0;
    AppConfig& config = options.config;
    Log::Debug("Assets from " + config.assetDir);
    if (config.dataDir.empty()) config.dataDir = KeyValueStore::DefaultDataDir();
    if (config.dataDir.empty()) {
        // Never the current folder: a progress file there is lost or mixed up with others.
        std::fputs(
            "doublane: there is no home folder (HOME is not set and the user has no passwd\n"
            "entry), so there is nowhere to keep your progress. Name a folder for it:\n"
            "  doublane --data-dir /path/to/folder   (or set XDG_DATA_HOME)\n",
            stderr);
        return kExitBadFlags;
    }
    if (!config.passwordFile.empty()) {
        std::ifstream file(config.passwordFile);
        // Only the first line is read. An empty file fails here, whereas an empty first line
        // passes as an empty password.
        if (!file || !std::getline(file, config.password)) {
            std::fprintf(stderr, "doublane: cannot read the password file %s\n",
                         config.passwordFile.c_str());
            return 1;
        }
        // getline removes only the '\n', so a file with Windows line ends would leave a '\r' in
        // the password.
        if (!config.password.empty() && config.password.back() == '\r') config.password.pop_back();
    }

    KeyValueStore store(config.dataDir + "/" + KeyValueStore::kFileName);
    KeyValueStore::SetCurrent(&store);
    CredentialStore credentials(config.dataDir);
    CredentialStore::SetCurrent(&credentials);
    // Seeded before the scene is built, so that random numbers drawn during the build replay too.
    // A seed taken from entropy is written back to config and logged, which lets that run be
    // repeated.
    if (config.seed) {
        Random::Seed(*config.seed);
    } else {
        config.seed = Random::SeedFromEntropy();
        Log::Debug("Random seed " + std::to_string(*config.seed) + " (replay with --seed)");
    }
    HttpLimits limits;
    limits.connectTimeout = std::chrono::seconds(config.service.connectTimeoutSeconds);
    limits.totalTimeout = std::chrono::seconds(config.service.totalTimeoutSeconds);
    limits.maxBodyBytes = config.service.maxAnswerBytes;
    const std::unique_ptr<HttpClient> http = MakeDeviceHttpClient(limits);
    HttpClient::SetCurrent(http.get());

    const int code = config.headless ? RunHeadless(options) : RunWindow(options);

    // Reached after every outcome of the run, including a missing display or a headless run cut
    // short by a signal.
    store.Flush();
    // Runs while the store, credentials and HTTP client still exist; they are destroyed only on
    // return.
    ResetClassWideState();
    return code;
}

int GameApp::RunHeadless(const Options& options) {
    // Declared first so that it outlives the runtime and the capture, which both hold on to it;
    // locals are destroyed in reverse order.
    Scene scene;
    HeadlessRuntime::Options headless;
    headless.captureLog = false;  // a long bot run would keep every line
    HeadlessRuntime runtime(scene, headless);
    SdlOffscreenCapture capture(scene, options.windowWidth, options.windowHeight,
                                options.config.assetDir, Letterbox());
    ScreenCapture::SetCurrent(&capture);

    BuildScene(scene, options.config);
    if (addOn_) addOn_->Attach(scene, options.config);
    // Cleared before the handlers go in, so that a signal arriving from then on is not wiped out.
    interrupted = 0;
    auto oldInt = std::signal(SIGINT, OnInterrupt);
    auto oldTerm = std::signal(SIGTERM, OnInterrupt);
    // Checked between frames, so a quit or a signal lets the current frame finish. Negative frames
    // removes the count limit.
    while ((options.frames < 0 || runtime.framesRun() < options.frames) && !quitRequested_ &&
           !interrupted) {
        runtime.Step();
        // At 1/60 s per frame this is once per simulated minute, which keeps the records from
        // growing through a long bot run.
        if (runtime.framesRun() % 3600 == 0)
            runtime.audio().ClearRecords();  // nobody reads them here
    }
    // The previous handlers return before the screenshot and the final save, so a further signal
    // is no longer caught by OnInterrupt.
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    int code = quitCode_;
    // Follows the shell's convention: SIGINT (2) gives 130 and SIGTERM (15) gives 143. Without a
    // signal, a failed screenshot replaces the requested exit code with 1.
    if (interrupted)
        code =
            128 + interrupted;  // cut short by that signal: no screenshot of a frame never reached
    else if (!options.screenshot.empty() && !SaveScreenshot(options.screenshot))
        code = 1;
    // capture is a local, so the static pointer must be cleared before it goes.
    ScreenCapture::SetCurrent(nullptr);
    return code;
}

int GameApp::RunWindow(const Options& options) {
    if (NoDisplay()) {
        std::fputs(
            "doublane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so there is\n"
            "no window to play in. Start it from a desktop session, or run it without a window:\n"
            "  doublane --headless --bot          (the play bot plays a round)\n"
            "  SDL_VIDEODRIVER=offscreen doublane --frames 300 --screenshot shot.png\n",
            stderr);
        return kExitNoDisplay;
    }
    // Declared outside the block so that the device outlives the scene and runtime, whose
    // destructors run at the block's end.
    std::unique_ptr<AudioDevice> audio;
    int code = 0;
    {
        SdlRuntimeOptions window;
        window.assetDir = options.config.assetDir;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        window.renderer = options.renderer;
        // Both paths stay unset without a cache folder; the game still runs and just keeps
        // nothing.
        if (const std::string cache = SystemServices::CacheDir(); !cache.empty()) {
            window.rendererNote = cache + "/renderer";
            // Sprites drawn once are kept for the next start (see SdlSpriteCache::SetDiskCache).
            window.rasterCache = cache + "/rasters";
        } else {
            Log::Warning(
                "No cache folder (no XDG_CACHE_HOME, HOME or passwd entry): drawn sprites and "
                "the renderer choice are not kept between runs");
        }
        window.letterbox = Letterbox();
        std::string error;
        std::unique_ptr<SdlRuntime> runtime = SdlRuntime::Open(window, &error);
        if (!runtime) {
            std::fprintf(
                stderr,
                "doublane: %s\n(Without a display, use --headless or SDL_VIDEODRIVER=offscreen.)\n",
                error.c_str());
            AudioDevice::SetCurrent(nullptr);
            return 1;
        }
        // Created after the runtime and therefore destroyed before it.
        Scene scene;
        BuildScene(scene, options.config);
        if (addOn_) addOn_->Attach(scene, options.config);
        auto quit = [] { return quitRequested_; };
        // The first frame is on screen before the sound device opens: the audio libraries take a
        // while to look for a sound card, and nothing sounds before the splash fades. Voices
        // open on the device when they are first used (AudioSource), so none is lost.
        runtime->Run(scene, options.frames == 0 ? 0 : 1, quit);
        // With --frames 1 the run is already complete, and after a quit in the first frame opening
        // the device would only delay the exit.
        if (options.frames != 1 && !quitRequested_) {
            audio = OpenSound();
            AudioDevice::SetCurrent(audio.get());
            // The frame already shown is taken off the count: --frames 300 runs 1 and then 299
            // here, while -1 is passed on as no limit.
            runtime->Run(scene, options.frames < 0 ? -1 : options.frames - 1, quit);
        }
        // Taken inside the block, while the scene and the window still exist to be captured.
        if (!options.screenshot.empty() && !SaveScreenshot(options.screenshot))
            code = 1;
        else
            code = quitCode_;
    }
    // Withdrawn before audio is destroyed on return, so the static pointer never refers to a dead
    // device.
    AudioDevice::SetCurrent(nullptr);
    return code;
}

}  // namespace dl
