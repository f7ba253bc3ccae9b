// Pictures of the account screens as a player sees them, written next to the build for a look by
// eye: the login form being filled in, the leaderboard with rows, and the calendar.
#include <filesystem>

#include "app/game_app.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "online/calendar.h"
#include "online/leaderboard_controller.h"
#include "online/login_cotroller.h"
#include "online/online_fixture.h"
#include "online/scripted_http_client.h"
#include "platform/services/local_calendar.h"
#include "runtime/sdl/sdl_offscreen_capture.h"
#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/sdl_text_cache.h"
#include "runtime/sdl/sdl_text_metrics.h"

namespace dl::testing {
namespace {

// Both cases drive the screens through a scripted transport, a fixed clock and real font metrics,
// so the pictures depend on neither a server nor the day they are taken.
class OnlineScreenshotTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // Hands out the address of a fixture member, so TearDown has to clear it before the
        // fixture is destroyed.
        TextMetrics::SetCurrent(&metrics);
        LocalCalendar::SetFixedNow(LocalDateTime{2026, 12, 23, 20, 0, 0});
        // The same body answers every request whatever its URL, so the login, the board and any
        // picked day all get these rows.
        http.answer = [](const SentRequest&) {
            static const char* names[] = {"mira", "teo",   "anouk", "kofi",  "lena",
                                          "ravi", "sofia", "jun",   "marta", "oskar",
                                          "yara", "finn",  "ines",  "pavel"};
            std::string scores;
            // Fourteen rows, one for each name, so the bound has to follow the array. Scores fall
            // by 2950 a row, from 48200 down to 48200 - 13 * 2950 = 9850, and a comma goes before
            // each row but the first to keep the JSON valid.
            for (int i = 0; i < 14; ++i)
                scores += std::string(i ? "," : "") + R"({"score":)" +
                          std::to_string(48200 - i * 2950) + R"(,"user":{"username":")" + names[i] +
                          R"("}})";
            return ScriptedHttpClient::Ok(R"({"data":{"scores":[)" + scores + "]}}");
        };
        Build(http);
        std::filesystem::create_directories(folder);
    }
    // The metrics and the clock are process-wide settings, so they are put back here or the next
    // test would inherit them.
    void TearDown() override {
        TextMetrics::SetCurrent(nullptr);
        LocalCalendar::SetFixedNow(std::nullopt);
        OnlineTest::TearDown();
    }
    void Capture(const std::string& name) {
        SdlOffscreenCapture capture(*scene, GameApp::kScreenWidth, GameApp::kScreenHeight,
                                    DOUBLANE_ASSET_DIR);
        const std::string path = folder + "/" + name;
        // A failed assertion leaves only this helper, not the calling case, which goes on to its
        // next picture.
        ASSERT_TRUE(capture.CaptureToPng(path));
        // The size is a rough floor against an empty or nearly blank picture; what it shows is
        // left to the eye.
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
    }

    // Declared before the metrics, which are built from it: members are initialised in the order
    // of declaration.
    SdlTextCache texts{nullptr, std::string(DOUBLANE_ASSET_DIR) + "/" + SdlRenderer::kFontFile};
    SdlTextMetrics metrics{texts};
    ScriptedHttpClient http;
    std::string folder = std::string(DOUBLANE_BINARY_DIR) + "/screenshots";
};

TEST_F(OnlineScreenshotTest, TheLoginFormTheLeaderboardAndTheCalendar) {
    LoginCotroller::instance->DoShow();
    Settle();
    Type("OnlineCanvas/LoginPanel/Content/NameField", "mira@example.org");
    Tap("OnlineCanvas/LoginPanel/Content/PasswordField");
    // The text goes to the field the tap has just focused, and the picture is taken while that
    // field is still being edited.
    runtime->TypeText("hunter22");
    runtime->Step();
    Capture("online_login.png");
    Find("OnlineCanvas/LoginPanel/Content/PasswordField").Get<InputField>()->Unfocus();
    LoginCotroller::instance->DoHide();
    Settle();

    LeaderboardController::instance->DoShow();
    Settle();
    Capture("online_leaderboard.png");
    Tap("OnlineCanvas/LeaderboardPanel/Content/CalendarButton");
    Settle();
    // Cells count from Sunday, starting at 0. 1 December 2026 is a Tuesday, cell 2, so the 19th is
    // cell 2 + 19 - 1 = 20: week 20 / 7 = 2, day 20 % 7 = 6.
    Tap("OnlineCanvas/CalendarPanel/Content/Weeks/Week2/Day6");  // the 19th
    Settle();
    Capture("online_calendar.png");
}

TEST_F(OnlineScreenshotTest, TheNewPasswordFormARefusalAndAnEmptyDay) {
    LoginCotroller::instance->DoShow();
    Settle();
    Tap("OnlineCanvas/LoginPanel/Content/ForgotButton");
    Settle();
    Type("OnlineCanvas/ForgotPanel/Content/GetCode/EmailField", "mira@example.org");
    Tap("OnlineCanvas/ForgotPanel/Content/GetCode/SendButton");
    Settle();
    Type("OnlineCanvas/ForgotPanel/Content/ResetPass/CodeField", "123456");
    Type("OnlineCanvas/ForgotPanel/Content/ResetPass/NewPasswordField", "newpass1");
    // Differs from the new password in its last digit, so the picture shows the form with a
    // mismatch.
    Type("OnlineCanvas/ForgotPanel/Content/ResetPass/ConfirmField", "newpass2");
    Tap("OnlineCanvas/ForgotPanel/Content/ResetPass/ResetButton");
    Settle();
    Capture("online_new_password.png");
    Tap("OnlineCanvas/ForgotPanel/Content/CloseButton");
    Settle();
    Tap("OnlineCanvas/LoginPanel/Content/RegisterButton");
    Settle();
    Type("OnlineCanvas/RegisterPanel/Content/UserNameField", "Zo\u00eb_\u00f1and");
    Type("OnlineCanvas/RegisterPanel/Content/EmailField", "zoe@example.org");
    Tap("OnlineCanvas/RegisterPanel/Content/RegisterButton");
    Settle();
    Capture("online_name_rule.png");
    Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
    Tap("OnlineCanvas/RegisterPanel/Content/BackButton");
    Settle();
    Tap("OnlineCanvas/LoginPanel/Content/CloseButton");
    Settle();

    // Replaced before the board opens, because the script is consulted when a request is polled.
    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::Ok(R"({"data":{"scores":[]}})");
    };
    LeaderboardController::instance->DoShow();
    Settle();
    Capture("online_leaderboard_empty.png");
    Tap("OnlineCanvas/LeaderboardPanel/Content/CloseButton");
    Settle();

    // A guest's round ends on a day nobody has played yet.
    PastTheLaunch();  // the other-games page comes in behind these screens at its turn
    GameStatistic::CurrScore(40);
    // Raised by hand, so no round has to be played; the score is set first so that listeners find
    // 40.
    GameManager::actionOnGameOver.Invoke();
    runtime->RunFor(1.5f);
    Capture("online_game_over_empty_day.png");
}

}  // namespace
}  // namespace dl::testing
