// The game ships its generated clips as Ogg Vorbis: each one decodes to the generated sound,
// with its length and rate, and a damaged file is refused with a warning.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path.string(), std::ios::binary | std::ios::trunc) << bytes;
}

// An Ogg page's checksum (computed with its own checksum field zeroed).
uint32_t OggCrc(std::string page) {
    page.replace(22, 4, 4, '\0');
    uint32_t crc = 0;
    for (const unsigned char c : page) {
        crc ^= static_cast<uint32_t>(c) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

uint32_t Le32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::string Le32Bytes(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

// The file with extra bytes in the comment header's vendor text, which starts the second page
// (as the build's encoder writes it), so that the headers grow by extra bytes; empty where the
// file is not laid out so.
std::string WithLongerVendor(const std::string& file, size_t extra) {
    auto byte = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(file[at]));
    };
    auto pageEnd = [&](size_t page) {
        size_t end = page + 27 + byte(page + 26);
        for (size_t i = 0; i < byte(page + 26); ++i) end += byte(page + 27 + i);
        return end;
    };
    const size_t page = pageEnd(0);
    const size_t segments = byte(page + 26);
    const size_t end = pageEnd(page);
    std::string packets = file.substr(page + 27 + segments, end - page - 27 - segments);
    if (OggCrc(file.substr(page, end - page)) != Le32(file, page + 22) ||
        packets.compare(0, 7, "\x03vorbis") != 0)
        return {};
    size_t lace = 0, comment = 0;  // the comment packet's lacing values and length
    while (byte(page + 27 + lace) == 255) comment += byte(page + 27 + lace++);
    comment += byte(page + 27 + lace++);
    const uint32_t vendor = Le32(packets, 7);
    packets = packets.substr(0, 7) + Le32Bytes(vendor + static_cast<uint32_t>(extra)) +
              packets.substr(11, vendor) + std::string(extra, 'd') + packets.substr(11 + vendor);
    comment += extra;
    std::string table(comment / 255, '\xff');
    table += static_cast<char>(comment % 255);
    table += file.substr(page + 27 + lace, segments - lace);  // the setup header's
    if (table.size() > 255) return {};
    std::string out = file.substr(page, 26) + static_cast<char>(table.size()) + table + packets;
    out.replace(22, 4, Le32Bytes(OggCrc(out)));
    return file.substr(0, page) + out + file.substr(end);
}

// A large clip is read only in part at load (its headers from the start, its last page from the
// end), with the length and sound of the file read whole.
TEST(EncodedSoundsTest, ALargeClipIsLoadedFromItsHeadersAndLastPage) {
    const fs::path dir = fs::temp_directory_path() / ("doublane_ogg4_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path musicPath = fs::path(DOUBLANE_ASSET_DIR) / "sounds" / "background_music.ogg";
    const std::string music = ReadAll(musicPath);
    ASSERT_GT(music.size(), 100'000u);  // well above what is read whole
    const std::optional<AudioClip> whole = AudioClip::LoadOgg(musicPath.string());
    ASSERT_TRUE(whole);
    const std::string longHeaders = WithLongerVendor(music, 30'000);
    ASSERT_GT(longHeaders.size(), music.size() + 30'000);  // and its longer lacing table
    const std::pair<const char*, std::string> cases[] = {
        {"headers longer than the first reads", longHeaders},
        {"junk after the last page", music + std::string(50'000, 'j')},
    };
    for (const auto& [name, bytes] : cases) {
        WriteAll(dir / "music.ogg", bytes);
        const std::optional<AudioClip> clip = AudioClip::LoadOgg((dir / "music.ogg").string());
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->SampleRate(), whole->SampleRate()) << name;
        EXPECT_EQ(clip->SampleCount(), whole->SampleCount()) << name;
        EXPECT_TRUE(clip->Samples() == whole->Samples()) << name;
    }
    fs::remove_all(dir);
}

// The rest of a large clip is read when it is first played; gone or changed by then, the clip
// plays silence with one warning.
TEST(EncodedSoundsTest, AClipWhoseFileIsGoneOrCutBeforeItIsPlayedIsSilent) {
    const fs::path dir = fs::temp_directory_path() / ("doublane_ogg5_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string music = ReadAll(fs::path(DOUBLANE_ASSET_DIR) / "sounds" / "advance_bgm.ogg");
    ASSERT_GT(music.size(), 100'000u);
    const fs::path path = dir / "advance_bgm.ogg";
    const std::pair<const char*, void (*)(const fs::path&)> cases[] = {
        {"removed", [](const fs::path& p) { fs::remove(p); }},
        {"cut", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
    };
    Log::SetEcho(false);
    Log::StartCapture();
    for (const auto& [name, change] : cases) {
        WriteAll(path, music);
        const std::optional<AudioClip> clip = AudioClip::LoadOgg(path.string());
        ASSERT_TRUE(clip) << name;
        change(path);
        Log::ClearCaptured();
        EXPECT_TRUE(clip->Samples().empty()) << name;
        EXPECT_TRUE(clip->Samples().empty()) << name;
        EXPECT_TRUE(AudioClip::FromRange(*clip, 0, 100, "part").Empty()) << name;
        ASSERT_EQ(Log::Captured().size(), 1u) << name;
        EXPECT_TRUE(Log::Contains("Cannot play sound " + path.string())) << name;
        EXPECT_GT(clip->SampleCount(), 0u) << name;  // its length stays what was loaded
    }
    Log::StopCapture();
    Log::ClearCaptured();
    Log::SetEcho(true);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dl
