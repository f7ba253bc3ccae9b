// The measured runs behind ./bench.sh. Each prints "key value" lines that the script turns into
// ratios against references measured in the same run.
//
//   doublane-bench round  [--window WxH] [--frames N] [--seed S] [--mode main|advance]
//       the play bot plays in a window, unpaced; CPU per frame (mean, partial and whole-screen
//       repaints, the slowest), the frames over 8.3 ms, and the process's peak memory: over
//       the whole run, before the round's first block (launch, screens on the way) and from it;
//       the slowest frames and those over 8.3 ms of the round itself and of the way to it apart
//   doublane-bench idle menu|taptoplay|pause|advancepause [--window WxH] [--seconds T]
//       brings the game to a still screen, then the process's CPU share over T seconds of
//       paced frames (all threads: the sound mixer counts too)
//   doublane-bench session [--window WxH] [--seed S]
//       a player's whole session, unpaced: launch, settings, the leaderboard with 100 rows and
//       its calendar, an advance round (the bot dragging) with a pause, a main round, home; the
//       process's peak memory from its start, after each stage and at the end
//   doublane-bench memcpy [--window WxH]
//       one full-frame copy of the window's pixels (the frame's reference), median of many
//
// Runs with SDL_VIDEODRIVER=offscreen (set here when unset), so the software renderer draws; with
// SDL_VIDEODRIVER=x11 in a real window, drawn the way the game chooses. Frame times are the whole
// process's CPU time, all threads (a GL emulated on the processor rasterises on threads of its
// own), and every command first prints the way the window is drawn ("renderer ...").

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "menus/panel_queue.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/audio_device.h"
#include "platform/services/credential_store.h"
#include "platform/services/http_client.h"
#include "platform/services/key_value_store.h"
#include "platform/services/open_al_audio_device.h"
#include "platform/services/random.h"
#include "platform/services/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "play_bot/play_bot.h"
#include "runtime/headless/headless_runtime.h"
#include "runtime/sdl/sdl_runtime.h"

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Args {
    std::string command, screen;
    int width = 1080, height = 1920;
    long frames = 6000;
    double seconds = 5;
    uint64_t seed = 2;
    int mode = 0;  // 1: the advance mode
};

bool ParseArgs(int argc, char** argv, Args& a) {
    if (argc < 2) return false;
    a.command = argv[1];
    int i = 2;
    if (a.command == "idle") {
        if (argc < 3) return false;
        a.screen = argv[i++];
        if (a.screen != "menu" && a.screen != "taptoplay" && a.screen != "pause" &&
            a.screen != "advancepause")
            return false;
        if (a.screen == "advancepause") a.mode = 1;
    }
    for (; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (flag == "--window") {
            if (std::sscanf(value.c_str(), "%dx%d", &a.width, &a.height) != 2) return false;
        } else if (flag == "--frames") {
            a.frames = std::atol(value.c_str());
        } else if (flag == "--seconds") {
            a.seconds = std::atof(value.c_str());
        } else if (flag == "--seed") {
            a.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (flag == "--mode") {
            if (value != "main" && value != "advance") return false;
            a.mode = value == "advance" ? 1 : 0;
        } else {
            return false;
        }
    }
    return a.command == "round" || a.command == "idle" || a.command == "memcpy" ||
           a.command == "session";
}

// The game's services for one run, in a throwaway data folder.
class Session {
public:
    explicit Session(const Args& args) {
        char pattern[] = "/tmp/doublane-bench-XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
        store_ = std::make_unique<dl::KeyValueStore>(dir_ + "/" + dl::KeyValueStore::kFileName);
        dl::KeyValueStore::SetCurrent(store_.get());
        credentials_ = std::make_unique<dl::CredentialStore>(dir_);
        dl::CredentialStore::SetCurrent(credentials_.get());
        dl::Random::Seed(args.seed);
        audio_ = dl::OpenAlAudioDevice::OpenOrSilent();
        dl::AudioDevice::SetCurrent(audio_.get());
        dl::SdlRuntimeOptions window;
        window.width = args.width;
        window.height = args.height;
        window.assetDir = DOUBLANE_ASSET_DIR;
        // Rasters kept from earlier runs are read back, as the game does for a player.
        // Without a cache folder (no home) nothing is kept.
        if (const std::string cache = dl::SystemServices::CacheDir(); !cache.empty())
            window.rasterCache = cache + "/rasters";
        std::string error;
        runtime_ = dl::SdlRuntime::Open(window, &error);
        if (!runtime_) std::fprintf(stderr, "doublane-bench: %s\n", error.c_str());
        if (runtime_)
            std::printf("renderer %s\n",
                        runtime_->software() ? "painter" : runtime_->rendererName().c_str());
        config_.seed = args.seed;
        config_.mode = args.mode;
        config_.dataDir = dir_;
        config_.assetDir = DOUBLANE_ASSET_DIR;
        config_.bot = true;
        config_.rounds = 1;
    }
    ~Session() {
        scene_.reset();
        runtime_.reset();
        dl::ResetClassWideState();
        dl::AudioDevice::SetCurrent(nullptr);
        dl::CredentialStore::SetCurrent(nullptr);
        dl::KeyValueStore::SetCurrent(nullptr);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return runtime_ != nullptr; }

    dl::Scene& Build() {
        scene_ = std::make_unique<dl::Scene>();
        dl::BuildScene(*scene_, config_);
        return *scene_;
    }
    dl::SdlRuntime& runtime() { return *runtime_; }
    const dl::AppConfig& config() const { return config_; }

private:
    std::string dir_;
    std::unique_ptr<dl::KeyValueStore> store_;
    std::unique_ptr<dl::CredentialStore> credentials_;
    std::unique_ptr<dl::AudioDevice> audio_;
    std::unique_ptr<dl::SdlRuntime> runtime_;
    std::unique_ptr<dl::Scene> scene_;
    dl::AppConfig config_;
};

double Mean(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// A size in kilobytes from /proc/self/status ("VmRSS", "VmHWM"); -1 when it cannot be read.
long StatusKilobytes(const std::string& field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const std::string format = field + ": %ld kB";
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, format.c_str(), &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// The peak resident size since the start or the last ResetPeak(), from /proc (VmHWM).
long HighWaterKilobytes() {
    return StatusKilobytes("VmHWM");
}

// Starts the high-water mark again from the current resident size (Linux 4.0 and later).
bool ResetPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The advance mode's canvas is raised in front (it waits at -1 behind the main mode) and its
// game has started (the tap-to-play screen waits over it first).
bool AdvanceInPlay(dl::Scene& scene) {
    const dl::Node* node = scene.root().Find("AdvanceCanvas");
    const dl::Canvas* canvas = node ? node->Get<dl::Canvas>() : nullptr;
    return canvas && canvas->sortingOrder >= 0 && dl::GameplayControl::instance &&
           dl::DragAndMergeManager::state.get() == dl::GameState::PLAYING;
}

// A round is in play: the main mode's tap-to-play was tapped, or the advance grid is in front.
bool InPlay(dl::Scene& scene, int mode = 0) {
    if (mode == 1) return AdvanceInPlay(scene);
    dl::Node* node = scene.root().FindDeep("TapToPlay");
    const dl::Button* button = node ? node->Get<dl::Button>() : nullptr;
    return button && !button->interactable;
}

int Round(const Args& args) {
    Session session(args);
    if (!session.ok()) return 1;
    dl::Scene& scene = session.Build();
    bool done = false;
    dl::PlayBot& bot = dl::PlayBot::Attach(scene, session.config());
    bot.onFinished = [&done](bool) { done = true; };
    bot.print = [](const std::string&) {};
    dl::SdlRuntime& rt = session.runtime();
    std::vector<double> all, partial, whole;
    // The round's own frames (from its first block) and those on the way there: the launch
    // and its screens, whose first frames read their rasters.
    std::vector<double> inRound, onTheWay;
    long frames = 0;
    bool roundStarted = false;  // the peak of the round proper counts from its first block
    long launchPeak = 0;        // the peak before it: launch and the screens on the way
    const double wallStart = Seconds(CLOCK_MONOTONIC);
    while (!done && frames < args.frames) {
        const int64_t painted = rt.framesPainted(), inPart = rt.framesPaintedInPart();
        // The whole process's time: a renderer may rasterise on threads of its own.
        const double start = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        if (!roundStarted && InPlay(scene, args.mode)) {
            launchPeak = PeakKilobytes();  // resetting the mark resets this too
            roundStarted = ResetPeak();
        }
        if (!rt.Frame(scene, 1.f / 60)) break;
        const double ms = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - start) * 1000;
        ++frames;
        all.push_back(ms);
        (roundStarted ? inRound : onTheWay).push_back(ms);
        if (rt.framesPaintedInPart() > inPart)
            partial.push_back(ms);
        else if (rt.framesPainted() > painted)
            whole.push_back(ms);
    }
    const double wall = Seconds(CLOCK_MONOTONIC) - wallStart;
    double sum = 0, wholeSum = 0;
    for (double x : all) sum += x;
    for (double x : whole) wholeSum += x;
    std::printf("frames %ld\n", frames);
    std::printf("frame_mean_ms %.4f\n", Mean(all));
    std::printf("frame_p99_ms %.4f\n", Quantile(all, 0.99));
    auto slowest = [](const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    };
    auto over = [](const std::vector<double>& v) {
        return std::count_if(v.begin(), v.end(), [](double ms) { return ms > 8.3; });
    };
    std::printf("frame_max_ms %.4f\n", slowest(all));
    std::printf("round_frames %zu\n", inRound.size());
    std::printf("round_frame_mean_ms %.4f\n", Mean(inRound));
    std::printf("round_frame_p99_ms %.4f\n", Quantile(inRound, 0.99));
    std::printf("round_frame_max_ms %.4f\n", slowest(inRound));
    std::printf("round_frames_over_8_3ms %ld\n", static_cast<long>(over(inRound)));
    std::printf("launch_frames %zu\n", onTheWay.size());
    std::printf("launch_frame_max_ms %.4f\n", slowest(onTheWay));
    std::printf("launch_frames_over_8_3ms %ld\n", static_cast<long>(over(onTheWay)));
    std::printf("partial_repaints %zu\n", partial.size());
    std::printf("partial_mean_ms %.4f\n", Mean(partial));
    std::printf("whole_repaints %zu\n", whole.size());
    std::printf("whole_mean_ms %.4f\n", Mean(whole));
    std::printf("whole_cpu_share %.4f\n", sum > 0 ? wholeSum / sum : 0);
    std::printf("round_seconds %.3f\n", wall);
    const long roundPeak = roundStarted ? HighWaterKilobytes() : -1;
    std::printf("peak_kb %ld\n", std::max(launchPeak, PeakKilobytes()));
    std::printf("launch_peak_kb %ld\n", roundStarted ? launchPeak : PeakKilobytes());
    std::printf("round_peak_kb %ld\n", roundPeak);
    return 0;
}

constexpr const char* kPausePanel = "PanelCanvas/PauseLayer/PausePanel";

// The content of a panel root rests in view.
bool Shown(dl::Scene& scene, const char* path) {
    dl::Node* root = scene.root().Find(path);
    if (!root || !root->activeInHierarchy() || root->ChildCount() == 0) return false;
    const dl::Node& content = root->Child(0);
    return content.activeInHierarchy() && std::abs(content.position().x) < 0.05f;
}

// The content of a panel root is at least partly in view.
bool InView(const dl::Node& root) {
    if (!root.activeInHierarchy() || root.ChildCount() == 0) return false;
    const dl::Node& content = root.Child(0);
    return content.activeInHierarchy() && std::abs(content.position().x) < 12.8f;
}

// No panel of the panel canvas (but the pause layer), no full-screen ad and no launch panel still
// to come is in front of the screen.
bool NoPanelInFront(dl::Scene& scene) {
    if (dl::Node* panels = scene.root().Find("PanelCanvas"))
        for (size_t i = 0; i < panels->ChildCount(); ++i) {
            const dl::Node& panel = panels->Child(i);
            if (panel.name() != "PauseLayer" && InView(panel)) return false;
        }
    for (const char* ad : {"AdsCanvas/Interstitial", "AdsCanvas/RewardedVideo"})
        if (const dl::Node* root = scene.root().Find(ad); root && InView(*root)) return false;
    const dl::PanelQueue* queue = dl::PanelQueue::instance;
    return !queue || queue->idle();
}

// The tap-to-play waits with no menu or panel in front of it.
bool TapToPlayWaits(dl::Scene& scene) {
    dl::Node* node = scene.root().FindDeep("TapToPlay");
    const dl::Button* button = node ? node->Get<dl::Button>() : nullptr;
    if (!node || !node->activeInHierarchy() || !button || !button->interactable) return false;
    for (const char* menu :
         {"MenuCanvas/MainMenu", "MenuCanvas/ModeSelection", "MenuCanvas/CallToAction"})
        if (const dl::Node* root = scene.root().Find(menu); root && InView(*root)) return false;
    return NoPanelInFront(scene);
}

// The home menu rests in view once the launch's splash, consent and pages are through.
bool HomeMenuWaits(dl::Scene& scene) {
    return Shown(scene, "MenuCanvas/MainMenu") && NoPanelInFront(scene);
}

int Idle(const Args& args) {
    Session session(args);
    if (!session.ok()) return 1;
    dl::Scene& scene = session.Build();
    dl::SdlRuntime& rt = session.runtime();
    const bool paused = args.screen == "pause" || args.screen == "advancepause";
    const float step = 1.f / 60;
    {
        // The bot taps through the screens in the way, and is stopped where the screen is.
        dl::PlayBot& bot = dl::PlayBot::Attach(scene, session.config());
        bot.print = [](const std::string&) {};
        auto reached = [&] {
            if (args.screen == "menu") return HomeMenuWaits(scene);
            if (args.screen == "taptoplay") return TapToPlayWaits(scene);
            return InPlay(scene, args.mode);
        };
        // What comes in front once a menu screen is there (the first run's consent, the launch's
        // interstitial) is tapped through too, until the screen has held for two seconds.
        const int hold = paused ? 1 : 120;
        int held = 0;
        for (long frames = 0; held < hold && frames < 6000; ++frames) {
            held = reached() ? held + 1 : 0;
            bot.node().SetActive(held == 0);
            rt.Frame(scene, step);
        }
        bot.node().SetActive(false);
        if (!reached()) {
            std::fprintf(stderr, "doublane-bench: the %s screen never came\n", args.screen.c_str());
            return 1;
        }
        if (paused) {
            // P pauses while a block is in play; pressed until the panel comes.
            for (int i = 0; i < 600 && !Shown(scene, kPausePanel); ++i) {
                if (i % 60 == 0) scene.QueueKey(dl::Key::P, true);
                if (i % 60 == 1) scene.QueueKey(dl::Key::P, false);
                rt.Frame(scene, step);
            }
        }
    }
    // Panels slide in and settle.
    rt.Run(scene, 180);
    if ((args.screen == "menu" && !HomeMenuWaits(scene)) ||
        (args.screen == "taptoplay" && !TapToPlayWaits(scene))) {
        std::fprintf(stderr, "doublane-bench: the %s screen did not stay in front\n",
                     args.screen.c_str());
        return 1;
    }
    if (paused && !Shown(scene, kPausePanel)) {
        std::fprintf(stderr, "doublane-bench: the pause panel did not open\n");
        return 1;
    }
    const int64_t paintedBefore = rt.framesPainted();
    const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = Seconds(CLOCK_MONOTONIC);
    // A fixed wall time: a still screen may be stepped less often than 60 times a second.
    const int64_t frames =
        rt.Run(scene, -1, [&] { return Seconds(CLOCK_MONOTONIC) - wall0 >= args.seconds; });
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double wall = Seconds(CLOCK_MONOTONIC) - wall0;
    std::printf("idle_frames %lld\n", static_cast<long long>(frames));
    std::printf("idle_painted %lld\n", static_cast<long long>(rt.framesPainted() - paintedBefore));
    std::printf("idle_cpu_seconds %.4f\n", cpu);
    std::printf("idle_wall_seconds %.4f\n", wall);
    std::printf("idle_share %.5f\n", wall > 0 ? cpu / wall : 0);
    return 0;
}

// ---- The whole session ----

// Answers the leaderboard query with a day of 100 rows, and every other request as the service
// being out of reach, at the next poll (as the real client does, from the main loop).
class BoardOnlyHttpClient : public dl::HttpClient {
public:
    BoardOnlyHttpClient() {
        board_ = "{\"data\":{\"scores\":[";
        for (int i = 0; i < 100; ++i) {
            if (i) board_ += ",";
            board_ += "{\"id\":" + std::to_string(i + 1) +
                      ",\"game\":{\"id\":1,\"name\":\"Doublane\"},\"score\":" +
                      std::to_string(90000 - i * 731) +
                      ",\"level\":" + std::to_string(12 - i / 10) +
                      ",\"user\":{\"id\":" + std::to_string(i + 7) + ",\"username\":\"player_" +
                      std::to_string(i + 1) + "\"}}";
        }
        board_ += "]}}";
    }
    void Get(const std::string& url, const std::string&, const std::string&,
             dl::HttpCallback callback) override {
        pending_.emplace_back(url.find("score/view") != std::string::npos, std::move(callback));
    }
    void PostForm(const std::string&, const dl::HttpFormFields&, const std::string&,
                  const std::string&, dl::HttpCallback callback) override {
        pending_.emplace_back(false, std::move(callback));
    }
    void Poll() override {
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& [board, callback] : due)
            callback(board ? dl::HttpResponse{200, board_, false, ""}
                           : dl::HttpResponse{0, "", true, "the service is out of reach"});
    }
    int PendingCount() const override { return static_cast<int>(pending_.size()); }

private:
    std::string board_;
    std::vector<std::pair<bool, dl::HttpCallback>> pending_;
};

// DOUBLANE_BENCH_PEAK=FILE keeps the memory map at the session's highest resident size in
// FILE, with the active panels of that frame, to see what the peak holds.
class PeakWatch {
public:
    explicit PeakWatch(const char* file) : file_(file ? file : "") {}
    void After(dl::Scene& scene) {
        if (file_.empty()) return;
        const long kb = StatusKilobytes("VmRSS");
        if (kb < highest_ + 64) return;
        highest_ = kb;
        std::ofstream out(file_);
        out << "resident_kb " << kb << "\nactive";
        std::function<void(const dl::Node&)> panels = [&](const dl::Node& node) {
            if (!node.activeInHierarchy()) return;
            const std::string& name = node.name();
            if (name.size() > 5 && name.compare(name.size() - 5, 5, "Panel") == 0)
                out << " " << name;
            for (const auto& child : node.children()) panels(*child);
        };
        panels(scene.root());
        out << "\n";
        std::ifstream from("/proc/self/smaps");
        out << from.rdbuf();
    }

private:
    std::string file_;
    long highest_ = 0;
};

// A player's taps on the built scene's buttons, frame by frame, in a window.
class Player {
public:
    Player(dl::Scene& scene, dl::SdlRuntime& rt)
        : scene_(scene), rt_(rt), peak_(std::getenv("DOUBLANE_BENCH_PEAK")) {}
    void Frame() {
        rt_.Frame(scene_, 1.f / 60);
        peak_.After(scene_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the condition holds (at most limit); whether it did.
    bool Until(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Taps the node named name under the node named within (the scene when null), once it is
    // there and active (a panel still sliding in is waited for, up to five seconds).
    bool Tap(const char* within, const char* name) {
        dl::Node* node = nullptr;
        Until(
            [&] {
                dl::Node* from = within ? scene_.root().FindDeep(within) : &scene_.root();
                node = from ? from->FindDeep(name) : nullptr;
                return node && node->activeInHierarchy();
            },
            300);
        if (!node || !node->activeInHierarchy()) {
            std::fprintf(stderr, "doublane-bench: no %s/%s to tap\n", within ? within : "", name);
            return false;
        }
        Frames(30);  // settled where it is going
        const dl::Vec2 at = dl::HeadlessRuntime::CanvasCentreOf(*node);
        scene_.QueuePointerDown(at);
        Frames(1);
        scene_.QueuePointerUp(at);
        Frames(1);
        return true;
    }
    void Key(dl::Key key) {
        scene_.QueueKey(key, true);
        Frames(1);
        scene_.QueueKey(key, false);
        Frames(1);
    }

private:
    dl::Scene& scene_;
    dl::SdlRuntime& rt_;
    PeakWatch peak_;
};

// The bot taps through what stands in front until the home menu has rested for two seconds.
bool ToHomeMenu(dl::Scene& scene, Player& player, const dl::AppConfig& config) {
    dl::PlayBot& bot = dl::PlayBot::Attach(scene, config);
    bot.print = [](const std::string&) {};
    int held = 0;
    for (int i = 0; i < 6000 && held < 120; ++i) {
        held = HomeMenuWaits(scene) ? held + 1 : 0;
        bot.node().SetActive(held == 0);
        player.Frame();
    }
    scene.Destroy(bot.node());
    if (HomeMenuWaits(scene)) return true;
    std::fprintf(stderr, "doublane-bench: the home menu never came\n");
    return false;
}

// Launch, settings, the leaderboard with 100 rows and its calendar, an advance round with
// drags and a pause, a main round, and home again; the peak memory from the launch on.
int WholeSession(const Args& args) {
    BoardOnlyHttpClient http;
    dl::HttpClient::SetCurrent(&http);
    Session session(args);
    if (!session.ok()) return 1;
    dl::Scene& scene = session.Build();
    Player player(scene, session.runtime());
    // DOUBLANE_BENCH_SMAPS=PREFIX keeps the memory map after each stage in PREFIX.<stage>, to
    // see what holds the memory.
    const char* smaps = std::getenv("DOUBLANE_BENCH_SMAPS");
    auto stage = [smaps](const char* what) {
        std::printf("session_%s_peak_kb %ld\n", what, PeakKilobytes());
        if (!smaps) return;
        std::ifstream from("/proc/self/smaps");
        std::ofstream(std::string(smaps) + "." + what) << from.rdbuf();
    };
    dl::AppConfig config = session.config();
    // The launch's screens, tapped through by the bot up to the home menu.
    if (!ToHomeMenu(scene, player, config)) return 1;
    stage("launch");
    if (!player.Tap(nullptr, "SettingsButton")) return 1;
    player.Frames(90);
    if (!player.Tap("SettingsPanel", "CloseButton")) return 1;
    player.Frames(90);
    stage("settings");
    if (!player.Tap(nullptr, "LeaderboardButton")) return 1;
    player.Frames(120);
    const dl::Node* rows = scene.root().FindDeep("LeaderboardPanel");
    rows = rows ? rows->FindDeep("Rows") : nullptr;
    std::printf("session_leaderboard_rows %zu\n", rows ? rows->ChildCount() : 0);
    if (!player.Tap("LeaderboardPanel", "CalendarButton")) return 1;
    player.Frames(90);
    if (!player.Tap("CalendarPanel", "CloseButton")) return 1;
    player.Frames(60);
    player.Key(dl::Key::Escape);  // the leaderboard closes
    player.Frames(90);
    stage("leaderboard");
    // The advance mode, the bot dragging blocks, with a pause part way; then home from a
    // second pause.
    config.mode = 1;
    {
        dl::PlayBot& bot = dl::PlayBot::Attach(scene, config);
        bot.print = [](const std::string&) {};
        if (!player.Until([&] { return AdvanceInPlay(scene); }, 3000)) {
            std::fprintf(stderr, "doublane-bench: the advance mode never came\n");
            return 1;
        }
        player.Frames(1200);
        player.Key(dl::Key::Escape);
        player.Frames(120);
        if (!player.Tap("PausePanel", "ResumeButton")) return 1;
        player.Frames(1200);
        scene.Destroy(bot.node());
        player.Key(dl::Key::Escape);
        player.Frames(120);
        if (!player.Tap("PausePanel", "HomeButton")) return 1;
        if (!player.Until([&] { return HomeMenuWaits(scene); }, 1200)) {
            std::fprintf(stderr, "doublane-bench: the advance mode did not lead home\n");
            return 1;
        }
    }
    stage("advance");
    bool done = false;
    config.mode = 0;
    {
        dl::PlayBot& bot = dl::PlayBot::Attach(scene, config);
        bot.print = [](const std::string&) {};
        bot.onFinished = [&done](bool) { done = true; };
        if (!player.Until([&] { return done; }, 60000)) {
            std::fprintf(stderr, "doublane-bench: the main round did not end\n");
            return 1;
        }
        scene.Destroy(bot.node());
    }
    stage("main");
    player.Frames(60);
    if (!player.Tap("GameOverPanel", "HomeButton")) return 1;
    // What comes in front on the way (an interstitial, the rating) is tapped through.
    if (!ToHomeMenu(scene, player, config)) return 1;
    stage("home");
    std::printf("session_peak_kb %ld\n", PeakKilobytes());
    dl::HttpClient::SetCurrent(nullptr);
    return 0;
}

int Memcpy(const Args& args) {
    const size_t bytes = static_cast<size_t>(args.width) * static_cast<size_t>(args.height) * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        from[static_cast<size_t>(i) % bytes] = static_cast<unsigned char>(i);
        const double start = Seconds(CLOCK_MONOTONIC);
        std::memcpy(to.data(), from.data(), bytes);
        ms.push_back((Seconds(CLOCK_MONOTONIC) - start) * 1000);
    }
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; i += 4096) sum += to[i];
    std::printf("memcpy_ms %.4f\n", Quantile(ms, 0.5));
    std::printf("memcpy_check %u\n", sum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: doublane-bench round [--window WxH] [--frames N] [--seed S] "
                     "[--mode main|advance]\n"
                     "       doublane-bench idle menu|taptoplay|pause|advancepause [--window WxH] "
                     "[--seconds T]\n"
                     "       doublane-bench session [--window WxH] [--seed S]\n"
                     "       doublane-bench memcpy [--window WxH]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (args.command == "memcpy") return Memcpy(args);
    if (args.command == "round") return Round(args);
    if (args.command == "session") return WholeSession(args);
    return Idle(args);
}
