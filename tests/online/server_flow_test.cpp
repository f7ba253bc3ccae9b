// The online client against the real doublane-server on a loopback port: a player registers,
// finds the code in the mail, logs in, activates, gets the items, plays a seeded bot round
// logged in and finds the score on the leaderboard, today's and an earlier day's. Then the
// faults a real network has: a stopped server, one that never answers, and garbage answers.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "online/active_account.h"
#include "online/calendar.h"
#include "online/leaderboard_content.h"
#include "online/leaderboard_controller.h"
#include "online/log_in.h"
#include "online/login_cotroller.h"
#include "online/online_fixture.h"
#include "online/register.h"
#include "online/service_settings.h"
#include "online/update_data.h"
#include "online/upload_queue.h"
#include "platform/services/curl_http_client.h"
#include "platform/services/local_calendar.h"
#include "server/outbox.h"
#include "server_process.h"

namespace dl::testing {
namespace {

// Both prefixes end in a slash, so a control's name can be appended directly to make its full
// path.
constexpr const char* kLogin = "OnlineCanvas/LoginPanel/Content/";
constexpr const char* kRegister = "OnlineCanvas/RegisterPanel/Content/";
constexpr const char* kClose = "LoadingCanvas/LoadingOverlay/Content/CloseButton";

std::string Base(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/api/v1/";
}

class ServerFlowTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The game's own time limits, as it sets them: a registration or a login hashes a
        // password, which on a loaded machine takes seconds.
        const ServiceSettings settings;
        http.SetTimeouts(std::chrono::seconds(settings.connectTimeoutSeconds),
                         std::chrono::seconds(settings.totalTimeoutSeconds));
        http.SetMaxBodyBytes(settings.maxAnswerBytes);
    }
    // What the server does with a score sent without a round to replay: these cases speak as
    // the older clients did, unless they say otherwise.
    std::string unverifiedScores = "mark";
    void StartServer() {
        server = std::make_unique<ServerProcess>(
            DOUBLANE_SERVER_BINARY,
            std::vector<std::string>{"--database", dir.Path() + "/server.sqlite", "--mail-outbox",
                                     dir.Path() + "/outbox", "--secret-file",
                                     dir.Path() + "/server.key", "--threads", "2",
                                     "--unverified-scores", unverifiedScores,
                                     // The bot plays without waiting for the clock.
                                     "--round-time-factor", "1000"},
            dir.Path() + "/server.log");
    }
    // Steps frames while the transport works, until the condition holds (false after the
    // real-time limit). The limit outlasts the transport's own, so that a request that fails
    // shows as its notice rather than as a wait that gave up.
    static constexpr double kWaitSeconds = 45;
    template <typename Pred>
    bool WaitFor(Pred done, double seconds = kWaitSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            http.Wait(std::chrono::milliseconds(5));
            runtime->Step();
        }
        return true;
    }
    bool WaitForNotice(const std::string& text, double seconds = kWaitSeconds) {
        return WaitFor([&] { return Overlay().closable() && OverlayText() == text; }, seconds);
    }
    void CloseNotice() {
        Tap(kClose);
        EXPECT_FALSE(Overlay().shown());
    }

    CurlHttpClient http;
    std::unique_ptr<ServerProcess> server;
};

// On the first of a month the answer is the last day of the month before. On 1 March 2026, for
// example, the month steps back to 2, which has 28 days, and the result is 2026-02-28. AddMonths
// changes both y and m, so January can step back into the previous year.
std::string Yesterday() {
    LocalDateTime now = LocalCalendar::Now();
    if (now.day > 1) return LocalCalendar::FormatDate(now.year, now.month, now.day - 1);
    int y = now.year, m = now.month;
    LocalCalendar::AddMonths(y, m, -1);
    return LocalCalendar::FormatDate(y, m, LocalCalendar::DaysInMonth(y, m));
}

TEST_F(ServerFlowTest, RegisterActivatePlayLoggedInAndFindTheScoreOnTheLeaderboard) {
    unverifiedScores = "refuse";  // the bot's round must come through as a replayed one
    StartServer();
    Build(http, Base(server->Port()));
    const std::string name = "mira_online", mail = "mira@example.org", password = "secret-123";

    // Register through the forms: the new account is logged in at once and led to the
    // activation.
    LoginCotroller::instance->DoShow();
    Settle();
    auto fillRegistration = [&](const std::string& who, const std::string& address) {
        Type(std::string(kRegister) + "UserNameField", who);
        Type(std::string(kRegister) + "EmailField", address);
        Type(std::string(kRegister) + "PasswordField", password);
        Type(std::string(kRegister) + "ConfirmField", password);
        Tap(std::string(kRegister) + "RegisterButton");
    };
    Tap(std::string(kLogin) + "RegisterButton");
    Settle();
    fillRegistration(name, mail);
    ASSERT_TRUE(WaitForNotice(Register::SuccessText(mail))) << OverlayText();
    EXPECT_TRUE(Manager::isLogedIn);
    EXPECT_EQ(Manager::userName.get(), name);
    CloseNotice();
    Settle();
    EXPECT_TRUE(Shown("OnlineCanvas/NoticeActivePanel"));
    EXPECT_FALSE(Shown("OnlineCanvas/RegisterPanel"));
    Tap("OnlineCanvas/NoticeActivePanel/Content/CloseButton");
    Manager::LogOut();

    // The same name again is refused with the service's phrase.
    LoginCotroller::instance->DoShow();
    Settle();
    Tap(std::string(kLogin) + "RegisterButton");
    Settle();
    fillRegistration(name, mail);
    ASSERT_TRUE(WaitForNotice(Register::kNameTaken)) << OverlayText();
    CloseNotice();
    // A name the form lets through but the service refuses: its own words are shown.
    fillRegistration("my_failure", "other@example.org");
    ASSERT_TRUE(WaitFor([&] { return Overlay().closable(); }));
    EXPECT_NE(OverlayText(), Register::kFailText);
    EXPECT_NE(OverlayText(), Register::SuccessText("other@example.org"));
    EXPECT_FALSE(Manager::isLogedIn);
    CloseNotice();
    Tap(std::string(kRegister) + "BackButton");
    Settle();

    // The mail goes out from the server's queue: wait for it.
    std::string code;
    ASSERT_TRUE(WaitFor([&] {
        code = Outbox(dir.Path() + "/outbox").LatestCode(mail, "activation");
        return !code.empty();
    }));

    // Log in; the account is not active yet, so the notice asks for the code.
    Type(std::string(kLogin) + "NameField", name);
    Type(std::string(kLogin) + "PasswordField", password);
    Tap(std::string(kLogin) + "LoginButton");
    ASSERT_TRUE(WaitFor([] { return static_cast<bool>(Manager::isLogedIn); }));
    ASSERT_TRUE(WaitFor([&] { return Shown("OnlineCanvas/NoticeActivePanel"); }));
    EXPECT_FALSE(Shown("OnlineCanvas/LoginPanel"));
    EXPECT_EQ(Manager::userName.get(), name);
    Tap("OnlineCanvas/NoticeActivePanel/Content/ActiveButton");
    Settle();
    Type("OnlineCanvas/ActivePanel/Content/CodeField", "000000");
    Tap("OnlineCanvas/ActivePanel/Content/ActiveButton");
    ASSERT_TRUE(WaitForNotice(ActiveAccount::kInvalidText)) << OverlayText();
    CloseNotice();
    Type("OnlineCanvas/ActivePanel/Content/CodeField", code);
    Tap("OnlineCanvas/ActivePanel/Content/ActiveButton");
    ASSERT_TRUE(WaitForNotice(ActiveAccount::kSuccessText)) << OverlayText();
    CloseNotice();

    // The items came down after the login; the installation gift reaches them on the next
    // download.
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
    Manager::ActionOnReciverRegisterReward.Invoke();
    ASSERT_TRUE(WaitFor([&] { return http.PendingCount() == 0; }));
    int loaded = 0;
    Subscription counting = Manager::ActionOnAllDataLoaded.Join([&] { ++loaded; });
    UpdateData::instance->GetData();
    ASSERT_TRUE(WaitFor([&] { return loaded == 1; }));
    EXPECT_EQ(GameStatistic::CurrCoins(), 100);

    // A seeded bot round, logged in, in the real game binary.
    const std::string passwordFile = dir.Path() + "/password";
    std::ofstream(passwordFile) << password << "\n";
    const std::string command = "DOUBLANE_CREDENTIALS=file " + std::string(DOUBLANE_GAME_BINARY) +
                                " --headless --bot --seed 7 --rounds 1 --data-dir " + dir.Path() +
                                "/bot --server " + Base(server->Port()) + " --login " + name +
                                " --password-file " + passwordFile + " 2>&1";
    std::string output;
    FILE* game = popen(command.c_str(), "r");
    ASSERT_NE(game, nullptr);
    char buffer[512];
    while (fgets(buffer, sizeof buffer, game)) output += buffer;
    ASSERT_EQ(pclose(game), 0) << output;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(output, match, std::regex(R"(bot round=1 seed=7 score=(\d+))")))
        << output;
    const std::string botScore = match[1];
    EXPECT_EQ(output.find(password), std::string::npos);
    // With a wrong password the bot says so and fails, without playing. This time the game
    // finds the service in its config file, as a packaged game with no --server does.
    std::ofstream(passwordFile) << "not-the-password\n";
    std::filesystem::create_directories(dir.Path() + "/config/doublane");
    std::ofstream(dir.Path() + "/config/doublane/doublane.conf")
        << "server = " << Base(server->Port()) << "\n";
    const std::string fromConfig =
        "DOUBLANE_CREDENTIALS=file DOUBLANE_SERVICE_URL= XDG_CONFIG_HOME=" + dir.Path() +
        "/config " + std::string(DOUBLANE_GAME_BINARY) +
        " --headless --bot --seed 7 --rounds 1 --data-dir " + dir.Path() + "/bot --login " + name +
        " --password-file " + passwordFile + " 2>&1";
    FILE* refused = popen(fromConfig.c_str(), "r");
    ASSERT_NE(refused, nullptr);
    std::string refusal;
    while (fgets(buffer, sizeof buffer, refused)) refusal += buffer;
    EXPECT_NE(pclose(refused), 0);
    EXPECT_NE(refusal.find("login as " + name + " was refused"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("bot round="), std::string::npos) << refusal;

    // Today's leaderboard lists it.
    LeaderboardController& board = *LeaderboardController::instance;
    board.DoShow();
    ASSERT_TRUE(
        WaitFor([&] { return !Overlay().shown() && Shown("OnlineCanvas/LeaderboardPanel"); }));
    EXPECT_EQ(board.allContents.at(0)->usernameTxt->text, name);
    EXPECT_EQ(board.allContents.at(0)->scoreTxt->text, botScore);
    // The server replayed the bot's round from its seed and log: the row wears the seal.
    ASSERT_NE(board.allContents.at(0)->verifiedSeal, nullptr);
    EXPECT_TRUE(board.allContents.at(0)->verifiedSeal->activeInHierarchy());
    EXPECT_FALSE(board.allContents.at(1)->node().activeSelf());

    // Yesterday has no scores.
    Tap("OnlineCanvas/LeaderboardPanel/Content/CalendarButton");
    Settle();
    const std::string yesterday = Yesterday();
    const LocalDateTime now = LocalCalendar::Now();
    if (now.day == 1) Tap("OnlineCanvas/CalendarPanel/Content/PrevMonth");
    Calendar& calendar = *Calendar::instance;
    const int day = std::stoi(yesterday.substr(8));
    const int cell =
        Calendar::GetMonthStartDay(calendar.currentDate.year, calendar.currentDate.month) + day - 1;
    Tap("OnlineCanvas/CalendarPanel/Content/Weeks/Week" + std::to_string(cell / 7) + "/Day" +
        std::to_string(cell % 7));
    EXPECT_EQ(Calendar::selectedDay.get(), yesterday);
    ASSERT_TRUE(WaitFor([&] { return !Overlay().shown(); }));
    EXPECT_FALSE(board.allContents.at(0)->node().activeSelf());
    EXPECT_EQ(Find("OnlineCanvas/LeaderboardPanel/Content/Empty").Get<Text>()->text,
              LeaderboardController::kNoScoresOnDay);

    // No password or token went into the log or the plain store.
    const std::string serverLog = server->Log();
    EXPECT_EQ(serverLog.find(password), std::string::npos);
    EXPECT_EQ(serverLog.find(Manager::userToken.get()), std::string::npos);
}

TEST_F(ServerFlowTest, AStoppedServerLeavesAGuestWhoCanStillPlay) {
    StartServer();
    Build(http, Base(server->Port()));
    server->Terminate();
    LoginCotroller::instance->DoShow();
    Settle();
    Type(std::string(kLogin) + "NameField", "mira");
    Type(std::string(kLogin) + "PasswordField", "secret-123");
    Tap(std::string(kLogin) + "LoginButton");
    // The player hears that the service is out of reach, and reads it before closing it.
    ASSERT_TRUE(WaitForNotice(LogIn::kUnreachableText));
    runtime->RunFor(3);
    EXPECT_TRUE(Overlay().shown());
    CloseNotice();
    EXPECT_FALSE(Manager::isLogedIn);
    Tap(std::string(kLogin) + "CloseButton");
    Settle();
    LeaderboardController::instance->DoShow();
    ASSERT_TRUE(WaitForNotice(LeaderboardController::kFailText));
    CloseNotice();
    // A round's end sends its query and nothing breaks.
    GameStatistic::CurrScore(40);
    GameManager::actionOnGameOver.Invoke();
    ASSERT_TRUE(WaitFor([&] { return http.PendingCount() == 0; }));
    runtime->RunFor(1);
    EXPECT_FALSE(Overlay().shown());
}

TEST_F(ServerFlowTest, ARoundFinishedWhileTheServiceIsDownReachesTheBoardOnceRelaunched) {
    StartServer();
    Build(http, Base(server->Port()));
    const std::string name = "offline_rounds", mail = "offline@example.org";
    LoginCotroller::instance->DoShow();
    Settle();
    Tap(std::string(kLogin) + "RegisterButton");
    Settle();
    Type(std::string(kRegister) + "UserNameField", name);
    Type(std::string(kRegister) + "EmailField", mail);
    Type(std::string(kRegister) + "PasswordField", "secret-123");
    Type(std::string(kRegister) + "ConfirmField", "secret-123");
    Tap(std::string(kRegister) + "RegisterButton");
    ASSERT_TRUE(WaitForNotice(Register::SuccessText(mail))) << OverlayText();
    CloseNotice();
    // Activated (the board lists only activated accounts).
    std::string code;
    ASSERT_TRUE(WaitFor([&] {
        code = Outbox(dir.Path() + "/outbox").LatestCode(mail, "activation");
        return !code.empty();
    }));
    Tap("OnlineCanvas/NoticeActivePanel/Content/ActiveButton");
    Settle();
    Type("OnlineCanvas/ActivePanel/Content/CodeField", code);
    Tap("OnlineCanvas/ActivePanel/Content/ActiveButton");
    ASSERT_TRUE(WaitForNotice(ActiveAccount::kSuccessText)) << OverlayText();
    CloseNotice();
    ASSERT_TRUE(WaitFor([&] { return http.PendingCount() == 0; }));

    // The service goes away; the round that ends now cannot be sent, and is kept.
    server->Terminate();
    GameStatistic::CurrScore(77);
    GameManager::actionOnGameOver.Invoke();
    ASSERT_TRUE(WaitFor([&] { return http.PendingCount() == 0; }));
    runtime->Step(3);
    ASSERT_EQ(UploadQueue::instance->Pending(), 1u);

    // The game is closed; later the service is back (on another port) and the game starts
    // again: the remembered player is logged in and the kept round goes up, once.
    StartServer();
    Relaunch(http, Base(server->Port()));
    ASSERT_TRUE(WaitFor([] { return static_cast<bool>(Manager::isLogedIn); }));
    ASSERT_TRUE(WaitFor([] { return UploadQueue::instance->Pending() == 0; }));
    runtime->RunFor(UploadQueue::kRetrySeconds + 1);
    ASSERT_TRUE(WaitFor([&] { return http.PendingCount() == 0; }));
    if (Overlay().closable()) CloseNotice();
    LeaderboardController& board = *LeaderboardController::instance;
    board.DoShow();
    ASSERT_TRUE(
        WaitFor([&] { return !Overlay().shown() && Shown("OnlineCanvas/LeaderboardPanel"); }));
    EXPECT_EQ(board.allContents.at(0)->usernameTxt->text, name);
    EXPECT_EQ(board.allContents.at(0)->scoreTxt->text, "77") << server->Log();
    EXPECT_FALSE(board.allContents.at(1)->node().activeSelf()) << "sent once";
}

// Accepts connections and never says a word.
class SilentServer {
public:
    // The zeroed address leaves the port at 0, which makes the system pick a free one, and
    // getsockname then reads back which it was. Nothing calls accept: the kernel completes
    // connections for a listening socket, so a client gets connected and then waits for an answer
    // that does not come.
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 16);
    }
    ~SilentServer() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(ServerFlowTest, AServerThatNeverAnswersTimesOutIntoTheFailureText) {
    SilentServer silent;
    http.SetTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(1000));
    Build(http, Base(silent.Port()));
    LoginCotroller::instance->DoShow();
    Settle();
    Type(std::string(kLogin) + "NameField", "mira");
    Tap(std::string(kLogin) + "LoginButton");
    EXPECT_EQ(OverlayText(), LogIn::kWaitText);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForNotice(LogIn::kUnreachableText, 5));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    CloseNotice();
    Tap(std::string(kLogin) + "CloseButton");
    LeaderboardController::instance->DoShow();
    ASSERT_TRUE(WaitForNotice(LeaderboardController::kFailText, 5));
    CloseNotice();
}

TEST_F(ServerFlowTest, GarbageAnswersAreRefusedAndLeaveTheSessionAsItWas) {
    httplib::Server garbage;
    std::atomic<int> mode{0};
    garbage.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(mode == 0 ? "\x01\x02 not json {{{" : R"({"data":{"user":[]}})",
                        "application/json");
    });
    garbage.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        if (mode == 2) {
            // A well-formed list, but longer than the game reads.
            std::string scores;
            while (scores.size() < ServiceSettings{}.maxAnswerBytes)
                scores += std::string(scores.empty() ? "" : ",") +
                          R"({"score":1,"user":{"username":"someone"}})";
            res.set_content(R"({"data":{"scores":[)" + scores + "]}}", "application/json");
        } else
            res.set_content(R"({"data":{"scores":{"not":"a list"}}})", "application/json");
    });
    const int port = garbage.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { garbage.listen_after_bind(); });
    Build(http, Base(port));

    for (int m : {0, 1}) {
        SCOPED_TRACE(m);
        mode = m;
        LoginCotroller::instance->DoShow();
        Settle();
        Type(std::string(kLogin) + "NameField", "mira");
        Tap(std::string(kLogin) + "LoginButton");
        ASSERT_TRUE(WaitForNotice(LogIn::kFailText));
        CloseNotice();
        EXPECT_FALSE(Manager::isLogedIn);
        EXPECT_EQ(Manager::userToken.get(), "");
    }
    for (int m : {1, 2}) {
        SCOPED_TRACE(m);
        mode = m;
        LeaderboardController::instance->DoShow();
        ASSERT_TRUE(WaitForNotice(LeaderboardController::kFailText));
        CloseNotice();
    }
    // An item download that cannot be read keeps the coins.
    Manager::isLogedIn = true;
    GameStatistic::CurrCoins(55);
    UpdateData::instance->GetData();
    ASSERT_TRUE(WaitFor([&] { return http.PendingCount() == 0; }));
    runtime->Step(2);
    EXPECT_EQ(GameStatistic::CurrCoins(), 55);
    garbage.stop();
    serving.join();
}

}  // namespace
}  // namespace dl::testing
