/*
 * Plays generated tones through the real OpenAL device and measures what was mixed, by reading
 * back the wave file that the backend writes. The fixture sets up the backend before a device is
 * first opened, makes the tones and works out peak, length and frequency from the recorded
 * samples. A test opens a device, makes it current, plays a source, and lets the device go out of
 * scope before it loads the file. The last test covers the case where no device can be opened and
 * a silent one takes over.
 */
#include "platform/services/open_al_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/service_test_dir.h"
#include "platform/services/audio_source.h"
#include "platform/services/log.h"
#include "platform/services/silent_audio_device.h"

namespace dl {
namespace {

// Clips and mixer share this rate, so at pitch 1 the samples need no rate conversion.
constexpr int kRate = 22050;

// OpenAL Soft reads its configuration once per process, so every test here shares one set-up:
// the wave-file backend writes the real mixed output (mono, 16-bit) to one file.
class OpenAlAudioDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the folder outlives this call: the configuration and the output path are
        // needed for as long as tests run. The flag below keeps a repeated run of the suite in one
        // process from writing the set-up again.
        static ServiceTestDir dir;
        static bool configured = false;
        outputPath_ = dir.File("mixed.wav");
        if (configured) return;
        configured = true;
        const std::string conf = dir.File("alsoft.conf");
        ServiceTestDir::Write(conf,
                              "[general]\nchannels = mono\nsample-type = int16\nfrequency = " +
                                  std::to_string(kRate) + "\n[wave]\nfile = " + outputPath_ + "\n");
        // Both variables must be set before the first Open, because later changes would not be
        // read.
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCaptured();
        Log::StartCapture();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before its own reset, so the current device is cleared
        // here as well and does not carry over to the next test.
        AudioDevice::SetCurrent(nullptr);
        Log::StopCapture();
        Log::ClearCaptured();
        Log::SetEcho(true);
    }

    static AudioClip Tone(double seconds, double hertz) {
        // The length is cut to whole samples: 0.25 s at 22050 Hz gives 5512. The amplitude of
        // 10000 stays well inside the 16-bit range.
        std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(
                10000 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / kRate));
        return AudioClip("tone", std::move(samples), kRate);
    }

    // Waits in real time: the wave backend mixes at the speed of a sound card.
    static bool WaitUntilStopped(OpenAlAudioDevice& device, const AudioSource& source) {
        // The time limit turns a source that never ends into a failed test instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (source.IsPlaying()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            device.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The zeros are also the result for a recording without any audible sample.
    struct Heard {
        int peak = 0;
        double seconds = 0;  // from the first to the last audible sample
        double hertz = 0;
    };
    static Heard Analyse(const AudioClip& output) {
        const auto& s = output.Samples();
        Heard heard;
        size_t first = 0, last = 0;
        bool any = false;
        for (size_t i = 0; i < s.size(); ++i) {
            // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
            const int level = std::abs(static_cast<int>(s[i]));
            heard.peak = std::max(heard.peak, level);
            // 300 is 3% of the tone's amplitude, so the silence before and after the tone does not
            // count towards its length.
            if (level > 300) {
                if (!any) first = i;
                any = true;
                last = i;
            }
        }
        if (!any) return heard;
        int crossings = 0;
        // A sine changes sign twice per cycle: 440 Hz over 0.25 s gives about 220 crossings, and
        // 220 / 2 / 0.25 is 440 again.
        for (size_t i = first + 1; i <= last; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
        heard.seconds = static_cast<double>(last - first) / output.SampleRate();
        heard.hertz = crossings / 2.0 / heard.seconds;
        return heard;
    }

    static std::string outputPath_;
};

std::string OpenAlAudioDeviceTest::outputPath_;

TEST_F(OpenAlAudioDeviceTest, MixedOutputHoldsTheClipAtItsVolumeAndPitch) {
    struct Case {
        float volume, pitch;
    };
    // The second case halves the peak to 5000, and its doubled pitch both shortens the tone to
    // 0.125 s and raises it to 880 Hz.
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 2.0f}}) {
        SCOPED_TRACE("volume " + std::to_string(c.volume) + " pitch " + std::to_string(c.pitch));
        {
            auto device = OpenAlAudioDevice::Open();
            ASSERT_TRUE(device) << "OpenAL Soft's wave backend did not open";
            // The source is never handed a device, so the current one has to be set before it
            // plays.
            AudioDevice::SetCurrent(device.get());
            AudioSource source("mergeAudioSource");
            source.SetClip(Tone(0.25, 440));
            source.SetVolume(c.volume);
            source.SetPitch(c.pitch);
            source.Play();
            EXPECT_TRUE(source.IsPlaying());
            ASSERT_TRUE(WaitUntilStopped(*device, source));
            AudioDevice::SetCurrent(nullptr);
        }  // closing the device completes the file
        const auto output = AudioClip::LoadWav(outputPath_);
        ASSERT_TRUE(output);
        ASSERT_EQ(output->SampleRate(), kRate);
        const Heard heard = Analyse(*output);
        EXPECT_NEAR(heard.peak, 10000 * c.volume, 10000 * c.volume * 0.05);
        EXPECT_NEAR(heard.seconds, 0.25 / c.pitch, 0.02);
        EXPECT_NEAR(heard.hertz, 440 * c.pitch, 440 * c.pitch * 0.05);
    }
}

TEST_F(OpenAlAudioDeviceTest, ALoopingSourcePlaysUntilStopped) {
    {
        auto device = OpenAlAudioDevice::Open();
        ASSERT_TRUE(device);
        AudioDevice::SetCurrent(device.get());
        AudioSource loop("loopSource");
        loop.SetClip(Tone(0.05, 440));
        loop.SetLoop(true);
        loop.Play();
        // Six times the clip's length, so a source that did not loop would have ended by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        device->Poll();
        EXPECT_TRUE(loop.IsPlaying());
        loop.Stop();
        EXPECT_FALSE(loop.IsPlaying());
        AudioDevice::SetCurrent(nullptr);
    }
    const auto output = AudioClip::LoadWav(outputPath_);
    ASSERT_TRUE(output);
    // The limit lies far above a single pass yet leaves slack below the 0.3 s of playing.
    EXPECT_GT(Analyse(*output).seconds, 0.2);  // several passes of a 0.05 s clip
}

TEST_F(OpenAlAudioDeviceTest, AMissingDeviceMeansSilenceNotAnError) {
    EXPECT_EQ(OpenAlAudioDevice::Open("Doublane no such device"), nullptr);
    EXPECT_TRUE(Log::Contains("playing without sound"));
    // The failed Open is logged, but at a level below or other than Error.
    for (const auto& line : Log::Captured()) EXPECT_NE(line.level, LogLevel::Error);

    auto fallback = OpenAlAudioDevice::OpenOrSilent("Doublane no such device");
    // The cast proves which kind of device came back; fallback keeps the ownership and silent only
    // borrows it.
    auto* silent = dynamic_cast<SilentAudioDevice*>(fallback.get());
    ASSERT_NE(silent, nullptr);
    AudioDevice::SetCurrent(silent);
    AudioSource source("uiAudioSource");
    source.SetClip(Tone(0.1, 440));
    source.Play();
    // The silent device still records what was played, so the play request can be checked without
    // sound.
    ASSERT_EQ(silent->Records().size(), 1u);
    EXPECT_EQ(silent->Records()[0].source, "uiAudioSource");
}

}  // namespace
}  // namespace dl
