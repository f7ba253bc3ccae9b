/*
 * Builds WAV files byte by byte, writes them to a test folder and checks what AudioClip makes of
 * them, then checks clips cut from a range of another clip. The small writers lay down the
 * numbers, Wav wraps the samples in chunks, and the fixture saves and loads the result. The log is
 * captured around each test, so that good files can be shown to load silently and bad ones to
 * leave a warning.
 */
#include "platform/services/audio_clip.h"

#include <gtest/gtest.h>

#include "platform/service_test_dir.h"
#include "platform/services/log.h"

namespace dl {
namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF), Put16(s, v >> 16);
}

// A WAV file as an encoder would write it; extensible = the 40-byte "fmt " chunk.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                const std::string& data, bool extensible = false,
                uint32_t declaredDataSize = 0xFFFFFFFF) {
    std::string fmt;
    Put16(fmt, extensible ? 0xFFFE : format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
    Put16(fmt, bits);
    if (extensible) {
        // The extension adds 2 + 2 + 4 + 2 + 14 = 24 bytes to the basic 16, which makes the
        // 40-byte chunk. The real format code sits here because the first field holds 0xFFFE.
        Put16(fmt, 22);
        Put16(fmt, bits);
        Put32(fmt, 4);
        Put16(fmt, format);
        // The length is given because the text contains zero bytes, which would otherwise end it
        // early.
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVEfmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt + "LIST";
    Put32(body, 4);
    body += "INFO";  // an unrelated chunk before the samples
    body += "data";
    // The default 0xFFFFFFFF means the true size; another value lets the header promise more than
    // the file holds.
    Put32(body,
          declaredDataSize == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : declaredDataSize);
    body += data;
    std::string file = "RIFF";
    // The RIFF size counts what follows it, so these first 8 bytes are left out.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string Samples16(std::initializer_list<int16_t> values) {
    std::string s;
    // The cast keeps the two's complement bits: -1000 becomes 0xFC18.
    for (const int16_t v : values) Put16(s, static_cast<uint16_t>(v));
    return s;
}

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCaptured();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Log::ClearCaptured();
        Log::SetEcho(true);
    }
    std::optional<AudioClip> Load(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        ServiceTestDir::Write(path, bytes);
        return AudioClip::LoadWav(path);
    }
    ServiceTestDir dir_;
};

TEST_F(AudioClipTest, LoadsPcmWavInTheLayoutsEncodersWrite) {
    const auto mono =
        Load("merge.wav", Wav(1, 1, 22050, 16, Samples16({0, 1000, -1000, 32767, -32768})));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->Name(), "merge");
    EXPECT_EQ(mono->SampleRate(), 22050);
    EXPECT_EQ(mono->Samples(), (std::vector<int16_t>{0, 1000, -1000, 32767, -32768}));
    EXPECT_DOUBLE_EQ(mono->Duration(), 5.0 / 22050);

    const auto stereo =
        Load("stereo.wav", Wav(1, 2, 44100, 16, Samples16({100, 300, -32768, -32768}), true));
    ASSERT_TRUE(stereo);
    // (100 + 300) / 2 = 200. The second pair adds up to -65536, which does not fit 16 bits, so the
    // sum needs a wider type.
    EXPECT_EQ(stereo->Samples(), (std::vector<int16_t>{200, -32768}));  // channels averaged

    const auto eightBit = Load("click.wav", Wav(1, 1, 8000, 8, std::string("\x80\xFF\x00", 3)));
    ASSERT_TRUE(eightBit);
    // 8-bit WAV samples are unsigned with silence at 128: 0x80 gives 0, 0xFF gives 127 * 256 and
    // 0x00 gives -128 * 256.
    EXPECT_EQ(eightBit->Samples(), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));

    // A file cut off in the middle of its samples keeps the whole samples it has.
    const auto cut = Load("cut.wav", Wav(1, 1, 8000, 16, Samples16({5, 6}) + "\x07", false, 1000));
    // The header declares 1000 bytes but 5 follow: two samples and half of a third, which is
    // dropped.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Samples(), (std::vector<int16_t>{5, 6}));
    EXPECT_EQ(Log::Captured().size(), 0u);
}

TEST_F(AudioClipTest, RejectsWhatItCannotPlayWithAWarning) {
    const std::pair<const char*, std::string> cases[] = {
        {"not riff", "hello world, not a sound file"},
        {"float samples", Wav(3, 1, 44100, 32, std::string(8, '\0'))},
        {"24-bit", Wav(1, 1, 44100, 24, std::string(6, '\0'))},
        {"no channels", Wav(1, 0, 44100, 16, std::string(4, '\0'))},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases) {
        // Cleared for each case, so a warning left by the one before cannot satisfy the check.
        Log::ClearCaptured();
        EXPECT_FALSE(Load("bad.wav", bytes)) << name;
        EXPECT_TRUE(Log::Contains("Cannot load sound")) << name;
    }
    EXPECT_FALSE(AudioClip::LoadWav(dir_.File("missing.wav")));
}

TEST_F(AudioClipTest, ClipFromARangeCopiesThoseSamples) {
    const AudioClip whole("voices", {1, 2, 3, 4, 5, 6}, 16000);
    const AudioClip middle = AudioClip::FromRange(whole, 2, 3, "great");
    EXPECT_EQ(middle.Name(), "great");
    EXPECT_EQ(middle.SampleRate(), 16000);
    EXPECT_EQ(middle.Samples(), (std::vector<int16_t>{3, 4, 5}));
    // A count past the end is cut to what is left, here two samples; a start past the end gives an
    // empty clip.
    EXPECT_EQ(AudioClip::FromRange(whole, 4, 100, "tail").Samples(), (std::vector<int16_t>{5, 6}));
    EXPECT_TRUE(AudioClip::FromRange(whole, 10, 2, "none").Empty());
    EXPECT_FALSE(middle == whole);
    const AudioClip copy = whole;
    EXPECT_TRUE(copy == whole);  // copies share the samples
}

}  // namespace
}  // namespace dl
