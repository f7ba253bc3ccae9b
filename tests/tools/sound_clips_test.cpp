// Checks the sound clips the build generates (before they are encoded for the asset folder):
// format, level, DC, clean edges, seamless loops, lengths, and that generating again gives the
// same bytes.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace dl {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
const fs::path kSoundDir = fs::path(DOUBLANE_BINARY_DIR) / "sounds_wav";
const fs::path kGenerator =
    fs::path(DOUBLANE_BINARY_DIR) / "tools" / "sound_generator" / "doublane_sound_generator";

struct ClipCase {
    const char* name;
    double minSeconds;  // one-shots: allowed length
    double maxSeconds;
    int bpm = 0;  // loops: exactly `beats` beats at this tempo
    int beats = 0;
    bool music = false;  // background music: at least 30 s
};

const ClipCase kClips[] = {
    {"button_click", 0.03, 0.25},
    {"block_spawn", 0.05, 0.5},
    {"merge", 0.1, 0.5},  // also played at 2x and 3x speed
    {"combo_0", 0.3, 2.5},
    {"combo_1", 0.3, 2.5},
    {"combo_2", 0.3, 2.5},
    {"combo_3", 0.3, 2.5},
    {"combo_4", 0.3, 2.5},
    {"combo_5", 0.3, 2.5},
    {"combo_6", 0.3, 2.5},
    {"combo_7", 0.3, 2.5},
    {"combo_8", 0.3, 2.5},
    {"combo_9", 0.3, 2.5},
    {"cannon_shot", 0.2, 1.5},
    {"explosion", 0.4, 2.5},
    {"need_more_coins", 0.2, 1.0},
    {"score_loop", 0, 0, 150, 2},
    {"alert_loop", 0, 0, 120, 2},
    {"background_music", 0, 0, 105, 64, true},
    {"advance_bgm", 0, 0, 120, 64, true},
    {"advance_death", 0.5, 3.0},
    {"advance_firework", 0.5, 3.0},
    {"advance_other", 0.03, 0.3},
    {"advance_synthesis", 0.1, 1.0},
    {"advance_trophy", 0.5, 3.0},
};

// Names the case in test output.
void PrintTo(const ClipCase& clip, std::ostream* out) {
    *out << clip.name;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

struct Wav {
    std::uint32_t format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::vector<int> samples;
};

// Walks the chunks, so a wrong size field or a missing chunk shows up as a failure.
::testing::AssertionResult ParseWav(const std::vector<std::uint8_t>& b, Wav& wav) {
    if (b.size() < 12 || Tag(b, 0) != "RIFF" || Tag(b, 8) != "WAVE") {
        return ::testing::AssertionFailure() << "not a RIFF/WAVE file";
    }
    if (U32(b, 4) + 8 != b.size()) {
        return ::testing::AssertionFailure() << "RIFF size " << U32(b, 4) << " for " << b.size();
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = Tag(b, at);
        const std::uint32_t size = U32(b, at + 4);
        if (at + 8 + size > b.size()) return ::testing::AssertionFailure() << id << " overruns";
        if (id == "fmt ") {
            wav.format = U16(b, at + 8);
            wav.channels = U16(b, at + 10);
            wav.rate = U32(b, at + 12);
            wav.byteRate = U32(b, at + 16);
            wav.blockAlign = U16(b, at + 20);
            wav.bits = U16(b, at + 22);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return ::testing::AssertionFailure() << "data before fmt";
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(U16(b, at + 8 + i)));
            }
            return ::testing::AssertionSuccess();
        }
        at += 8 + size + (size & 1);
    }
    return ::testing::AssertionFailure() << "no data chunk";
}

// Mean size of the last sample-to-sample steps before the end of a loop: the step from the
// last sample back to the first should look like them.
double StepsBeforeEnd(const std::vector<int>& s) {
    constexpr std::size_t kWindow = 16;
    double total = 0.0;
    for (std::size_t i = 1; i <= kWindow; ++i)
        total += std::abs(s[s.size() - i] - s[s.size() - i - 1]);
    return total / kWindow;
}

class SoundClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SoundClip, IsCleanMono16BitPcm) {
    const ClipCase& clip = GetParam();
    const fs::path path = kSoundDir / (std::string(clip.name) + ".wav");
    ASSERT_TRUE(fs::exists(path)) << path << " is missing: build the doublane_sounds target";
    Wav wav;
    ASSERT_TRUE(ParseWav(ReadBytes(path), wav));
    EXPECT_EQ(wav.format, 1U);
    EXPECT_EQ(wav.channels, 1U);
    EXPECT_EQ(wav.rate, static_cast<std::uint32_t>(kRate));
    EXPECT_EQ(wav.bits, 16U);
    EXPECT_EQ(wav.blockAlign, 2U);
    EXPECT_EQ(wav.byteRate, static_cast<std::uint32_t>(kRate * 2));
    const std::vector<int>& s = wav.samples;
    ASSERT_GT(s.size(), 2U);

    // Loud enough to be heard, never above -1 dBFS.
    int peak = 0;
    double sum = 0.0;
    for (int v : s) {
        peak = std::max(peak, std::abs(v));
        sum += v;
    }
    EXPECT_LE(peak, 29204) << "above -1 dBFS";
    EXPECT_GE(peak, 8192) << "quieter than -12 dBFS";
    EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.001 * 32768) << "DC offset";

    const double seconds = static_cast<double>(s.size()) / kRate;
    if (clip.bpm == 0) {
        EXPECT_GE(seconds, clip.minSeconds);
        EXPECT_LE(seconds, clip.maxSeconds);
        // Starts and ends in silence, so it never clicks on or off.
        EXPECT_LE(std::abs(s.front()), 64);
        EXPECT_LE(std::abs(s.back()), 64);
    } else {
        EXPECT_EQ(s.size() * static_cast<std::size_t>(clip.bpm),
                  static_cast<std::size_t>(clip.beats) * 60 * kRate)
            << "not a whole number of beats";
        // Wrapping from the last sample to the first is no bigger a step than the ones
        // leading up to it; a note cut off at the end would jump there.
        EXPECT_LE(std::abs(s.front() - s.back()), 4.0 * StepsBeforeEnd(s) + 4.0);
    }
    if (clip.music) {
        EXPECT_GE(seconds, 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(, SoundClip, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                             return std::string(info.param.name);
                         });

int RunGenerator(const fs::path& outDir) {
    const std::string exe = kGenerator.string();
    const std::string dir = outDir.string();
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second run writes exactly the clips the build wrote, byte for byte, and nothing else.
TEST(SoundGenerator, RegeneratesIdenticalFilesForEveryListedClip) {
    ASSERT_TRUE(fs::exists(kGenerator)) << kGenerator;
    const fs::path dir =
        fs::temp_directory_path() / ("doublane_sounds_" + std::to_string(getpid()));
    fs::remove_all(dir);
    ASSERT_EQ(RunGenerator(dir), 0);

    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir)) {
        written.insert(entry.path().filename().string());
    }
    std::set<std::string> listed;
    for (const ClipCase& clip : kClips) listed.insert(std::string(clip.name) + ".wav");
    EXPECT_EQ(written, listed);

    for (const std::string& name : listed) {
        ASSERT_TRUE(fs::exists(kSoundDir / name)) << name;
        EXPECT_TRUE(ReadBytes(dir / name) == ReadBytes(kSoundDir / name)) << name << " differs";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dl
