// The real game binary: a window on SDL's offscreen driver and a headless run both write a
// screenshot that shows the game; the command line answers --help and --version and refuses
// bad flags with exit code 2.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "doublane-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the game with the arguments; the offscreen video driver and no sound device, so it
// neither needs a display nor makes a noise.
Result RunGame(const TempDir& dir, const std::vector<std::string>& args) {
    std::string command =
        "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=none " + Quote(DOUBLANE_GAME_BINARY);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote(dir / "stdout") + " 2>" + Quote(dir / "stderr");
    const int status = std::system(command.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(dir / "stdout");
    r.err = ReadFile(dir / "stderr");
    return r;
}

struct Rgb {
    int r, g, b;
};

// What a screenshot shows, in numbers.
struct ShotFacts {
    bool loaded = false;
    int width = 0, height = 0;
    size_t colours = 0;         // distinct colours (to 4 bits a channel)
    double commonestShare = 1;  // share of the pixels in the commonest colour
    Rgb centre{0, 0, 0};        // mean colour of the middle tenth
    Rgb corner{0, 0, 0};        // mean colour of the top-left corner
};

ShotFacts Examine(const std::string& path) {
    ShotFacts f;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return f;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return f;
    f.loaded = true;
    f.width = s->w;
    f.height = s->h;
    std::map<int, int> counts;
    auto at = [&](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Rgb c = at(x, y);
            ++counts[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)];
        }
    int commonest = 0;
    for (const auto& [colour, n] : counts) commonest = std::max(commonest, n);
    f.colours = counts.size();
    f.commonestShare = static_cast<double>(commonest) / (static_cast<double>(s->w) * s->h);
    auto mean = [&](int x0, int y0, int x1, int y1) {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const Rgb c = at(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        return n ? Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)}
                 : Rgb{0, 0, 0};
    };
    f.centre = mean(s->w * 9 / 20, s->h * 9 / 20, s->w * 11 / 20, s->h * 11 / 20);
    f.corner = mean(0, 0, s->w / 10, s->h / 20);
    SDL_FreeSurface(s);
    return f;
}

void ExpectAGameScreen(const ShotFacts& f) {
    ASSERT_TRUE(f.loaded);
    EXPECT_EQ(f.width, 540);
    EXPECT_EQ(f.height, 960);
    // Not blank, not one flat colour: art, text and shading.
    EXPECT_GT(f.colours, 50u);
    EXPECT_LT(f.commonestShare, 0.6);
    // Something stands in the middle of the screen that is not the backdrop of the corner.
    const int difference = std::abs(f.centre.r - f.corner.r) + std::abs(f.centre.g - f.corner.g) +
                           std::abs(f.centre.b - f.corner.b);
    EXPECT_GT(difference, 60);
}

TEST(EndToEndTest, AWindowOnTheOffscreenDriverWritesAScreenshotOfTheGame) {
    TempDir dir;
    // Past the splash and its fade (a still screen is stepped less often, so frames are longer
    // there): the first run's consent rests in front of the home menu.
    const Result r = RunGame(
        dir, {"--frames", "200", "--screenshot", dir / "out.png", "--data-dir", dir / "data"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    ExpectAGameScreen(Examine(dir / "out.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png.part"));
}

// What a newcomer meets first: a plain word instead of a silent run or pages of library noise.
TEST(EndToEndTest, WithoutADisplayOrASoundCardTheGameSaysSoInALine) {
    TempDir dir;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                Quote(DOUBLANE_GAME_BINARY) + " --frames 5 --data-dir " +
                                Quote(dir / "data") + " >" + Quote(dir / "stdout") + " 2>" +
                                Quote(dir / "stderr");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string err = ReadFile(dir / "stderr");
    EXPECT_NE(err.find("no display found"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_NE(err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << err;

    // No sound device at all (OpenAL without drivers): one line, none of the libraries' own.
    const Result r = RunGame(dir, {"--frames", "5", "--data-dir", dir / "data"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "doublane: no sound device found; playing without sound\n");
}

// The web, secret-service, sound and Ogg libraries are opened when first needed, so a system
// where one will not load still plays: offline, without sound, credentials in the file. Empty
// files of their names in LD_LIBRARY_PATH stand in for libraries that do not load.
TEST(EndToEndTest, TheGameStartsWhereTheLibrariesOpenedOnUseWillNotLoad) {
    TempDir dir;
    const std::string libs = dir / "libs";
    std::filesystem::create_directories(libs);
    for (const char* name : {"libcurl.so.4", "libsecret-1.so.0", "libopenal.so.1"})
        std::ofstream(libs + "/" + name) << "";
    const auto run = [&](const std::string& shot) {
        const std::string command = "LD_LIBRARY_PATH=" + Quote(libs) +
                                    " SDL_VIDEODRIVER=offscreen " + Quote(DOUBLANE_GAME_BINARY) +
                                    " --frames 200 --screenshot " + Quote(shot) + " --data-dir " +
                                    Quote(dir / "data") + " >/dev/null 2>" + Quote(dir / "stderr");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run(dir / "a.png"), 0) << ReadFile(dir / "stderr");
    EXPECT_EQ(ReadFile(dir / "stderr"), "doublane: no sound device found; playing without sound\n");
    ExpectAGameScreen(Examine(dir / "a.png"));

    // Without the Ogg decoder the sounds do not load, and the warnings say why.
    std::ofstream(libs + "/libvorbisfile.so.3") << "";
    ASSERT_EQ(run(dir / "b.png"), 0) << ReadFile(dir / "stderr");
    EXPECT_NE(ReadFile(dir / "stderr").find("libvorbisfile could not be loaded"), std::string::npos)
        << ReadFile(dir / "stderr");
    ExpectAGameScreen(Examine(dir / "b.png"));
}

// SDL_ttf too is opened when first needed: a start that finds its texts in the cache draws them
// without it, and one that finds none starts all the same and says why, once. An empty file of
// its name in LD_LIBRARY_PATH stands in for a library that does not load.
TEST(EndToEndTest, TextsKeptFromAnEarlierStartAreDrawnWithoutTheFontLibrary) {
    TempDir dir;
    const std::string libs = dir / "libs";
    std::filesystem::create_directories(libs);
    std::ofstream(libs + "/libSDL2_ttf-2.0.so.0") << "";
    const auto run = [&](bool fontLibrary, const std::string& data, const std::string& shot) {
        std::string command = "XDG_CACHE_HOME=" + Quote(dir / "cache") +
                              " SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=none ";
        if (!fontLibrary) command += "LD_LIBRARY_PATH=" + Quote(libs) + " ";
        // The splash holds still for three seconds from its first frame: a dozen frames are
        // inside that at any pace, so the two shots can be compared pixel for pixel.
        command += Quote(DOUBLANE_GAME_BINARY) + " --frames 12 --screenshot " + Quote(shot) +
                   " --data-dir " + Quote(dir / data) + " >/dev/null 2>" + Quote(dir / "stderr");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string why = "SDL_ttf could not be loaded";
    ASSERT_EQ(run(false, "data-0", dir / "none.png"), 0) << ReadFile(dir / "stderr");
    const std::string err = ReadFile(dir / "stderr");
    ASSERT_NE(err.find(why), std::string::npos) << err;
    EXPECT_EQ(err.find(why, err.find(why) + 1), std::string::npos) << err;
    const ShotFacts none = Examine(dir / "none.png");  // the splash, without its title
    ASSERT_TRUE(none.loaded);
    EXPECT_GT(none.colours, 50u);

    // Two first starts, the second without the library: the same screen, texts and all.
    ASSERT_EQ(run(true, "data-a", dir / "a.png"), 0) << ReadFile(dir / "stderr");
    ASSERT_EQ(run(false, "data-b", dir / "b.png"), 0) << ReadFile(dir / "stderr");
    EXPECT_EQ(ReadFile(dir / "stderr").find("SDL_ttf"), std::string::npos)
        << ReadFile(dir / "stderr");
    const std::string a = ReadFile(dir / "a.png");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == ReadFile(dir / "b.png"));
    EXPECT_FALSE(a == ReadFile(dir / "none.png"));  // that one lacks its texts
}

// The asset lookup of an installed game: <prefix>/bin/doublane reads
// <prefix>/share/games/doublane, apart from the player's data (with the prefix ~/.local,
// ~/.local/share/doublane).
TEST(EndToEndTest, AnInstalledGameFindsItsAssetsUnderItsPrefix) {
    TempDir dir;
    namespace fs = std::filesystem;
    const fs::path prefix = fs::path(dir.path()) / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "games");
    fs::copy_file(DOUBLANE_GAME_BINARY, prefix / "bin" / "doublane");
    fs::create_directory_symlink(DOUBLANE_BUILT_ASSETS, prefix / "share" / "games" / "doublane");
    const std::string command = "env -u DOUBLANE_ASSET_DIR DOUBLANE_DEBUG=1 " +
                                Quote((prefix / "bin" / "doublane").string()) +
                                " --headless --frames 2 --data-dir " + Quote(dir / "data") +
                                " >/dev/null 2>" + Quote(dir / "stderr");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string err = ReadFile(dir / "stderr");
    EXPECT_NE(err.find("Assets from " + (prefix / "share" / "games" / "doublane").string()),
              std::string::npos)
        << err;
}

TEST(EndToEndTest, AHeadlessRunWritesTheSameKindOfScreenshotWithoutAnyDisplay) {
    TempDir dir;
    const Result r =
        RunGame(dir, {"--headless", "--seed", "7", "--frames", "120",
                      "--screenshot=" + (dir / "out.png"), "--data-dir", dir / "data"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectAGameScreen(Examine(dir / "out.png"));
}

TEST(EndToEndTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    const Result r = RunGame(dir, {"--headless", "--frames", "1", "--screenshot",
                                   dir / "missing/folder/out.png", "--data-dir", dir / "data"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("could not write the screenshot"), std::string::npos) << r.err;
}

// A stopped headless run exits the way shells and service managers expect: 128 + the signal.
TEST(EndToEndTest, AHeadlessRunCutShortBySigtermOrSigintExitsWith128PlusTheSignal) {
    TempDir dir;
    for (const auto& [signal, code] : {std::pair<const char*, int>{"TERM", 143}, {"INT", 130}}) {
        const std::string command = std::string("timeout --preserve-status -s ") + signal + " 1 " +
                                    Quote(DOUBLANE_GAME_BINARY) +
                                    " --headless --frames 100000000 --data-dir " +
                                    Quote(dir / "data") + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), code) << signal;
    }
}

TEST(EndToEndTest, HelpAndVersionAnswerAndExitCleanly) {
    TempDir dir;
    const Result help = RunGame(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag :
         {"--headless", "--seed", "--frames", "--window", "--screenshot", "--data-dir", "--server",
          "--mode", "--bot", "--rounds", "--help", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    const Result version = RunGame(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("Doublane ") + DOUBLANE_EXPECTED_VERSION + "\n");
}

TEST(EndToEndTest, BadFlagsAreRefusedWithAReasonAndExitCodeTwo) {
    TempDir dir;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number"},
        {{"--frames", "12x"}, "--frames needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--server", "ftp://example.org/"}, "--server needs an http:// or https:// URL"},
        {{"--headless"}, "--headless needs --frames N or --bot"},
        {{"--rounds", "3"}, "--rounds needs --bot"},
        {{"--bot", "--rounds", "0"}, "--rounds needs a whole number"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--window", "12x3"}, "--window needs a size like 720x1280"},
        {{"--window", "720"}, "--window needs a size like 720x1280"},
        {{"--mode", "arcade"}, "--mode needs main or advance"},
    };
    for (const auto& [args, reason] : cases) {
        const Result r = RunGame(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

}  // namespace

// A seeded advance game played by the bot through taps and drags: two continues paid with coins,
// a loss for good, its record kept, and a second game started from the level it unlocked. The
// same seed plays the same games.
TEST(EndToEndTest, TheBotPlaysSeededAdvanceGamesToAFinalLossAndKeepsTheRecord) {
    std::vector<std::string> lines[2];
    std::string store;
    for (int run = 0; run < 2; ++run) {
        TempDir dir;
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data/store.json")
            << R"({"format":1,"entries":{"Coins":{"int":5000}}})";
        const Result r =
            RunGame(dir, {"--headless", "--bot", "--mode", "advance", "--seed", "5", "--rounds",
                          "2", "--data-dir", dir / "data", "--screenshot", dir / "end.png"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        std::istringstream out(r.out);
        for (std::string line; std::getline(out, line);)
            if (line.rfind("bot ", 0) == 0) lines[run].push_back(line);
        if (run == 0) {
            ExpectAGameScreen(Examine(dir / "end.png"));
            store = ReadFile(dir / "data/store.json");
        }
    }
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    std::map<std::string, long> first, second;
    for (auto [line, fields] : {std::pair{lines[0][0], &first}, std::pair{lines[0][1], &second}}) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        EXPECT_EQ(word, "bot");
        words >> word;
        EXPECT_EQ(word, "mode=advance");
        for (const char* key : {"round", "seed", "score", "best", "merges", "level_max", "lines",
                                "continues", "frames"}) {
            ASSERT_TRUE(words >> word) << line;
            const std::string prefix = std::string(key) + "=";
            ASSERT_EQ(word.rfind(prefix, 0), 0u) << line;
            (*fields)[key] = std::stol(word.substr(prefix.size()));
        }
        EXPECT_FALSE(words >> word) << line;  // no stalled=1
    }
    EXPECT_EQ(first["round"], 1);
    EXPECT_EQ(first["continues"], 2);
    EXPECT_GT(first["merges"], 0);
    EXPECT_GT(first["lines"], 8);
    EXPECT_GE(first["level_max"], 5);
    EXPECT_EQ(second["best"], std::max(first["score"], second["score"]));
    // The lost first game is on record; the second started from the level it unlocked.
    EXPECT_GE(second["level_max"], first["level_max"] / 5 * 5);
    const std::string best = "\\\"bestScore\\\":" + std::to_string(first["score"]);
    EXPECT_NE(store.find(best), std::string::npos) << store;
}

// A store the game cannot read as a whole neither stops it nor costs the player what can still be
// read: a "format" that is a text once made every start abort, a cut-off file cost every entry.
TEST(EndToEndTest, ADamagedStoreLetsTheGameStartWithEveryEntryThatCanBeRead) {
    const std::string whole =
        R"({"format":"1","entries":{"Coins":{"int":5000},"BestScore":{"int":90000},)"
        R"("User":{"text":"ann"}}})";
    for (const std::string& content : {whole, whole.substr(0, whole.find("\"User\"") + 12)}) {
        SCOPED_TRACE(content);
        TempDir dir;
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data/store.json") << content;
        const Result r = RunGame(dir, {"--headless", "--frames", "30", "--data-dir", dir / "data"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
        const std::string store = ReadFile(dir / "data/store.json");
        EXPECT_NE(store.find("\"int\": 5000"), std::string::npos) << store;
        EXPECT_NE(store.find("\"int\": 90000"), std::string::npos) << store;
        size_t copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
            copies += entry.path().filename().string().rfind("store.json.damaged-", 0) == 0;
        EXPECT_EQ(copies, 1u);
    }
}
