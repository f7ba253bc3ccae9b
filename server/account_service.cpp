/*
 * Answers the game's account, item, gift and score requests: handlers check the fields, ask the
 * rate limiter where guesses or mails must be held back, then let the store's result pick the
 * reply. Requests that need a login go through SessionOf, which finds the session by the hash of
 * the bearer token, or hand that hash to the store with the score. A failure is either an HTTP
 * error status or a 200 marked as refused. Scores and boards also have a quick path,
 * StartPostScore and CachedView, which declines what it cannot settle so that PostScore or
 * ViewScores can answer in full.
 */
#include "account_service.h"

#include <initializer_list>
#include <utility>

#include "field_rules.h"
#include "json_text.h"
#include "secrets.h"
#include "server_clock.h"
#include "server_log.h"

namespace dl {

namespace {

using nlohmann::json;

// A missing field and an empty one both come back as an empty string, so callers need only a blank
// test or a parse. Code that must tell the two apart looks in request.fields itself, as PostScore
// does for "round".
std::string Field(const ApiRequest& request, const std::string& name) {
    auto found = request.fields.find(name);
    return found == request.fields.end() ? std::string() : found->second;
}

ApiReply Message(int status, const std::string& text) {
    return ApiReply{status, {{"message", text}}};
}

// A failure the game's protocol answers with 200 and a text it reads.
ApiReply Refusal(const std::string& text) {
    // The outcome is what sets this reply apart from a success, since both carry status 200.
    ApiReply reply = Message(200, text);
    reply.outcome = "refused";
    return reply;
}

ApiReply Unauthenticated() {
    return Message(401, "Unauthenticated: log in again");
}

ApiReply TooMany() {
    return Message(429, "Too many attempts, please try again later");
}

// Every field has a ceiling; a longer one is refused before anything reads it.
std::optional<ApiReply> TooLong(const ApiRequest& request,
                                std::initializer_list<std::pair<const char*, size_t>> limits) {
    // Limits count bytes, and a field of exactly the limit passes: with a limit of 32, a code of
    // 32 bytes goes on and one of 33 gets the 422. The first field over its limit, in list order,
    // is the one named.
    for (const auto& [name, limit] : limits) {
        if (Field(request, name).size() > limit) {
            return Message(422, std::string("The ") + name + " field is too long");
        }
    }
    return std::nullopt;
}

// Tests the shape alone: 64 hex digits in lower case, so "A" to "F" fail. Whether a session
// belongs to the token is for the store to say.
bool IsToken(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

AccountService::AccountService(AccountStore& store, MailQueue& mail, RateLimiter& limiter,
                               ServiceSettings settings, PasswordHasher& hasher)
    : store_(store),
      mail_(mail),
      limiter_(limiter),
      settings_(std::move(settings)),
      hasher_(hasher),
      rounds_(store.pool()) {}

// A bearer of the wrong shape is turned away without a store lookup. The store is asked by the
// token's hash, as Login saved it, so the raw token is not what it searches for.
std::optional<SessionRecord> AccountService::SessionOf(const ApiRequest& request) {
    if (!IsToken(request.bearer)) return std::nullopt;
    return store_.Session(Secrets::Hash(request.bearer), ServerClock::Now());
}

// Fills in failure only when it returns nothing, so a caller must test the result before using
// either. The ceiling of 999999999 fits a 32-bit int, which keeps the casts below from changing
// the number.
std::optional<int> AccountService::GameOf(const ApiRequest& request, ApiReply& failure) const {
    auto id = FieldRules::ParseCount(Field(request, "game_id"), 999999999);
    if (!id) {
        failure = Message(422, "The game id is not valid");
        return std::nullopt;
    }
    if (!settings_.games.count(static_cast<int>(*id))) {
        failure = Message(422, "This game is not known here");
        return std::nullopt;
    }
    return static_cast<int>(*id);
}

// These four keys are also the ones UpdateItems demands, so a record sent out here can be posted
// back under the same names.
json AccountService::ItemsJson(const ItemRecord& items) const {
    return json{{"destroy1Blocks", items.destroy1Blocks},
                {"remove1Columns", items.remove1Columns},
                {"remove3Line", items.remove3Line},
                {"coin", items.coin}};
}

json AccountService::UserJson(const UserRecord& user, const std::string& token, int gameId) {
    // Read once, so the best score, its date and the daily gift flag all speak of the same day
    // even if midnight passes meanwhile.
    std::string today = ServerClock::Today();
    auto best = store_.BestOfDay(user.id, gameId, today);
    // The numbers in this record are sent as strings, unlike the user's own id below. A player
    // with no score today still gets a full record, with "0" for both id and score.
    json todayBest = {{"id", std::to_string(best ? best->scoreId : 0)},
                      {"game_id", std::to_string(gameId)},
                      {"user_id", std::to_string(user.id)},
                      {"score", std::to_string(best ? best->score : 0)},
                      {"date", today}};
    // The gift flags say what is still to be had: 1 means the gift can be claimed, 0 that it has
    // been. The daily one turns back to 1 once the stored day differs from today.
    return json{{"id", user.id},
                {"username", user.username},
                {"email", user.email},
                {"status", user.status},
                {"token", token},
                {"today_highest_score", todayBest},
                {"installation_gift", user.installationGiftClaimed ? 0 : 1},
                {"daily_gift", user.dailyGiftDay == today ? 0 : 1}};
}

ApiReply AccountService::Login(const ApiRequest& request) {
    if (auto tooLong = TooLong(
            request, {{"login", FieldRules::kMaxEmail}, {"password", FieldRules::kMaxPassword}})) {
        return *tooLong;
    }
    const std::string login = Field(request, "login");
    const std::string password = Field(request, "password");
    if (FieldRules::IsBlank(login) || FieldRules::IsBlank(password)) {
        return Refusal("The login or the password is blank");
    }
    // GameOf is not used here because an unknown game must be a 200 refusal at login, where GameOf
    // would give 422. Both tests come before the limiter, so a malformed request uses up no login
    // attempt.
    auto gameId = FieldRules::ParseCount(Field(request, "game_id"), 999999999);
    if (!gameId) return Message(422, "The game id is not valid");
    if (!settings_.games.count(static_cast<int>(*gameId))) return Refusal("Invalid game");

    // The same lower-case key serves the limiter and the lookup, so "Ann" and "ann" draw on one
    // allowance and reach one account.
    const std::string key = FieldRules::Lower(login);
    LoginTicket ticket = limiter_.TakeLogin(key, request.address);
    if (!ticket.allowed) return TooMany();
    auto user =
        key.find('@') != std::string::npos ? store_.UserByEmail(key) : store_.UserByName(key);
    bool good = false;
    if (user) {
        good = hasher_.Verify(user->passwordHash, password);
    } else {
        // An unknown login still goes through the hasher, so it is not given away by an answer
        // that skips that work. The reply below is likewise the same for an unknown login and a
        // wrong password.
        hasher_.VerifyNothing(password);
    }
    if (!good) return Refusal("Invalid login or password");
    // Reached only after the password has been verified; the ticket from TakeLogin goes back so
    // the limiter can match this success to its attempt.
    limiter_.LoginSucceeded(key, request.address, ticket);
    // The store receives only the hash, so this reply is the one chance to hand the player the raw
    // token.
    std::string token = Secrets::NewToken();
    store_.CreateSession(Secrets::Hash(token), user->id, static_cast<int>(*gameId),
                         ServerClock::Now() + kTokenLifetime);
    return ApiReply{200, {{"data", {{"user", UserJson(*user, token, static_cast<int>(*gameId))}}}}};
}

// Makes no new token: the bearer that was sent is echoed in the user record. The game comes from
// the session, so the request need not name one. A session whose user is gone gets the same 401 as
// no session.
ApiReply AccountService::Resume(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Unauthenticated();
    auto user = store_.UserById(session->userId);
    if (!user) return Unauthenticated();
    return ApiReply{200, {{"data", {{"user", UserJson(*user, request.bearer, session->gameId)}}}}};
}

// Steps run from cheap to costly: field rules, then lookups, then the limiter, and last the hash
// and the insert. A typing mistake or a taken name therefore uses up none of the address's
// registrations.
ApiReply AccountService::Register(const ApiRequest& request) {
    if (auto tooLong = TooLong(request, {{"username", FieldRules::kMaxUsername},
                                         {"email", FieldRules::kMaxEmail},
                                         {"password", FieldRules::kMaxPassword}})) {
        return *tooLong;
    }
    const std::string username = Field(request, "username");
    const std::string email = Field(request, "email");
    const std::string password = Field(request, "password");
    if (FieldRules::IsBlank(username) || FieldRules::IsBlank(email) ||
        FieldRules::IsBlank(password)) {
        return Message(422, "The username, email and password are all needed");
    }
    if (auto problem = FieldRules::UsernameProblem(username)) return Message(422, *problem);
    if (!FieldRules::IsEmail(email)) return Message(422, "The email address is not valid");
    // A username that passes UsernameProblem holds no answer word either; UserJson sends both
    // texts back to the game.
    if (FieldRules::HoldsAnswerWord(email)) {
        return Message(422, "This email address cannot be used, please choose another");
    }
    if (password.size() < FieldRules::kMinPassword || FieldRules::IsBlank(password)) {
        return Message(422, "The password must have at least 6 characters");
    }
    // Look before spending the time of a hash; the insert looks again.
    if (store_.UserByName(FieldRules::Lower(username))) {
        return Refusal("This username has already been taken");
    }
    if (store_.UserByEmail(FieldRules::Lower(email))) {
        return Refusal("This email address has already been taken");
    }
    // Each registration costs a hash and sends a mail to whatever address it names.
    if (!limiter_.TakeRegistration(request.address)) return TooMany();
    std::string code = Secrets::NewCode();
    // The mail is queued in the account's own transaction: no account without its code.
    std::string mail =
        MailQueue::Seal({email, "Your Doublane activation code",
                         "Welcome to Doublane, " + username + "!\n\nYour activation code is " +
                             code + ".\nEnter it in the game to activate your account.\n"});
    // The code is passed as it is, because Secrets::CodeHash needs the user id and that exists
    // only once the account is made. Activate later compares against the hash form.
    NewUserResult result =
        store_.CreateUser(username, email, hasher_.Hash(password), code, ServerClock::Now(), mail);
    // Two requests for one name can both pass the lookups above before either inserts, so the
    // insert's own result decides, and the loser gets the same text as an early refusal.
    if (result == NewUserResult::UsernameTaken) {
        return Refusal("This username has already been taken");
    }
    if (result == NewUserResult::EmailTaken) {
        return Refusal("This email address has already been taken");
    }
    // Comes after the insert has succeeded, since the mail was handed over in that same call and
    // there is nothing to send before it.
    mail_.Notify();
    return Message(200, "Registered. Check your email for the activation code");
}

ApiReply AccountService::Forgot(const ApiRequest& request) {
    const std::string email = Field(request, "email");
    // IsEmail accepts nothing longer than FieldRules::kMaxEmail, so this handler needs no TooLong
    // call.
    if (FieldRules::IsBlank(email) || !FieldRules::IsEmail(email)) {
        return Refusal("Failure: the email address is not valid");
    }
    const std::string key = FieldRules::Lower(email);
    // Taken before the lookup, so requests for addresses without an account are limited just like
    // the others.
    if (!limiter_.Take("forgot", key, request.address)) return TooMany();
    if (auto user = store_.UserByEmail(key)) {
        std::string code = Secrets::NewCode();
        // Addressed to the email stored with the account, not to the text typed into the request,
        // which may differ in case.
        std::string mail = MailQueue::Seal(
            {user->email, "Your Doublane password reset code",
             "Your Doublane password reset code is " + code +
                 ".\nIt is valid for 30 minutes. If you did not ask for it, you can "
                 "ignore this mail.\n"});
        // Only the code's hash is stored, bound to the user id, together with its expiry and the
        // number of tries SpendTry may use up.
        store_.ReplaceResetCode(user->id, Secrets::CodeHash(user->id, code),
                                ServerClock::Now() + kResetCodeLifetime, kResetCodeTries, mail);
        mail_.Notify();
    }
    // The same answer whether or not an account uses the address.
    return Message(200, "If an account uses this address, a reset code is on its way");
}

ApiReply AccountService::ResetPassword(const ApiRequest& request) {
    if (auto tooLong = TooLong(request, {{"email", FieldRules::kMaxEmail},
                                         {"code", 32},
                                         {"password", FieldRules::kMaxPassword},
                                         {"password_confirmation", FieldRules::kMaxPassword}})) {
        return *tooLong;
    }
    const std::string email = Field(request, "email");
    const std::string code = Field(request, "code");
    const std::string password = Field(request, "password");
    const std::string confirmation = Field(request, "password_confirmation");
    if (FieldRules::IsBlank(email) || FieldRules::IsBlank(code) || FieldRules::IsBlank(password) ||
        FieldRules::IsBlank(confirmation)) {
        return Refusal("A field is blank");
    }
    if (!Secrets::SameText(password, confirmation)) {
        return Refusal("The passwords don't match");
    }
    if (password.size() < FieldRules::kMinPassword || FieldRules::IsBlank(password)) {
        return Refusal("Invalid password: it needs at least 6 characters");
    }
    const std::string key = FieldRules::Lower(email);
    if (!limiter_.Take("reset", key, request.address)) return TooMany();
    // One reply serves an unknown address, a missing or expired code, spent tries and a wrong
    // code, so the player is not told which it was.
    ApiReply invalid = Refusal("Invalid or expired code");
    auto user = store_.UserByEmail(key);
    auto stored = user ? store_.LatestCode(user->id, "reset") : std::nullopt;
    // The order matters: a try is spent before the hashes are compared, so a wrong guess costs one
    // as well. A stored code exists only if the user does, which makes user->id valid in the last
    // test.
    if (!stored || !store_.SpendTry(stored->id, ServerClock::Now()) ||
        !Secrets::SameText(stored->codeHash, Secrets::CodeHash(user->id, code))) {
        return invalid;
    }
    // The new password is hashed only once the code has matched. The store can still say no at
    // this point, and that gets the same reply as a wrong code.
    if (!store_.ResetPassword(stored->id, user->id, hasher_.Hash(password))) return invalid;
    limiter_.Succeeded("reset", key, request.address);
    // Login counts attempts under whatever was typed, username or email, so both keys are cleared.
    // Otherwise a player who had used up the attempts would stay shut out despite the new
    // password.
    limiter_.Clear("login", FieldRules::Lower(user->username));
    limiter_.Clear("login", key);
    return Message(200, "Your password has been changed");
}

ApiReply AccountService::Activate(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Unauthenticated();
    if (auto tooLong = TooLong(request, {{"code", 32}})) return *tooLong;
    const std::string code = Field(request, "code");
    if (FieldRules::IsBlank(code)) return Refusal("The code is blank");
    // Attempts are counted by account id, so logging in again for a fresh token does not start a
    // new count for the account.
    const std::string account = std::to_string(session->userId);
    if (!limiter_.Take("activate", account, request.address)) return TooMany();
    auto user = store_.UserById(session->userId);
    if (!user) return Unauthenticated();
    // Any status other than 0 counts as active. This comes before the code is looked at, so
    // repeating an activation succeeds whatever code is sent.
    if (user->status != 0) return Message(200, "Your account is already active");
    auto stored = store_.LatestCode(user->id, "activate");
    // The store's Activate stands last so that it runs only for an unused code whose hash matches;
    // if it declines, the player gets the same refusal as for a wrong code.
    if (!stored || stored->used ||
        !Secrets::SameText(stored->codeHash, Secrets::CodeHash(user->id, code)) ||
        !store_.Activate(stored->id, user->id)) {
        return Refusal("Invalidate code, please check your email");
    }
    limiter_.Succeeded("activate", account, request.address);
    return Message(200, "Your account is active");
}

ApiReply AccountService::GetItems(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Unauthenticated();
    ApiReply failure;
    auto game = GameOf(request, failure);
    if (!game) return failure;
    return ApiReply{200, {{"data", ItemsJson(store_.Items(session->userId, *game))}}};
}

ApiReply AccountService::UpdateItems(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Unauthenticated();
    ApiReply failure;
    auto game = GameOf(request, failure);
    if (!game) return failure;
    const std::string text = Field(request, "score");
    if (text.size() > 512) return Message(422, "The score field is too long");
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next test
    // turns into a 422 instead of a throw.
    json record = json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        return Message(422, "The score field must be a JSON object of the four item counts");
    }
    ItemRecord items;
    std::pair<const char*, std::int64_t*> fields[] = {{"destroy1Blocks", &items.destroy1Blocks},
                                                      {"remove1Columns", &items.remove1Columns},
                                                      {"remove3Line", &items.remove3Line},
                                                      {"coin", &items.coin}};
    // Values are gathered in items first and stored after the loop, so one bad count leaves the
    // saved record untouched. 2.0 is refused although it is whole, because JSON reads it as a
    // floating-point number.
    for (auto& [name, target] : fields) {
        auto found = record.find(name);
        if (found == record.end() || !found->is_number_integer()) {
            return Message(
                422, std::string("The item count ") + name + " is missing or not a whole number");
        }
        // Unsigned values are compared as unsigned: 18446744073709551615 stays far above the limit
        // instead of being read as -1. A negative number such as -1 takes the signed branch and
        // fails the test against 0.
        bool inRange =
            found->is_number_unsigned()
                ? found->get<std::uint64_t>() <= static_cast<std::uint64_t>(FieldRules::kMaxItem)
                : (found->get<std::int64_t>() >= 0 &&
                   found->get<std::int64_t>() <= FieldRules::kMaxItem);
        if (!inRange) {
            return Message(422, std::string("The item count ") + name + " is out of range");
        }
        *target = found->get<std::int64_t>();
    }
    store_.SetItems(session->userId, *game, items);
    return ApiReply{200, {{"data", ItemsJson(items)}}};
}

ApiReply AccountService::InstallationGift(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Unauthenticated();
    if (Field(request, "installation_gift") != "1") {
        return Message(422, "installation_gift must be 1");
    }
    // The claim itself reports whether the gift was still open, so no separate check beforehand
    // can go stale. The game is the session's, not a request field, and the reply reads the items
    // after the claim.
    if (!store_.ClaimInstallationGift(session->userId, session->gameId,
                                      settings_.installationGift)) {
        return Message(409, "The installation gift has already been received");
    }
    return ApiReply{200, {{"data", ItemsJson(store_.Items(session->userId, session->gameId))}}};
}

ApiReply AccountService::DailyGift(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Unauthenticated();
    if (Field(request, "daily_gift") != "1") return Message(422, "daily_gift must be 1");
    // The day comes from the server's clock, so a changed date on the player's device opens no
    // further gift.
    if (!store_.ClaimDailyGift(session->userId, session->gameId, ServerClock::Today(),
                               settings_.dailyGift)) {
        return Message(409, "Today's gift has already been received");
    }
    return ApiReply{200, {{"data", ItemsJson(store_.Items(session->userId, session->gameId))}}};
}

ApiReply AccountService::PostScore(const ApiRequest& request) {
    // The mere presence of the field decides, so even an empty "round" goes to PostVerifiedScore.
    if (request.fields.count("round")) return PostVerifiedScore(request);
    if (!IsToken(request.bearer)) return Unauthenticated();
    ApiReply failure;
    auto game = GameOf(request, failure);
    auto score = FieldRules::ParseCount(Field(request, "score"), FieldRules::kMaxScore);
    if (!game || !score) {
        // A bad field is told only to a player who is logged in.
        if (!SessionOf(request)) return Unauthenticated();
        if (!game) return failure;
        return Message(422, "The score must be a whole number from 0 to 2000000000");
    }
    if (settings_.refuseUnverified) {
        if (!SessionOf(request)) return Unauthenticated();
        return Message(403, kUnverifiedRefused);
    }
    // The session is looked up in the score's own transaction.
    std::string today = ServerClock::Today();
    // No id means the store found no session for the token, hence the 401.
    auto id =
        store_.AddScore(Secrets::Hash(request.bearer), *game, today, *score, ServerClock::Now());
    if (!id) return Unauthenticated();
    return ApiReply{200, {{"message", "Score recorded"}, {"id", *id}, {"date", today}}};
}

ApiReply AccountService::ViewScores(const ApiRequest& request) {
    ApiReply failure;
    auto game = GameOf(request, failure);
    if (!game) return failure;
    const std::string date = Field(request, "date");
    if (!FieldRules::IsDate(date))
        return Message(422, "The date must be a real day written yyyy-MM-dd");
    // The counter is read before the version and the version before the board: an upload
    // landing in between makes the kept answer look stale at once, never fresh when it is not.
    std::uint64_t counter = store_.BoardCounter().Value();
    // The kept answer is looked up with both numbers, and Keep below files the new one under these
    // same values, not under values read after the board.
    std::int64_t version = store_.BoardVersion(*game, date);
    if (auto kept = boards_.Find(*game, date, version, counter)) return ApiReply::Raw(200, *kept);
    auto body = std::make_shared<std::string>();
    body->reserve(16 * 1024);
    // The keys in the order the JSON library writes them: sorted.
    std::string gameText = "{\"game\":{\"id\":";
    JsonText::Number(gameText, *game);
    gameText += ",\"name\":";
    // at() would throw for an unknown id, but GameOf has already found this one in
    // settings_.games.
    JsonText::Quote(gameText, settings_.games.at(*game));
    gameText += "},\"id\":";
    *body += "{\"data\":{\"scores\":[";
    bool first = true;
    // The setting that makes PostScore refuse plain scores is passed to the board query too.
    for (const BoardEntry& entry :
         store_.Board(*game, date, kBoardSize, settings_.refuseUnverified)) {
        // The comma goes before every entry but the first, so an empty board still gives valid
        // JSON: {"data":{"scores":[]}}.
        if (!first) *body += ',';
        first = false;
        *body += gameText;
        JsonText::Number(*body, entry.scoreId);
        *body += ",\"level\":0,\"score\":";
        JsonText::Number(*body, entry.score);
        *body += ",\"user\":{\"id\":";
        JsonText::Number(*body, entry.userId);
        *body += ",\"username\":";
        // Usernames are quoted by JsonText because they are players' text; a quotation mark
        // written raw would end the string early.
        JsonText::Quote(*body, entry.username);
        *body += entry.verified ? "},\"verified\":true}" : "},\"verified\":false}";
    }
    *body += "]}}";
    boards_.Keep(*game, date, version, counter, body);
    return ApiReply::Raw(200, *body);
}

ApiReply AccountService::Failed() {
    return Message(500, "The server could not answer, try again later");
}

// An early false leaves answer uncalled, so the caller can still pass the request to PostScore,
// which words the error replies. Otherwise the reply comes through answer once the store reports
// back.
bool AccountService::StartPostScore(const ApiRequest& request,
                                    std::function<void(ApiReply)> answer) {
    if (!IsToken(request.bearer)) return false;
    // A score to replay, or one to refuse, is answered by PostScore on a request thread.
    if (settings_.refuseUnverified || request.fields.count("round")) return false;
    ApiReply failure;
    auto game = GameOf(request, failure);
    auto score = FieldRules::ParseCount(Field(request, "score"), FieldRules::kMaxScore);
    if (!game || !score) return false;
    std::string today = ServerClock::Today();
    // Holds its own copy of today, so the reply names the day the score was filed under even if it
    // finishes after midnight.
    auto done = [today, answer = std::move(answer)](std::optional<std::int64_t> id,
                                                    std::exception_ptr error) {
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& what) {
                ServerLog::Error(std::string("request /api/v1/score failed: ") + what.what());
            }
            // The cause goes to the log alone; the player gets the general 500 text.
            answer(Failed());
        } else if (!id) {
            answer(Unauthenticated());
        } else {
            answer(ApiReply{200, {{"message", "Score recorded"}, {"id", *id}, {"date", today}}});
        }
    };
    return store_.SubmitScore(Secrets::Hash(request.bearer), *game, today, *score,
                              ServerClock::Now(), std::move(done));
}

// An empty result means only that no ready answer exists, so bad fields are not reported here;
// ViewScores gives the 422 for them.
std::optional<ApiReply> AccountService::CachedView(const ApiRequest& request) {
    SharedCounter& counter = store_.BoardCounter();
    if (!counter.Available()) return std::nullopt;
    ApiReply failure;
    auto game = GameOf(request, failure);
    const std::string date = Field(request, "date");
    if (!game || !FieldRules::IsDate(date)) return std::nullopt;
    // Judged by the counter alone, which spares the BoardVersion call that ViewScores makes.
    auto kept = boards_.Fresh(*game, date, counter.Value());
    if (!kept) return std::nullopt;
    return ApiReply::Raw(200, *kept);
}

}  // namespace dl
