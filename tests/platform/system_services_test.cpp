/*
 * Tests the static SystemServices calls for opening URLs, sharing files, vibrating and finding the
 * cache directory, and the replaceable ScreenCapture object. Requests pass through SystemServices,
 * which records them, to whichever backend is installed, and the tests compare both ends. The
 * records, the backend and the log capture are shared by the whole process, so the fixture resets
 * them around each test. Log capture has to be running before a request is made, because several
 * tests look for the logged line.
 */
#include "platform/services/system_services.h"

#include <gtest/gtest.h>

#include "platform/service_test_dir.h"
#include "platform/services/log.h"
#include "platform/services/screen_capture.h"

namespace dl {
namespace {

// Keeps what reaches the backend, to compare with what SystemServices recorded. Its share answers
// false with the path in the text, which cannot be mistaken for the default backend's true and
// "Saved".
class FakeBackend : public SystemBackend {
public:
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    void ShareFile(const std::string& path, const std::string&, const std::string&,
                   ShareCallback done) override {
        done(false, "cancelled " + path);
    }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    std::vector<std::string> urls;
    std::vector<int> vibrations;
};

class SystemServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemServices::ClearRecords();
        Log::SetEcho(false);
        Log::ClearCaptured();
        Log::StartCapture();
    }
    void TearDown() override {
        // A test's FakeBackend is a local of its body and already gone here, so the pointer must
        // not stay installed for the next test.
        SystemServices::SetBackend(nullptr);
        SystemServices::ClearRecords();
        Log::StopCapture();
        Log::ClearCaptured();
        Log::SetEcho(true);
    }
};

TEST_F(SystemServicesTest, RecordsEveryRequestAndTheDefaultBackendLogsIt) {
    EXPECT_TRUE(SystemServices::OpenUrl("https://example.invalid/store"));
    SystemServices::Vibrate(40);
    // A negative duration is recorded as 0, hence {40, 0} below.
    SystemServices::Vibrate(-5);
    bool called = false, shareOk = false;
    std::string result;
    // The callback runs before ShareFile returns, so the captured locals can be checked straight
    // away.
    SystemServices::ShareFile(
        "/tmp/shared img.png", "Subject goes here", "Hello world!",
        [&](bool ok, const std::string& r) { called = true, shareOk = ok, result = r; });

    EXPECT_EQ(SystemServices::OpenedUrls(),
              std::vector<std::string>{"https://example.invalid/store"});
    EXPECT_EQ(SystemServices::Vibrations(), (std::vector<int>{40, 0}));
    ASSERT_EQ(SystemServices::Shares().size(), 1u);
    EXPECT_EQ(SystemServices::Shares()[0].path, "/tmp/shared img.png");
    EXPECT_EQ(SystemServices::Shares()[0].subject, "Subject goes here");
    EXPECT_EQ(SystemServices::Shares()[0].text, "Hello world!");
    EXPECT_TRUE(called);
    EXPECT_TRUE(shareOk);
    EXPECT_EQ(result, "Saved");
    EXPECT_TRUE(Log::Contains("Open URL: https://example.invalid/store"));
    EXPECT_TRUE(Log::Contains("Vibrate: 40 ms"));
}

TEST_F(SystemServicesTest, AnInstalledBackendDoesTheWork) {
    FakeBackend backend;
    SystemServices::SetBackend(&backend);
    SystemServices::OpenUrl("mailto:help@example.invalid?subject=My%20Subject");
    SystemServices::Vibrate(15);
    std::string result;
    SystemServices::ShareFile("/tmp/a.png", "s", "t", [&](bool ok, const std::string& r) {
        EXPECT_FALSE(ok);
        result = r;
    });
    EXPECT_EQ(backend.urls,
              std::vector<std::string>{"mailto:help@example.invalid?subject=My%20Subject"});
    EXPECT_EQ(backend.vibrations, std::vector<int>{15});
    EXPECT_EQ(result, "cancelled /tmp/a.png");
    EXPECT_EQ(SystemServices::OpenedUrls().size(), 1u);  // recorded whatever the backend
}

TEST_F(SystemServicesTest, OnlyWebAndMailUrlsReachTheSystem) {
    FakeBackend backend;
    SystemServices::SetBackend(&backend);
    // The scheme is matched in either case, but a prefix alone is not enough: "https:relative"
    // lacks the slashes, "mailto:" has nothing after it, and a line break spoils an otherwise good
    // address.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.invalid/page", true},
        {"HTTP://example.invalid", true},
        {"mailto:a@example.invalid", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https:relative", false},
        {"https://x.invalid/\nrm -rf", false},
        {"", false},
        {"mailto:", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(SystemServices::OpenUrl(url), allowed) << url;
    // Refused URLs never get as far as the backend, and accepted ones arrive unaltered, capitals
    // included.
    EXPECT_EQ(backend.urls,
              (std::vector<std::string>{"https://example.invalid/page", "HTTP://example.invalid",
                                        "mailto:a@example.invalid"}));
    EXPECT_TRUE(Log::Contains("Refused to open a URL"));
}

TEST_F(SystemServicesTest, CacheDirFollowsXdgCacheHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        // The inner block ends this override before the next one begins, so the second check sees
        // only its own setting.
        ScopedEnv xdg("XDG_CACHE_HOME", "/var/cache/me");
        EXPECT_EQ(SystemServices::CacheDir(), "/var/cache/me/doublane");
    }
    ScopedEnv xdg("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(SystemServices::CacheDir(), "/home/player/.cache/doublane");
}

class FileCapture : public ScreenCapture {
public:
    bool CaptureToPng(const std::string& path) override {
        ServiceTestDir::Write(path, "png");
        return true;
    }
};

TEST_F(SystemServicesTest, ScreenCaptureFailsVisiblyUntilTheRuntimeProvidesOne) {
    ServiceTestDir dir;
    const std::string path = dir.File("shared img.png");
    // With null set, Current() still gives an object that can be called; it returns false, logs
    // and writes no file.
    ScreenCapture::SetCurrent(nullptr);
    EXPECT_FALSE(ScreenCapture::Current().CaptureToPng(path));
    EXPECT_TRUE(Log::Contains("No screen capture available"));
    EXPECT_FALSE(std::filesystem::exists(path));

    FileCapture capture;
    ScreenCapture::SetCurrent(&capture);
    EXPECT_TRUE(ScreenCapture::Current().CaptureToPng(path));
    EXPECT_EQ(ServiceTestDir::Read(path), "png");
    // The capture is a local and TearDown does not reset this pointer, so it is cleared here.
    ScreenCapture::SetCurrent(nullptr);
}

}  // namespace
}  // namespace dl
