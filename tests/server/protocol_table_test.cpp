// Every request of the game's protocol, with its success answer and each way it refuses, played
// in order against one server per store.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api_client.h"
#include "outbox.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

using nlohmann::json;

// A row of the table. Fields and the path may hold {token}, {activation}, {reset} and {today},
// filled in when the row runs.
struct Row {
    // Shown by SCOPED_TRACE when a check of this row fails. The rows of the table are filled by
    // position, so a new member belongs at the end with a default; one put in between would shift
    // the values of the existing rows.
    const char* what;
    // "GET" goes out through ApiClient::Get; every other value is sent as a POST.
    const char* method;
    // Relative to the API's root: `user/login` appears in the log as /api/v1/user/login. GET rows
    // carry their parameters here, in the query.
    const char* path;
    // Sent by POST rows only; for a GET row the test fills them in but does not pass them on.
    std::map<std::string, std::string> fields;
    const char* token;  // nullptr: no authorization header
    // Not enough to tell success from refusal: a wrong password, a blank code or a taken name is
    // answered with 200 and a text. Such rows need `contains` or `message` as well.
    int status;
    const char* contains = nullptr;           // a phrase the body must hold
    const char* message = nullptr;            // the exact "message" of the answer
    // Searched case-sensitively in the whole body, values included, so a player name holding one
    // of the phrases would fail the row too.
    std::vector<const char*> absent = {};     // phrases the body must not hold
    const char* shape = nullptr;              // keys and JSON types the body must have exactly
    // A string value may hold placeholders, and the JSON type counts: the login tells the day's
    // best as the text "1234", the leaderboard as the number 1234. A pointer that leads nowhere
    // reads as null and fails the row.
    std::map<std::string, json> equals = {};  // JSON pointer -> value
    // Set on the successful login rows. Each one replaces the token before it, so the rows that
    // follow use the newest session.
    bool keepToken = false;                   // remember data.user.token as {token}
};

// Shapes: the same keys at every level, each value of the same JSON type as here; an array's
// entries all have the shape of its first one.
const char* kRoot = R"({"data":{"user":{"id":0,"username":"","email":"","status":0,"token":"",
  "today_highest_score":{"id":"","game_id":"","user_id":"","score":"","date":""},
  "installation_gift":0,"daily_gift":0}}})";
// Shared by the item download and both gift answers. A 0 here stands for any integer, so a count
// sent as "1" or 1.5 does not match.
const char* kAllData =
    R"({"data":{"destroy1Blocks":0,"remove1Columns":0,"remove3Line":0,"coin":0}})";
// The single entry is the pattern for every entry of the answer. Since the keys must match
// exactly, an e-mail or any other extra field beside a player's id and username fails the row.
const char* kBoard = R"({"data":{"scores":[{"id":0,"game":{"id":0,"name":""},"score":0,"level":0,
  "user":{"id":0,"username":""},"verified":false}]}})";
// An answer of one text and nothing else; used where the wording itself is not fixed, as after a
// registration or a password reset.
const char* kText = R"({"message":""})";

// Phrases of refusals that a successful login or session answer must not hold. They matter because
// a refused login has status 200 as well.
const std::vector<const char*> kLoginRefusals = {"failure", "blank", "Invalid"};
// Whole messages here, the same two that the "name taken" and "e-mail taken" rows expect word for
// word.
const std::vector<const char*> kRegisterRefusals = {"This username has already been taken",
                                                    "This email address has already been taken"};
// One phrase for each kind of refusal in the reset rows: "don't" for a differing confirmation,
// "Invalid" for a wrong code or a password that is too short, "blank" for an empty field.
const std::vector<const char*> kResetRefusals = {"don't", "Invalid", "blank"};
// A wrong activation code is answered with "Invalidate", not just "Invalid" as at login.
const std::vector<const char*> kActivateRefusals = {"blank", "Invalidate"};

// Four different numbers, so two counts swapped on the way in or out show up when the download is
// compared with this object. The 40 coins are also the base of the sums in the gift rows.
const char* kItems = R"({"destroy1Blocks":1,"remove1Columns":2,"remove3Line":3,"coin":40})";

// The rows form one story and cannot be sorted or run alone. Registration creates alice and the
// mail with her activation code, login supplies {token}, "forgot" supplies {reset}, and the reset
// makes the old password and token useless. A new row must leave the account as the rows after it
// expect, or their numbers have to change with it.
std::vector<Row> Table() {
    using F = std::map<std::string, std::string>;
    const F alice = {
        {"username", "alice"}, {"email", "alice@example.com"}, {"password", "secret1"}};
    // Used on both sides of the password reset: it logs in before, and the same fields must be
    // answered "Invalid" after it.
    const F aliceLogin = {{"login", "alice"}, {"password", "secret1"}, {"game_id", "3"}};
    // The password set by the "reset" row, so it logs in only from there on.
    const F newLogin = {{"login", "alice"}, {"password", "better9"}, {"game_id", "3"}};
    // Builds the registrations that must be refused. Those around "carol" break one rule each and
    // keep the other fields valid, so the refusal can be traced to that rule. None of them
    // succeeds, which leaves the name and address free for the next.
    auto reg = [](std::string u, std::string e, std::string p) {
        return F{{"username", u}, {"email", e}, {"password", p}};
    };
    // Takes the code, the password and its confirmation, with alice's address fixed. The
    // confirmation is an argument of its own so that a row can make it differ, as "better9"
    // against "better8".
    auto reset = [](std::string code, std::string p, std::string c) {
        return F{{"email", "alice@example.com"},
                 {"code", code},
                 {"password", p},
                 {"password_confirmation", c}};
    };
    // Some values add up over several rows. Coins start at 0, the upload sets 40, the installation
    // gift brings them to 140 and the daily gift to 160; the second try of each gift gets 409 and
    // the next download still shows 160. Scores of 1234 and then 700 leave 1234 as the day's best,
    // at login and on the leaderboard. The gift flags go from 1 at the first login to 0 once both
    // are taken.
    return {
        // register
        {"register", "POST", "user/register", alice, nullptr, 200, nullptr, nullptr,
         kRegisterRefusals, kText},
        {"register: name taken", "POST", "user/register",
         reg("Alice", "other@example.com", "secret1"), nullptr, 200, nullptr,
         "This username has already been taken"},
        {"register: e-mail taken", "POST", "user/register",
         reg("alice2", "ALICE@example.com", "secret1"), nullptr, 200, nullptr,
         "This email address has already been taken"},
        {"register: password of 5", "POST", "user/register",
         reg("carol", "carol@example.com", "12345"), nullptr, 422},
        {"register: e-mail without @", "POST", "user/register",
         reg("carol", "carol.example.com", "secret1"), nullptr, 422},
        {"register: e-mail without domain", "POST", "user/register",
         reg("carol", "carol@", "secret1"), nullptr, 422},
        {"register: name with a space", "POST", "user/register",
         reg("car ol", "carol@example.com", "secret1"), nullptr, 422},
        {"register: name too short", "POST", "user/register",
         reg("cl", "carol@example.com", "secret1"), nullptr, 422},
        {"register: name too long", "POST", "user/register",
         reg(std::string(33, 'c'), "carol@example.com", "secret1"), nullptr, 422},
        {"register: name the game reads as a refusal", "POST", "user/register",
         reg("Blanket", "carol@example.com", "secret1"), nullptr, 422},
        {"register: blank name", "POST", "user/register", reg("", "carol@example.com", "secret1"),
         nullptr, 422},
        // login
        {"login: blank login",
         "POST",
         "user/login",
         {{"login", ""}, {"password", "secret1"}, {"game_id", "3"}},
         nullptr,
         200,
         "blank"},
        {"login: blank password",
         "POST",
         "user/login",
         {{"login", "alice"}, {"password", ""}, {"game_id", "3"}},
         nullptr,
         200,
         "blank"},
        {"login: wrong password",
         "POST",
         "user/login",
         {{"login", "alice"}, {"password", "secret2"}, {"game_id", "3"}},
         nullptr,
         200,
         "Invalid"},
        {"login: unknown name",
         "POST",
         "user/login",
         {{"login", "nobody"}, {"password", "secret1"}, {"game_id", "3"}},
         nullptr,
         200,
         "Invalid"},
        {"login: unknown game",
         "POST",
         "user/login",
         {{"login", "alice"}, {"password", "secret1"}, {"game_id", "99"}},
         nullptr,
         200,
         "Invalid"},
        {"login: malformed game id",
         "POST",
         "user/login",
         {{"login", "alice"}, {"password", "secret1"}, {"game_id", "3x"}},
         nullptr,
         422},
        {"login",
         "POST",
         "user/login",
         aliceLogin,
         nullptr,
         200,
         nullptr,
         nullptr,
         kLoginRefusals,
         kRoot,
         {{"/data/user/status", 0},
          {"/data/user/username", "alice"},
          {"/data/user/installation_gift", 1},
          {"/data/user/daily_gift", 1},
          {"/data/user/today_highest_score/score", "0"},
          {"/data/user/today_highest_score/date", "{today}"}},
         true},
        {"login by e-mail in other case",
         "POST",
         "user/login",
         {{"login", "Alice@Example.com"}, {"password", "secret1"}, {"game_id", "3"}},
         nullptr,
         200,
         nullptr,
         nullptr,
         kLoginRefusals,
         kRoot,
         {{"/data/user/username", "alice"}},
         true},
        // the login again from its token, for a client that keeps the token only
        {"session: no token", "POST", "user/session", {}, nullptr, 401},
        {"session: unknown token",
         "POST",
         "user/session",
         {},
         "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
         401},
        {"session",
         "POST",
         "user/session",
         {},
         "{token}",
         200,
         nullptr,
         nullptr,
         kLoginRefusals,
         kRoot,
         {{"/data/user/username", "alice"}, {"/data/user/token", "{token}"}}},
        // activate
        {"activate: no token", "POST", "user/activate", {{"code", "{activation}"}}, nullptr, 401},
        {"activate: unknown token",
         "POST",
         "user/activate",
         {{"code", "{activation}"}},
         "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
         401},
        {"activate: blank code", "POST", "user/activate", {{"code", ""}}, "{token}", 200, "blank"},
        {"activate: wrong code",
         "POST",
         "user/activate",
         {{"code", "{wrong-activation}"}},
         "{token}",
         200,
         "Invalidate"},
        {"activate",
         "POST",
         "user/activate",
         {{"code", "{activation}"}},
         "{token}",
         200,
         nullptr,
         nullptr,
         kActivateRefusals,
         kText},
        {"login after activation",
         "POST",
         "user/login",
         aliceLogin,
         nullptr,
         200,
         nullptr,
         nullptr,
         kLoginRefusals,
         kRoot,
         {{"/data/user/status", 1}},
         true},
        // item download and upload
        {"get-score: no token", "GET", "user/get-score?game_id=3", {}, nullptr, 401},
        {"get-score: malformed game", "GET", "user/get-score?game_id=three", {}, "{token}", 422},
        {"get-score: new player",
         "GET",
         "user/get-score?game_id=3",
         {},
         "{token}",
         200,
         nullptr,
         nullptr,
         {},
         kAllData,
         {{"/data/coin", 0}, {"/data/destroy1Blocks", 0}}},
        {"update-score: no token",
         "POST",
         "user/update-score",
         {{"game_id", "3"}, {"score", kItems}},
         nullptr,
         401},
        {"update-score: not JSON",
         "POST",
         "user/update-score",
         {{"game_id", "3"}, {"score", "{coin:1"}},
         "{token}",
         422},
        {"update-score: negative",
         "POST",
         "user/update-score",
         {{"game_id", "3"},
          {"score", R"({"destroy1Blocks":0,"remove1Columns":0,"remove3Line":0,"coin":-1})"}},
         "{token}",
         422},
        {"update-score: fraction",
         "POST",
         "user/update-score",
         {{"game_id", "3"},
          {"score", R"({"destroy1Blocks":0.5,"remove1Columns":0,"remove3Line":0,"coin":1})"}},
         "{token}",
         422},
        {"update-score: text count",
         "POST",
         "user/update-score",
         {{"game_id", "3"},
          {"score", R"({"destroy1Blocks":"1","remove1Columns":0,"remove3Line":0,"coin":1})"}},
         "{token}",
         422},
        {"update-score: missing key",
         "POST",
         "user/update-score",
         {{"game_id", "3"}, {"score", R"({"destroy1Blocks":1,"remove1Columns":0,"coin":1})"}},
         "{token}",
         422},
        {"update-score: beyond bounds",
         "POST",
         "user/update-score",
         {{"game_id", "3"},
          {"score",
           R"({"destroy1Blocks":0,"remove1Columns":0,"remove3Line":0,"coin":99999999999})"}},
         "{token}",
         422},
        {"update-score: array",
         "POST",
         "user/update-score",
         {{"game_id", "3"}, {"score", "[1,2,3,4]"}},
         "{token}",
         422},
        {"update-score",
         "POST",
         "user/update-score",
         {{"game_id", "3"}, {"score", kItems}},
         "{token}",
         200},
        {"get-score after upload",
         "GET",
         "user/get-score?game_id=3",
         {},
         "{token}",
         200,
         nullptr,
         nullptr,
         {},
         kAllData,
         {{"/data", json::parse(kItems)}}},
        // gifts
        {"installation gift: no token",
         "POST",
         "user/receive-installation-gift",
         {{"installation_gift", "1"}},
         nullptr,
         401},
        {"installation gift: bad field",
         "POST",
         "user/receive-installation-gift",
         {{"installation_gift", "7"}},
         "{token}",
         422},
        {"installation gift",
         "POST",
         "user/receive-installation-gift",
         {{"installation_gift", "1"}},
         "{token}",
         200,
         nullptr,
         nullptr,
         {},
         kAllData,
         {{"/data/coin", 140}}},
        {"installation gift again",
         "POST",
         "user/receive-installation-gift",
         {{"installation_gift", "1"}},
         "{token}",
         409},
        {"daily gift: no token",
         "POST",
         "user/receive-daily-gift",
         {{"daily_gift", "1"}},
         nullptr,
         401},
        {"daily gift",
         "POST",
         "user/receive-daily-gift",
         {{"daily_gift", "1"}},
         "{token}",
         200,
         nullptr,
         nullptr,
         {},
         kAllData,
         {{"/data/coin", 160}}},
        {"daily gift again",
         "POST",
         "user/receive-daily-gift",
         {{"daily_gift", "1"}},
         "{token}",
         409},
        {"get-score after gifts",
         "GET",
         "user/get-score?game_id=3",
         {},
         "{token}",
         200,
         nullptr,
         nullptr,
         {},
         kAllData,
         {{"/data/coin", 160}, {"/data/remove3Line", 3}}},
        // round score
        {"score: no token", "POST", "score", {{"score", "1234"}, {"game_id", "3"}}, nullptr, 401},
        {"score: not a number",
         "POST",
         "score",
         {{"score", "12ab"}, {"game_id", "3"}},
         "{token}",
         422},
        {"score: negative", "POST", "score", {{"score", "-5"}, {"game_id", "3"}}, "{token}", 422},
        {"score: beyond bounds",
         "POST",
         "score",
         {{"score", "99999999999"}, {"game_id", "3"}},
         "{token}",
         422},
        {"score: unknown game",
         "POST",
         "score",
         {{"score", "10"}, {"game_id", "99"}},
         "{token}",
         422},
        {"score", "POST", "score", {{"score", "1234"}, {"game_id", "3"}}, "{token}", 200},
        {"score, lower", "POST", "score", {{"score", "700"}, {"game_id", "3"}}, "{token}", 200},
        {"login shows the day's best and spent gifts",
         "POST",
         "user/login",
         aliceLogin,
         nullptr,
         200,
         nullptr,
         nullptr,
         kLoginRefusals,
         kRoot,
         {{"/data/user/today_highest_score/score", "1234"},
          {"/data/user/today_highest_score/game_id", "3"},
          {"/data/user/installation_gift", 0},
          {"/data/user/daily_gift", 0}},
         true},
        // leaderboard
        {"score/view",
         "GET",
         "score/view?game_id=3&date={today}",
         {},
         nullptr,
         200,
         nullptr,
         nullptr,
         {"@", "email", "token"},
         kBoard,
         {{"/data/scores/0/score", 1234},
          {"/data/scores/0/user/username", "alice"},
          {"/data/scores/0/game", json{{"id", 3}, {"name", "Doublane"}}}}},
        {"score/view: month 13", "GET", "score/view?game_id=3&date=2024-13-01", {}, nullptr, 422},
        {"score/view: 30 February",
         "GET",
         "score/view?game_id=3&date=2024-02-30",
         {},
         nullptr,
         422},
        {"score/view: other form of date",
         "GET",
         "score/view?game_id=3&date=01-02-2024",
         {},
         nullptr,
         422},
        {"score/view: no date", "GET", "score/view?game_id=3", {}, nullptr, 422},
        {"score/view: malformed game",
         "GET",
         "score/view?game_id=-3&date={today}",
         {},
         nullptr,
         422},
        {"score/view: empty day",
         "GET",
         "score/view?game_id=3&date=2001-01-01",
         {},
         nullptr,
         200,
         nullptr,
         nullptr,
         {},
         nullptr,
         {{"/data/scores", json::array()}}},
        // forgot
        {"forgot: blank", "POST", "user/forgot", {{"email", ""}}, nullptr, 200, "Failure"},
        {"forgot: malformed",
         "POST",
         "user/forgot",
         {{"email", "alice@@example"}},
         nullptr,
         200,
         "Failure"},
        {"forgot: unknown address",
         "POST",
         "user/forgot",
         {{"email", "ghost@example.com"}},
         nullptr,
         200,
         nullptr,
         "If an account uses this address, a reset code is on its way",
         {"Failure"}},
        {"forgot",
         "POST",
         "user/forgot",
         {{"email", "alice@example.com"}},
         nullptr,
         200,
         nullptr,
         "If an account uses this address, a reset code is on its way",
         {"Failure"},
         kText},
        // reset-password
        {"reset: blank code", "POST", "user/reset-password", reset("", "better9", "better9"),
         nullptr, 200, "blank"},
        {"reset: blank password", "POST", "user/reset-password", reset("{reset}", "", ""), nullptr,
         200, "blank"},
        {"reset: confirmation differs", "POST", "user/reset-password",
         reset("{reset}", "better9", "better8"), nullptr, 200, "don't"},
        {"reset: password of 5", "POST", "user/reset-password", reset("{reset}", "short", "short"),
         nullptr, 200, "Invalid"},
        {"reset: wrong code", "POST", "user/reset-password",
         reset("{wrong-reset}", "better9", "better9"), nullptr, 200, "Invalid"},
        {"reset", "POST", "user/reset-password", reset("{reset}", "better9", "better9"), nullptr,
         200, nullptr, nullptr, kResetRefusals, kText},
        {"reset: the code again", "POST", "user/reset-password",
         reset("{reset}", "better8", "better8"), nullptr, 200, "Invalid"},
        {"a reset ends the old sessions", "GET", "user/get-score?game_id=3", {}, "{token}", 401},
        {"login: old password", "POST", "user/login", aliceLogin, nullptr, 200, "Invalid"},
        {"login: new password",
         "POST",
         "user/login",
         newLogin,
         nullptr,
         200,
         nullptr,
         nullptr,
         kLoginRefusals,
         kRoot,
         {},
         true},
        {"the new session works",
         "GET",
         "user/get-score?game_id=3",
         {},
         "{token}",
         200,
         nullptr,
         nullptr,
         {},
         kAllData,
         {{"/data/coin", 160}}},
    };
}

// Same keys, same JSON types, all the way down.
void ExpectShape(const json& actual, const json& shape, const std::string& where) {
    // Walks both values together and picks the check by the type of `shape`; the values in `shape`
    // play no part. `where` grows into a path such as /data/scores/0/user, which the failure texts
    // show.
    if (shape.is_object()) {
        // In this recursive function a failed ASSERT leaves only the current call: the branch
        // below is given up, while the caller goes on with its other keys.
        ASSERT_TRUE(actual.is_object()) << where << " is not an object: " << actual.dump();
        // nlohmann::json keeps an object's keys sorted, so the two lists are equal whenever the
        // key sets are, whatever order the answer was written in. Missing and extra keys both
        // fail.
        std::vector<std::string> want, got;
        for (auto it = shape.begin(); it != shape.end(); ++it) want.push_back(it.key());
        for (auto it = actual.begin(); it != actual.end(); ++it) got.push_back(it.key());
        EXPECT_EQ(got, want) << "keys of " << where;
        for (auto it = shape.begin(); it != shape.end(); ++it) {
            // A missing key was reported by the comparison above. It has to be skipped here, as
            // operator[] on a const object requires the key to exist.
            if (actual.contains(it.key()))
                ExpectShape(actual[it.key()], it.value(), where + "/" + it.key());
        }
    } else if (shape.is_array()) {
        ASSERT_TRUE(actual.is_array()) << where << " is not an array";
        // An empty array passes with no entry looked at, so a row that needs entries must also ask
        // for one, as "score/view" does with /data/scores/0/score.
        for (size_t i = 0; i < actual.size(); ++i) {
            ExpectShape(actual[i], shape[0], where + "/" + std::to_string(i));
        }
    } else if (shape.is_string()) {
        EXPECT_TRUE(actual.is_string()) << where << " is not a string: " << actual.dump();
    } else if (shape.is_boolean()) {
        EXPECT_TRUE(actual.is_boolean()) << where << " is not true or false: " << actual.dump();
    } else {
        // Stricter than a number: 140.0 parses as a floating-point value and fails.
        EXPECT_TRUE(actual.is_number_integer()) << where << " is not an integer: " << actual.dump();
    }
}

// Holds what rows hand on to later rows, and turns placeholders into the values known at that
// moment.
class ProtocolTable : public StoreTest {
protected:
    // Replaces every placeholder in a path, field, token or expected value. It is called as each
    // row runs, not when the table is built, because codes and tokens come into being through
    // earlier rows.
    std::string Fill(std::string text) {
        Outbox outbox = MailOutbox();
        // Takes the value as a function so that it is worked out only when the key occurs. Looking
        // up a code waits for the server's queued mail and reads the outbox, which most texts do
        // not need.
        auto replace = [&](const std::string& key, const std::function<std::string()>& value) {
            // The search goes on at the place just filled, so a value must not contain its own
            // key, or the loop would not end.
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
                text.replace(at, key.size(), value());
            }
        };
        // Makes a code that is sure to be wrong yet has the right length: only the first character
        // changes, '4' to '5' or '9' to '0'. A fixed wrong code could happen to match the real
        // one.
        auto other = [](std::string code) {
            code[0] = code[0] == '9' ? '0' : static_cast<char>(code[0] + 1);
            return code;
        };
        replace("{token}", [&] { return token_; });
        replace("{today}", [&] { return today_; });
        // The braces belong to the key, so this does not touch "{wrong-activation}", where the
        // word follows a hyphen.
        replace("{activation}",
                [&] { return outbox.LatestCode("alice@example.com", "activation"); });
        replace("{wrong-activation}",
                [&] { return other(outbox.LatestCode("alice@example.com", "activation")); });
        // Finds the same mail again after the code was used, since no further reset is requested.
        // That lets "the code again" send a spent code.
        replace("{reset}", [&] { return outbox.LatestCode("alice@example.com", "reset"); });
        replace("{wrong-reset}",
                [&] { return other(outbox.LatestCode("alice@example.com", "reset")); });
        return text;
    }

    // Empty until the first row with `keepToken` has run; no earlier row may use {token}.
    std::string token_;
    // Read once per test, so the date asked for in a path and the date expected in an answer are
    // the same text.
    std::string today_ = ServerClock::Today();
};

// Plays the table from top to bottom through one client. Each row is filled, sent and checked, and
// may then leave its token for the next ones; the log is searched for secrets after the last row.
TEST_P(ProtocolTable, EveryRequestAnswersAsAgreed) {
    auto server = Start();
    ApiClient client(server->Port());
    // Gathers tokens, passwords and codes as they were really sent, placeholders filled in. Wrong
    // passwords and wrong codes are among them, since those must stay out of the log too.
    std::vector<std::string> secrets;
    for (const Row& row : Table()) {
        SCOPED_TRACE(row.what);
        std::map<std::string, std::string> fields;
        for (const auto& [name, value] : row.fields) fields[name] = Fill(value);
        std::string token = row.token ? Fill(row.token) : "";
        std::string path = Fill(row.path);
        ApiAnswer answer = std::string(row.method) == "GET" ? client.Get(path, token)
                                                            : client.Post(path, fields, token);
        // Ends the whole test, unlike the EXPECT checks below: once a row is answered with another
        // status, the state that later rows build on cannot be relied on.
        ASSERT_EQ(answer.status, row.status) << answer.body;
        // Holds for every row, so refusals such as 401, 409 and 422 must have a JSON body as well.
        ASSERT_FALSE(answer.json.is_null()) << "not JSON: " << answer.body;
        if (row.contains) {
            EXPECT_NE(answer.body.find(row.contains), std::string::npos) << answer.body;
        }
        if (row.message) {
            // A body without "message" gives an empty text here, which shows up as a plain
            // mismatch.
            EXPECT_EQ(answer.json.value("message", ""), row.message);
        }
        for (const char* phrase : row.absent) {
            EXPECT_EQ(answer.body.find(phrase), std::string::npos)
                << phrase << " in " << answer.body;
        }
        if (row.shape) ExpectShape(answer.json, json::parse(row.shape), "");
        for (const auto& [pointer, value] : row.equals) {
            // Strings go through Fill for {today} and {token}; numbers, arrays and objects are
            // compared as they stand. This happens before `token_` is renewed below, so {token}
            // means the token the request was sent with.
            json want = value.is_string() ? json(Fill(value.get<std::string>())) : value;
            EXPECT_EQ(answer.json.value(json::json_pointer(pointer), json()), want) << pointer;
        }
        if (row.keepToken) {
            token_ = answer.json["data"]["user"]["token"].get<std::string>();
            // The made-up tokens in the "unknown token" rows have this length too, so they differ
            // from a real one in value and not in size.
            EXPECT_EQ(token_.size(), 64u);
            secrets.push_back(token_);
        }
        for (const auto& [name, value] : fields) {
            if (name == "password" || name == "code") secrets.push_back(value);
        }
    }
    // Nothing secret reaches the log, while every request is there with its status.
    std::string log = server->LogOnceItHas("GET /api/v1/user/get-score 401 ");
    for (const std::string& secret : secrets) {
        // Leaves out the blank passwords and codes of the refusal rows: an empty text is found in
        // any log and would always fail. The shortest values still searched for have five
        // characters.
        if (secret.size() >= 5) {
            EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
        }
    }
    // Shows that the log searched above does hold requests, since an empty one would pass the
    // search for secrets.
    EXPECT_NE(log.find("POST /api/v1/user/login 200 "), std::string::npos);
    EXPECT_NE(log.find("GET /api/v1/user/get-score 401 "), std::string::npos);
}

// Runs the whole table once per store with the same expected answers, so a difference between
// SQLite and PostgreSQL fails one of the two runs.
INSTANTIATE_TEST_SUITE_P(, ProtocolTable, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace
}  // namespace dl
