// Login, registration, the forgotten password and activation, through the real screens, with
// the answers a scripted transport gives (some of which the real service never sends).
#include <fstream>
#include <sstream>

#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "menus/main_menu_controller.h"
#include "online/active_account.h"
#include "online/active_controller.h"
#include "online/forgot.h"
#include "online/log_in.h"
#include "online/login_cotroller.h"
#include "online/online_fixture.h"
#include "online/register.h"
#include "online/scripted_http_client.h"
#include "online/session_keys.h"
#include "platform/ui/animator.h"
#include "platform/ui/toggle.h"

namespace dl::testing {
namespace {

constexpr const char* kLogin = "OnlineCanvas/LoginPanel/Content/";
constexpr const char* kRegister = "OnlineCanvas/RegisterPanel/Content/";

// Builds the JSON of a login answer. The name goes in twice, as username and as the local part of
// the email, and nothing is escaped, so arguments must hold no quotes or backslashes. A status of
// 1 is an activated account, 0 one that still needs its code. The score is a string on purpose:
// the game has to turn "420" into a number.
std::string LoginRecord(const std::string& name, const std::string& token, int status = 1) {
    return R"({"data":{"user":{"id":7,"username":")" + name + R"(","email":")" + name +
           R"(@example.org","status":)" + std::to_string(status) + R"(,"token":")" + token +
           R"(","today_highest_score":{"score":"420"},"installation_gift":1,"daily_gift":0}}})";
}

class AccountScreensTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Build(http);
    }
    // The assertion ends only this helper, not the test that called it; a login that fails to open
    // is reported here and the test runs on.
    void OpenLogin() {
        LoginCotroller::instance->DoShow();
        Settle();
        ASSERT_TRUE(Shown("OnlineCanvas/LoginPanel"));
    }
    // Stops right after the tap. The caller steps or settles to let the answer in, which lets a
    // test look at the waiting state first.
    void LogInWith(const std::string& name, const std::string& password) {
        OpenLogin();
        Type(std::string(kLogin) + "NameField", name);
        Type(std::string(kLogin) + "PasswordField", password);
        Tap(std::string(kLogin) + "LoginButton");
    }
    // Tests swap its answer as they go. Its list of sent requests grows in order until a test
    // clears it, so indexes into it count from the last clear.
    ScriptedHttpClient http;
};

TEST_F(AccountScreensTest, TheLoginAnswerIsJudgedAsARecordFirstThenByItsPhrases) {
    struct Case {
        const char* what;
        HttpResponse answer;
        bool loggedIn;
        std::string shown;  // the overlay's text right after the answer; "" for hidden
        bool closable;
    };
    // The rows pin the order of judgement. A valid record wins although its username holds
    // "Invalid", "failure" and "blank"; without a record, "Invalid input: failure" matches two
    // phrases and the failure wins; a 500 is a failure even when its body says "Invalid".
    const Case cases[] = {
        {"a login record, whatever the name holds",
         ScriptedHttpClient::Ok(LoginRecord("Invalid_failure-blank", "tok")), true, "", false},
        {"wrong credentials", ScriptedHttpClient::Ok(R"({"message":"Invalid login or password"})"),
         false, LogIn::kRejectedText, true},
        {"blank credentials",
         ScriptedHttpClient::Ok(R"({"message":"The login or the password is blank"})"), false,
         LogIn::kRejectedText, true},
        {"a failure beats Invalid", ScriptedHttpClient::Ok("Invalid input: failure"), false,
         LogIn::kFailText, true},
        {"a server error", ScriptedHttpClient::Status(500, "Invalid"), false, LogIn::kFailText,
         true},
        {"no connection", ScriptedHttpClient::TransportFailure("Couldn't connect to server"), false,
         LogIn::kUnreachableText, true},
        {"not JSON", ScriptedHttpClient::Ok("<html>hello</html>"), false, LogIn::kFailText, true},
        {"a token of the wrong type",
         ScriptedHttpClient::Ok(R"({"data":{"user":{"username":"a","token":5}}})"), false,
         LogIn::kFailText, true},
        {"a record without a token", ScriptedHttpClient::Ok(LoginRecord("mira", "")), false,
         LogIn::kFailText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Logging out and hiding the overlay give each row the same start, whatever the row before
        // left behind.
        Manager::LogOut();
        Overlay().DoHide();
        // The lambda refers to the row instead of copying it, so the table has to outlive every
        // request sent with it.
        http.answer = [&c](const SentRequest&) { return c.answer; };
        // Holding the answer back keeps the waiting text on screen long enough to be checked.
        http.hold = true;
        LogInWith("mira", "secret1");
        EXPECT_EQ(OverlayText(), LogIn::kWaitText);
        EXPECT_FALSE(Overlay().closable());
        http.hold = false;
        // Lets the released answer be delivered and acted on before the outcome is read.
        runtime->Step(2);
        EXPECT_EQ(static_cast<bool>(Manager::isLogedIn), c.loggedIn);
        EXPECT_EQ(Overlay().shown(), !c.shown.empty());
        if (!c.shown.empty()) {
            EXPECT_EQ(OverlayText(), c.shown);
        }
        EXPECT_EQ(Overlay().closable(), c.closable);
        // Every outcome that needs a word waits for its button: nothing vanishes unread.
        runtime->RunFor(3);
        // After a success the overlay is already gone and there is no button to tap; after a
        // refusal it must still stand three seconds later.
        EXPECT_EQ(Overlay().shown(), c.closable);
        if (c.closable) Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
        EXPECT_FALSE(Overlay().shown());
        Settle();
        // A refused login leaves the form open for another try; only a success closes it.
        EXPECT_EQ(Shown("OnlineCanvas/LoginPanel"), !c.loggedIn);
    }
    // The request: the typed name and password and the game, without a token.
    const SentRequest& login = http.sent.front();
    EXPECT_EQ(login.Path(kBase), "user/login");
    EXPECT_EQ(login.fields,
              (HttpFormFields{{"login", "mira"}, {"password", "secret1"}, {"game_id", "3"}}));
    EXPECT_EQ(login.headerName, "");
}

TEST_F(AccountScreensTest, ALoginStoresTheSessionAndTheBestScoreAndNeverLogsTheToken) {
    // Capture starts before the login, so the lines logged while the password is sent and the
    // token arrives are among those searched below.
    Log::StartCapture();
    http.answer = [](const SentRequest& r) {
        if (r.Path(kBase) == "user/login")
            return ScriptedHttpClient::Ok(LoginRecord("mira", "s3cr3t-token"));
        return ScriptedHttpClient::Ok(R"({"data":{"coin":250,"remove3Line":2}})");
    };
    // A balance of 30 makes the check below telling: if the guest's coins were still shown after
    // the login, the label would read 30 and not the loading text.
    GameStatistic::CurrCoins(30);  // the guest's
    // Only the item request is held; the login is answered. That opens the gap in which the player
    // is logged in but the balance is not known yet.
    http.holdPaths = {"user/get-score"};
    LogInWith("mira", "hunter22");
    Settle();
    // Until the items come, home shows no balance that is not the player's.
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/Coins/Amount").Get<Text>()->text,
              GameStatistic::kCoinsLoading);
    EXPECT_EQ(GameController::instance->hud().labels.coins->text, GameStatistic::kCoinsLoading);
    http.holdPaths.clear();
    Settle();
    EXPECT_TRUE(Manager::isLogedIn);
    EXPECT_EQ(Manager::userName.get(), "mira");
    EXPECT_EQ(Manager::userToken.get(), "s3cr3t-token");
    EXPECT_EQ(Manager::installReward.get(), 1);
    // The record carried the score as the string "420".
    EXPECT_EQ(GameStatistic::BestScore(), 420);
    // The item download follows the login and bears the token.
    ASSERT_GE(http.sent.size(), 2u);
    // The login is request 0 and the item download request 1; the game id travels in the query
    // here, while the login sends it as a form field.
    EXPECT_EQ(http.sent[1].url, std::string(kBase) + "user/get-score?game_id=3");
    EXPECT_EQ(http.sent[1].headerValue, "Bearer s3cr3t-token");
    EXPECT_EQ(GameStatistic::CurrCoins(), 250);
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/Coins/Amount").Get<Text>()->text, "250");
    // Both secrets are looked for in every captured line: the token that came back and the
    // password that was typed.
    for (const LogLine& line : Log::Captured()) {
        EXPECT_EQ(line.text.find("s3cr3t-token"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("hunter22"), std::string::npos) << line.text;
    }
    Log::StopCapture();

    // Logging out forgets the name and the token; later requests carry an empty bearer.
    Manager::LogOut();
    EXPECT_FALSE(Manager::isLogedIn);
    EXPECT_EQ(Manager::userToken.get(), "");
    EXPECT_EQ(Manager::userName.get(), "");
}

TEST_F(AccountScreensTest, TheRememberedPasswordLivesOnlyInTheCredentialStore) {
    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::Ok(LoginRecord("mira", "tok"));
    };
    // The toggle is on by default.
    LogInWith("mira@example.org", "hunter22");
    Settle();
    ASSERT_TRUE(Manager::isLogedIn);
    EXPECT_EQ(store.GetInt(SessionKeys::Remember), 1);
    EXPECT_EQ(store.GetString(SessionKeys::User), "mira@example.org");
    // The password must be missing from the plain store, not merely empty, and be found under the
    // same key in the credential store.
    EXPECT_FALSE(store.HasKey(SessionKeys::Pass));
    EXPECT_EQ(credentials->Load(SessionKeys::Pass).value_or(""), "hunter22");

    // The next opening fills both fields.
    Manager::LogOut();
    OpenLogin();
    EXPECT_EQ(Find(std::string(kLogin) + "NameField").Get<InputField>()->text(),
              "mira@example.org");
    EXPECT_EQ(Find(std::string(kLogin) + "PasswordField").Get<InputField>()->text(), "hunter22");
    // The label shows one bullet for each character, eight for "hunter22", while text() still
    // returns the real password.
    EXPECT_EQ(Find(std::string(kLogin) + "PasswordField/Text").Get<Text>()->text,
              "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

    // Off: the stored name and password are emptied, and the form opens empty.
    Tap(std::string(kLogin) + "Remember");
    // This key reads 1 once the toggle is off, the reverse of Remember, which is 1 for on and 0
    // for off.
    EXPECT_EQ(store.GetInt(SessionKeys::rememberStage), 1);
    Tap(std::string(kLogin) + "LoginButton");
    Settle();
    ASSERT_TRUE(Manager::isLogedIn);
    EXPECT_EQ(store.GetInt(SessionKeys::Remember), 0);
    EXPECT_EQ(store.GetString(SessionKeys::User), "");
    // The credential has to be gone altogether; an empty string left in its place would fail here.
    EXPECT_FALSE(credentials->Load(SessionKeys::Pass).has_value());
    Manager::LogOut();
    OpenLogin();
    EXPECT_EQ(Find(std::string(kLogin) + "NameField").Get<InputField>()->text(), "");
    EXPECT_EQ(Find(std::string(kLogin) + "PasswordField").Get<InputField>()->text(), "");
    EXPECT_FALSE(Find(std::string(kLogin) + "Remember").Get<Toggle>()->isOn());
}

TEST_F(AccountScreensTest, ARememberedPlayerIsLoggedInAtLaunchAndAGuestIfThatFails) {
    http.answer = [](const SentRequest& r) {
        if (r.Path(kBase) == "user/login") return ScriptedHttpClient::Ok(LoginRecord("mira", "t"));
        return ScriptedHttpClient::Ok(R"({"data":{"coin":80}})");
    };
    LogInWith("mira", "hunter22");  // remember me is on
    Settle();
    ASSERT_TRUE(Manager::isLogedIn);

    // Launched again: logged in as the splash goes, without a tap.
    http.sent.clear();
    // The stored name, flag and credential outlive the relaunch, which is what the automatic login
    // draws on.
    Relaunch(http);
    Settle();
    EXPECT_TRUE(Manager::isLogedIn);
    ASSERT_FALSE(http.sent.empty());
    EXPECT_EQ(http.sent[0].Path(kBase), "user/login");
    EXPECT_EQ(http.sent[0].Field("login"), "mira");
    EXPECT_EQ(http.sent[0].Field("password"), "hunter22");
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/UserBadge/UserName").Get<Text>()->text, "mira");
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/Coins/Amount").Get<Text>()->text, "80");

    // One who logs out stays a guest at the next launch, the form still knowing the name; a
    // login again makes the launches after it log in by themselves again.
    PastTheLaunch();
    // The launch pages have to be out of the way before this button can be tapped.
    Tap("MenuCanvas/MainMenu/Content/LogOutButton");
    ASSERT_FALSE(Manager::isLogedIn);
    http.sent.clear();
    Relaunch(http);
    Settle();
    EXPECT_FALSE(Manager::isLogedIn);
    // A guest's launch may send other requests, so the paths are checked instead of expecting an
    // empty list.
    for (const SentRequest& r : http.sent) EXPECT_NE(r.Path(kBase), "user/login");
    OpenLogin();
    EXPECT_EQ(Find(std::string(kLogin) + "NameField").Get<InputField>()->text(), "mira");
    // Nothing is typed: the name and password the form was opened with are enough to log in again.
    Tap(std::string(kLogin) + "LoginButton");
    Settle();
    ASSERT_TRUE(Manager::isLogedIn);
    Relaunch(http);
    Settle();
    EXPECT_TRUE(Manager::isLogedIn);

    // With the service out of reach the launch says so and the player goes on as a guest.
    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::TransportFailure("Couldn't connect to server");
    };
    Relaunch(http);
    Settle();
    EXPECT_FALSE(Manager::isLogedIn);
    EXPECT_EQ(OverlayText(), LogIn::kUnreachableText);
    Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/UserBadge/UserName").Get<Text>()->text,
              MainMenuController::kGuestName);

    // Not remembered: nothing is sent at launch.
    store.SetInt(SessionKeys::Remember, 0);
    http.sent.clear();
    Relaunch(http);
    Settle();
    // The service is still unreachable here, so being a guest would prove nothing; only the
    // absence of a login request does.
    for (const SentRequest& r : http.sent) EXPECT_NE(r.Path(kBase), "user/login");
}

// A remembered player whose account is not activated is logged in at launch while the
// other-games page greets them: the activation notice waits for it instead of covering it.
TEST_F(AccountScreensTest, TheActivationNoticeAtLaunchWaitsForTheGreetingPage) {
    http.answer = [](const SentRequest& r) {
        if (r.Path(kBase) == "user/login")
            return ScriptedHttpClient::Ok(LoginRecord("mira", "t", 0));
        return ScriptedHttpClient::Ok(R"({"data":{"coin":80}})");
    };
    const std::string notice = "OnlineCanvas/NoticeActivePanel";
    LogInWith("mira", "hunter22");
    Settle();
    ASSERT_TRUE(Shown(notice));
    Tap(notice + "/Content/CloseButton");

    Relaunch(http, kBase, false);
    bool overPage = false;
    // Stops after 480 steps at the latest, so a page that never comes fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 8 * 60 && !Shown("PanelCanvas/OtherGamesPage"); ++i) {
        runtime->Step();
        // The loop ends on the step in which the page first shows, so overPage speaks for that
        // step; the check after Settle() covers the page once at rest.
        overPage = overPage || (Shown("PanelCanvas/OtherGamesPage") && Shown(notice));
    }
    ASSERT_TRUE(Shown("PanelCanvas/OtherGamesPage"));
    // Without a login no notice would be due, and its absence over the page would mean nothing.
    ASSERT_TRUE(Manager::isLogedIn);
    Settle();
    EXPECT_FALSE(overPage);
    EXPECT_FALSE(Shown(notice)) << "the notice covers the other-games page";
    PastTheLaunch();
    Settle();
    EXPECT_TRUE(Shown(notice));
}

TEST_F(AccountScreensTest, RegistrationChecksTheFormInOrderBeforeItAsks) {
    struct Case {
        const char *name, *mail, *password, *confirmation, *notice;
    };
    // Each row breaks one rule, apart from the first, whose empty name is reported ahead of its
    // bad address. The name is judged before the address, the address before the password. Five
    // characters are too short and six are enough, so "123456" against "123457" gets as far as the
    // mismatch.
    const Case cases[] = {
        {"", "no-at-sign", "secret1", "secret1", Register::kNameEmpty},
        {"mira", "", "secret1", "secret1", Register::kNameEmpty},
        {" ", "mira@example.org", "secret1", "secret1", Register::kNameRule},
        {"Zo\u00eb_\u00f1and", "zoe@example.org", "secret1", "secret1", Register::kNameRule},
        {"ab", "mira@example.org", "secret1", "secret1", Register::kNameRule},
        {"a23456789_123456789_123456789_123", "mira@example.org", "secret1", "secret1",
         Register::kNameRule},  // 33 characters
        {"mira", "mira.example.org", "secret1", "secret1", Register::kEmailInvalid},
        {"mira", "mira@example.org", "12345", "12345", Register::kPasswordShort},
        {"mira", "mira@example.org", "123456", "123457", Register::kPasswordMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        EXPECT_EQ(Register::Check(c.name, c.mail, c.password, c.confirmation), c.notice);
    }
    EXPECT_EQ(Register::Check("mira", "mira@example.org", "123456", "123456"), "");
    // Capitals, digits, dot, hyphen and underscore are allowed in a name, unlike the space and the
    // accented letters refused above.
    EXPECT_EQ(Register::Check("M.ira-2_x", "mira@example.org", "123456", "123456"), "");

    // Through the screen: a refused form sends nothing, a good one is sent without the
    // confirmation.
    LoginCotroller::instance->DoShow();
    Settle();
    Tap(std::string(kLogin) + "RegisterButton");
    Settle();
    ASSERT_TRUE(Shown("OnlineCanvas/RegisterPanel"));
    // The other three fields are valid, so the notice can only come from the name.
    Type(std::string(kRegister) + "UserNameField", "Zo\u00eb_\u00f1and");
    Type(std::string(kRegister) + "EmailField", "mira@example.org");
    Type(std::string(kRegister) + "PasswordField", "123456");
    Type(std::string(kRegister) + "ConfirmField", "123456");
    Tap(std::string(kRegister) + "RegisterButton");
    EXPECT_EQ(OverlayText(), Register::kNameRule);
    Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
    Type(std::string(kRegister) + "UserNameField", "mira");
    // With the name put right, the check moves on to the password: five characters, typed alike in
    // both fields so that the length is what fails.
    Type(std::string(kRegister) + "PasswordField", "12345");
    Type(std::string(kRegister) + "ConfirmField", "12345");
    Tap(std::string(kRegister) + "RegisterButton");
    EXPECT_EQ(OverlayText(), Register::kPasswordShort);
    // Covers both refused attempts; the request found below as number 0 is therefore the first one
    // sent.
    EXPECT_TRUE(http.sent.empty());
    Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
    Type(std::string(kRegister) + "PasswordField", "123456");
    Type(std::string(kRegister) + "ConfirmField", "123456");
    Tap(std::string(kRegister) + "RegisterButton");
    ASSERT_GE(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].Path(kBase), "user/register");
    EXPECT_EQ(http.sent[0].fields,
              (HttpFormFields{
                  {"username", "mira"}, {"email", "mira@example.org"}, {"password", "123456"}}));
}

TEST_F(AccountScreensTest, RegistrationAnswersBecomeNoticesAndTheServicesRefusalIsShown) {
    struct Case {
        HttpResponse answer;
        std::string notice;
        int registered;
    };
    // The two "already been taken" messages turn into the game's own notices. A 422 with a message
    // is shown word for word, while a 500 whose body is no JSON gets the general failure text.
    const Case cases[] = {
        {ScriptedHttpClient::Ok(R"({"message":"This username has already been taken"})"),
         Register::kNameTaken, 0},
        {ScriptedHttpClient::Ok(R"({"message":"This email address has already been taken"})"),
         Register::kEmailTaken, 0},
        {ScriptedHttpClient::Status(422, R"({"message":"A user name may hold only letters"})"),
         "A user name may hold only letters", 0},
        {ScriptedHttpClient::Status(500, "oops"), Register::kFailText, 0},
        {ScriptedHttpClient::TransportFailure("Timeout was reached"), Manager::kUnreachableText, 0},
    };
    // The form is filled and sent by direct calls, without opening the screen, so each row tests
    // only how the answer is handled.
    Register& form = *runtime->FindNode("OnlineCanvas/RegisterPanel")->Get<Register>();
    int registered = 0;
    Subscription counting = Manager::ActionOnRegisterSuccesd.Join([&] { ++registered; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        // Set back for each row, so a success signalled by mistake is pinned to the answer that
        // caused it; every row here expects none.
        registered = 0;
        http.answer = [&c](const SentRequest&) { return c.answer; };
        form.userName->SetText("mira");
        form.email->SetText("mira@example.org");
        form.passWord->SetText("secret1");
        form.comfirmPassword->SetText("secret1");
        http.hold = true;
        form.RegAcc();
        runtime->Step();
        // Read while the answer is held, or the notice would already have replaced it.
        EXPECT_EQ(OverlayText(), Register::kWaitText);
        http.hold = false;
        runtime->Step(2);
        EXPECT_TRUE(Overlay().closable());
        EXPECT_EQ(OverlayText(), c.notice);
        EXPECT_EQ(registered, c.registered);
        Overlay().DoHide();
    }
}

TEST_F(AccountScreensTest, ANewAccountIsLoggedInWithAnEmptyFormAndLedToTheActivation) {
    http.answer = [](const SentRequest& r) {
        if (r.Path(kBase) == "user/register")
            return ScriptedHttpClient::Ok(R"({"message":"Registered"})");
        // The login that follows the registration reports status 0, as for an account whose code
        // has not been entered.
        if (r.Path(kBase) == "user/login")
            return ScriptedHttpClient::Ok(LoginRecord("mira", "tok", 0));
        return ScriptedHttpClient::Ok(R"({"data":{"coin":0}})");
    };
    int registered = 0;
    Subscription counting = Manager::ActionOnRegisterSuccesd.Join([&] { ++registered; });
    OpenLogin();
    Tap(std::string(kLogin) + "RegisterButton");
    Settle();
    Type(std::string(kRegister) + "UserNameField", "mira");
    Type(std::string(kRegister) + "EmailField", "mira@example.org");
    Type(std::string(kRegister) + "PasswordField", "secret1");
    Type(std::string(kRegister) + "ConfirmField", "secret1");
    Tap(std::string(kRegister) + "RegisterButton");
    Settle();
    EXPECT_EQ(registered, 1);
    // Logged in with what was typed, and told where the code went.
    ASSERT_GE(http.sent.size(), 2u);
    // Request 0 was the registration. The login uses the name and password from the form, so they
    // must be taken before its fields are emptied.
    EXPECT_EQ(http.sent[1].Path(kBase), "user/login");
    EXPECT_EQ(http.sent[1].Field("login"), "mira");
    EXPECT_EQ(http.sent[1].Field("password"), "secret1");
    EXPECT_TRUE(Manager::isLogedIn);
    EXPECT_EQ(OverlayText(), Register::SuccessText("mira@example.org"));
    EXPECT_TRUE(Overlay().closable());
    // The form holds nothing any more, and the screens left lead to the activation.
    for (const char* field : {"UserNameField", "EmailField", "PasswordField", "ConfirmField"})
        EXPECT_EQ(Find(std::string(kRegister) + field).Get<InputField>()->text(), "") << field;
    EXPECT_FALSE(Shown("OnlineCanvas/RegisterPanel"));
    EXPECT_FALSE(Shown("OnlineCanvas/LoginPanel"));
    Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
    // The notice is already there as the overlay closes, without settling first.
    EXPECT_TRUE(Shown("OnlineCanvas/NoticeActivePanel"));
    Tap("OnlineCanvas/NoticeActivePanel/Content/ActiveButton");
    Settle();
    EXPECT_TRUE(Shown("OnlineCanvas/ActivePanel"));
}

TEST_F(AccountScreensTest, AForgottenPasswordGoesFromTheMailToTheCodeAndBackOnReopening) {
    // Fetched once and kept for the whole test, which holds because the game is not relaunched
    // here.
    Forgot& forgot = *runtime->FindNode("OnlineCanvas/ForgotPanel")->Get<Forgot>();
    LoginCotroller::instance->DoShow();
    Settle();
    Tap(std::string(kLogin) + "ForgotButton");
    Settle();
    // The two steps are nodes of one panel and exactly one is active: getCode first, resetPass
    // once a code has been sent.
    EXPECT_TRUE(forgot.getCode->activeSelf());
    EXPECT_FALSE(forgot.resetPass->activeSelf());
    EXPECT_EQ(forgot.noticeTxt->text, LoginCotroller::kForgotNotice);

    const std::string step = "OnlineCanvas/ForgotPanel/Content/";
    http.answer = [](const SentRequest&) {
        // The refusal comes in an answer that is a success at the HTTP level, so only the phrase
        // in the message tells that no code was sent.
        return ScriptedHttpClient::Ok(R"({"message":"Failure: the email address is not valid"})");
    };
    Type(step + "GetCode/EmailField", "mira");
    Tap(step + "GetCode/SendButton");
    runtime->Step(2);
    // This screen reports in its own notice line, not in the overlay.
    EXPECT_FALSE(Overlay().shown());
    EXPECT_EQ(forgot.noticeTxt->text, Forgot::kCodeFailText);
    EXPECT_EQ(forgot.noticeAnim->currentState(), Forgot::kNoticeAnimation);
    EXPECT_TRUE(forgot.getCode->activeSelf());

    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::Ok(R"({"message":"a reset code is on its way"})");
    };
    Type(step + "GetCode/EmailField", "mira@example.org");
    Tap(step + "GetCode/SendButton");
    runtime->Step(2);
    EXPECT_FALSE(forgot.getCode->activeSelf());
    EXPECT_TRUE(forgot.resetPass->activeSelf());
    EXPECT_EQ(forgot.noticeTxt->text, Forgot::kCodeSentText);

    // Step two: what the form can see is said before anything is sent.
    struct Typed {
        const char *code, *password, *again, *notice;
    };
    // Step one has already sent requests, so the count is compared with this value and not with
    // zero.
    const size_t sentBefore = http.sent.size();
    // The code is judged first, then the length, then the match: "short" has five characters and
    // is the same in both fields, so only its length can be at fault.
    for (const Typed& t : {Typed{"", "newpass1", "newpass1", Forgot::kCodeBlank},
                           Typed{"123456", "short", "short", Forgot::kPasswordShort},
                           Typed{"123456", "newpass1", "newpass2", Forgot::kPasswordMismatch}}) {
        SCOPED_TRACE(t.notice);
        Type(step + "ResetPass/CodeField", t.code);
        Type(step + "ResetPass/NewPasswordField", t.password);
        Type(step + "ResetPass/ConfirmField", t.again);
        Tap(step + "ResetPass/ResetButton");
        EXPECT_EQ(forgot.noticeTxt->text, t.notice);
    }
    EXPECT_EQ(http.sent.size(), sentBefore);
    // Each refusal phrase of the service says what went wrong and keeps the screen.
    Type(step + "ResetPass/ConfirmField", "newpass1");
    struct Refusal {
        const char *phrase, *notice;
    };
    // The code "123456" and the password "newpass1" are still in the form from the last row above,
    // and the confirmation now matches, so every tap passes the form's own checks and reaches the
    // service.
    for (const Refusal& r :
         {Refusal{"The passwords don't match", Forgot::kPasswordMismatch},
          Refusal{"Invalid password: it needs at least 6 characters", Forgot::kPasswordShort},
          Refusal{"Invalid or expired code", Forgot::kResetFailText},
          Refusal{"A field is blank", Forgot::kCodeBlank}}) {
        SCOPED_TRACE(r.phrase);
        http.answer = [&r](const SentRequest&) {
            return ScriptedHttpClient::Ok(std::string(R"({"message":")") + r.phrase + "\"}");
        };
        // Emptied because the line already reads as the first refusal expects, left there by the
        // mismatch above; a notice that was never set would otherwise pass.
        forgot.noticeTxt->text = "";
        Tap(step + "ResetPass/ResetButton");
        runtime->Step(2);
        EXPECT_EQ(forgot.noticeTxt->text, r.notice);
        EXPECT_TRUE(Shown("OnlineCanvas/ForgotPanel"));
    }
    http.answer = [](const SentRequest&) {
        // A message matching none of the known phrases is shown as the service wrote it.
        return ScriptedHttpClient::Status(429, R"({"message":"Too many attempts"})");
    };
    Tap(step + "ResetPass/ResetButton");
    runtime->Step(2);
    EXPECT_EQ(forgot.noticeTxt->text, "Too many attempts");
    // A bare status is not shown as such; no answer at all is said plainly.
    http.answer = [](const SentRequest&) { return ScriptedHttpClient::Status(500, ""); };
    Tap(step + "ResetPass/ResetButton");
    runtime->Step(2);
    EXPECT_EQ(forgot.noticeTxt->text, Forgot::kResetFailText);
    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::TransportFailure("Couldn't connect to server");
    };
    Tap(step + "ResetPass/ResetButton");
    runtime->Step(2);
    EXPECT_EQ(forgot.noticeTxt->text, Manager::kUnreachableText);
    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::Ok(R"({"message":"Your password has been changed"})");
    };
    Type(step + "ResetPass/CodeField", "123456");
    Type(step + "ResetPass/NewPasswordField", "newpass1");
    Type(step + "ResetPass/ConfirmField", "newpass1");
    Tap(step + "ResetPass/ResetButton");
    // Read straight after the tap, before settling gives the game a chance to send anything else.
    const SentRequest& reset = http.sent.back();
    // The address was typed in step one and has to be carried over to this request. Unlike
    // registration, the reset sends the confirmation too.
    EXPECT_EQ(reset.fields, (HttpFormFields{{"email", "mira@example.org"},
                                            {"code", "123456"},
                                            {"password", "newpass1"},
                                            {"password_confirmation", "newpass1"}}));
    Settle();
    EXPECT_FALSE(Shown("OnlineCanvas/ForgotPanel"));
    // Back at the login, with a word and the address as the name.
    EXPECT_EQ(OverlayText(), Forgot::kChangedText);
    EXPECT_TRUE(Overlay().closable());
    EXPECT_TRUE(Shown("OnlineCanvas/LoginPanel"));
    EXPECT_EQ(Find(std::string(kLogin) + "NameField").Get<InputField>()->text(),
              "mira@example.org");
    Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");

    // Opening it again starts at the mail.
    Tap(std::string(kLogin) + "ForgotButton");
    Settle();
    EXPECT_TRUE(forgot.getCode->activeSelf());
    EXPECT_FALSE(forgot.resetPass->activeSelf());
}

TEST_F(AccountScreensTest, ActivationBearsTheTokenAndTellsEachOutcome) {
    http.answer = [](const SentRequest&) {
        // Every request gets this record, the item download included; only its status of 0 matters
        // to this test.
        return ScriptedHttpClient::Ok(LoginRecord("mira", "tok", 0));
    };
    LogInWith("mira", "secret1");
    Settle();
    ASSERT_TRUE(Manager::isLogedIn);
    // Not activated: the notice asks for it, and its button opens the activation form.
    EXPECT_TRUE(Shown("OnlineCanvas/NoticeActivePanel"));
    Tap("OnlineCanvas/NoticeActivePanel/Content/ActiveButton");
    Settle();
    EXPECT_TRUE(Shown("OnlineCanvas/ActivePanel"));

    struct Case {
        HttpResponse answer;
        const char* notice;
        bool closes;
    };
    // The same code is typed for each row, so the outcome depends on the answer alone. The success
    // stands last because it closes the form, which the rows before it still need.
    const Case cases[] = {
        {ScriptedHttpClient::Ok(R"({"message":"The code is blank"})"), ActiveAccount::kBlankText,
         false},
        {ScriptedHttpClient::Ok(R"({"message":"Invalidate code, please check your email"})"),
         ActiveAccount::kInvalidText, false},
        {ScriptedHttpClient::Status(401, R"({"message":"Unauthenticated"})"),
         ActiveAccount::kFailText, false},
        {ScriptedHttpClient::Ok(R"({"message":"Your account is active"})"),
         ActiveAccount::kSuccessText, true},
    };
    int activated = 0;
    Subscription counting = Manager::ActionOnActiveDone.Join([&] { ++activated; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        http.answer = [&c](const SentRequest&) { return c.answer; };
        Type("OnlineCanvas/ActivePanel/Content/CodeField", "123456");
        Tap("OnlineCanvas/ActivePanel/Content/ActiveButton");
        // The token comes from the login record above and must go with every attempt, including
        // the one after a 401.
        EXPECT_EQ(http.sent.back().headerValue, "Bearer tok");
        EXPECT_EQ(http.sent.back().Field("code"), "123456");
        runtime->Step(2);
        EXPECT_EQ(OverlayText(), c.notice);
        Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
        Settle();
        // A refusal keeps the form open for another code; a success closes it.
        EXPECT_EQ(Shown("OnlineCanvas/ActivePanel"), !c.closes);
    }
    // Four answers, one success: the count is kept across all rows, so a refusal that signalled
    // success would make it 2 or more.
    EXPECT_EQ(activated, 1);
    // The session counts as activated at once: the home name drops its plea, and its button
    // no longer opens the form.
    EXPECT_EQ(Manager::instance->sesionData.data.user.status, 1);
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/UserBadge/UserName").Get<Text>()->text, "mira");
}

TEST_F(AccountScreensTest, TheKeyboardMovesBetweenFieldsConfirmsAndCloses) {
    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::Ok(R"({"message":"Invalid login or password"})");
    };
    OpenLogin();
    InputField& name = *Find(std::string(kLogin) + "NameField").Get<InputField>();
    InputField& password = *Find(std::string(kLogin) + "PasswordField").Get<InputField>();
    // No field has the focus yet; the first Tab goes to the name.
    runtime->PressKey(Key::Tab);
    EXPECT_TRUE(name.focused());
    runtime->TypeText("mira");
    runtime->PressKey(Key::Tab);
    EXPECT_TRUE(password.focused());
    EXPECT_FALSE(name.focused());
    runtime->TypeText("pw");
    // Going back must leave what was typed: the next letter is added to "mira" and makes "mirap".
    runtime->PressKey(Key::BackTab);
    EXPECT_TRUE(name.focused());
    // A "p" and an Escape while typing belong to the field: the game is not paused.
    runtime->TypeText("p");
    EXPECT_EQ(name.text(), "mirap");
    runtime->PressKey(Key::Enter);  // ends the edit and sends the form
    runtime->Step(2);
    // Exactly one request: Enter ended the edit and sent the form in a single press.
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].Field("login"), "mirap");
    EXPECT_EQ(http.sent[0].Field("password"), "pw");
    // The notice takes Enter for its close button; the form stays.
    EXPECT_TRUE(Overlay().closable());
    runtime->PressKey(Key::Enter);
    EXPECT_FALSE(Overlay().shown());
    // Still one: the Enter that closed the notice did not also send the form behind it again.
    EXPECT_EQ(http.sent.size(), 1u);
    // Escape closes the form.
    runtime->PressKey(Key::Escape);
    Settle();
    EXPECT_FALSE(Shown("OnlineCanvas/LoginPanel"));
}

}  // namespace
}  // namespace dl::testing
