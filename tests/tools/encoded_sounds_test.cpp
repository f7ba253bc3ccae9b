// The game ships its generated clips as Ogg Vorbis: each one decodes to the generated sound,
// with its length and rate, and a damaged file is refused with a warning.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/audio_clip.h"
#include "platform/services/log.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Loudness of each 20 ms window, in dB relative to full scale.
std::vector<double> Envelope(const std::vector<int16_t>& s, int rate) {
    const size_t window = static_cast<size_t>(rate / 50);
    std::vector<double> out;
    for (size_t at = 0; at + window <= s.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += static_cast<double>(s[i]) * s[i];
        out.push_back(10 *
                      std::log10(sum / static_cast<double>(window) / (32768.0 * 32768.0) + 1e-12));
    }
    return out;
}

TEST(EncodedSoundsTest, EveryShippedClipDecodesToTheGeneratedSound) {
    const fs::path wavDir = fs::path(DOUBLANE_BINARY_DIR) / "sounds_wav";
    const fs::path oggDir = fs::path(DOUBLANE_ASSET_DIR) / "sounds";
    int clips = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(wavDir)) {
        const std::string name = e.path().stem().string();
        const std::optional<AudioClip> wav = AudioClip::LoadWav(e.path().string());
        const std::optional<AudioClip> ogg =
            AudioClip::LoadOgg((oggDir / (name + ".ogg")).string());
        ASSERT_TRUE(wav && ogg) << name;
        EXPECT_EQ(ogg->Name(), name);
        EXPECT_EQ(ogg->SampleRate(), wav->SampleRate()) << name;
        // Length is known before decoding, and the decoded samples match it.
        ASSERT_EQ(ogg->SampleCount(), wav->SampleCount()) << name;
        EXPECT_DOUBLE_EQ(ogg->Duration(), wav->Duration()) << name;
        ASSERT_EQ(ogg->Samples().size(), wav->Samples().size()) << name;
        // Lossy, but it sounds the same: every audible 20 ms keeps its loudness within 3 dB.
        const std::vector<double> want = Envelope(wav->Samples(), wav->SampleRate());
        const std::vector<double> got = Envelope(ogg->Samples(), ogg->SampleRate());
        ASSERT_EQ(got.size(), want.size()) << name;
        int off = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (want[i] > -40 && std::abs(got[i] - want[i]) > 3) ++off;
        EXPECT_EQ(off, 0) << name;
        ++clips;
    }
    EXPECT_GE(clips, 20);
}

TEST(EncodedSoundsTest, ADamagedOrMissingFileIsRefusedWithAWarning) {
    const fs::path dir = fs::temp_directory_path() / ("doublane_ogg_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ifstream in(fs::path(DOUBLANE_ASSET_DIR) / "sounds" / "merge.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 200u);
    const std::pair<const char*, std::string> cases[] = {
        {"not ogg", "hello, not a sound file at all"},
        {"headers cut", whole.substr(0, 60)},
        {"empty", ""},
    };
    Log::SetEcho(false);
    Log::StartCapture();
    for (const auto& [name, bytes] : cases) {
        Log::ClearCaptured();
        std::ofstream((dir / "bad.ogg").string(), std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_FALSE(AudioClip::LoadOgg((dir / "bad.ogg").string())) << name;
        EXPECT_TRUE(Log::Contains("Cannot load sound")) << name;
    }
    EXPECT_FALSE(AudioClip::LoadOgg((dir / "missing.ogg").string()));
    // A file cut in its middle still plays what it has, and never more than it says.
    std::ofstream((dir / "cut.ogg").string(), std::ios::binary | std::ios::trunc)
        << whole.substr(0, whole.size() / 2);
    if (const std::optional<AudioClip> cut = AudioClip::LoadOgg((dir / "cut.ogg").string())) {
        EXPECT_LE(cut->Samples().size(), cut->SampleCount());
    }
    Log::StopCapture();
    Log::ClearCaptured();
    Log::SetEcho(true);
    fs::remove_all(dir);
}

TEST(EncodedSoundsTest, AnOggFileIsTakenOnlyWithAllThreeVorbisHeaders) {
    const fs::path dir = fs::temp_directory_path() / ("doublane_ogg3_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ifstream in(fs::path(DOUBLANE_ASSET_DIR) / "sounds" / "merge.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t setup = whole.find("\x05vorbis");
    ASSERT_NE(setup, std::string::npos);
    struct Case {
        const char* name;
        size_t at;  // the byte changed
        char to;
    };
    const Case cases[] = {
        {"another codec in Ogg pages", whole.find("vorbis"), 'V'},
        {"no comment header", whole.find("\x03vorbis"), '\x07'},
        {"no setup header", setup, '\x07'},
    };
    Log::SetEcho(false);
    Log::StartCapture();
    for (const Case& c : cases) {
        ASSERT_NE(c.at, std::string::npos) << c.name;
        std::string bytes = whole;
        bytes[c.at] = c.to;
        std::ofstream((dir / "bad.ogg").string(), std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_FALSE(AudioClip::LoadOgg((dir / "bad.ogg").string())) << c.name;
    }
    Log::StopCapture();
    Log::ClearCaptured();
    Log::SetEcho(true);
    // The whole file still loads, with the length the decoder finds.
    std::ofstream((dir / "good.ogg").string(), std::ios::binary | std::ios::trunc) << whole;
    const std::optional<AudioClip> good = AudioClip::LoadOgg((dir / "good.ogg").string());
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Samples().size(), good->SampleCount());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dl
