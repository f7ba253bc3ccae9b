/*
 * Reads the service's JSON answers into the account records and writes the item record back as
 * JSON. Each Parse requires a JSON object, walks it with a Reader into a local record, and hands
 * that to out only when no member was wrong, so a failed parse leaves out as it was. A missing or
 * null member keeps its default, so even an empty object parses; callers check for what they need,
 * as the login does with the token. After the Reader's first failure its lookups find nothing,
 * which lets the parsers test for errors once at the end.
 */
#include "online/record_json.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace dl {

namespace {

using nlohmann::json;

// Walks one parsed answer; the first wrong member stops the parse with its path.
class Reader {
public:
    // Once false it stays false, and each later read returns without touching its target.
    bool ok = true;
    std::string error;

    // The object under key, or nullptr when it is missing or null (or a member was wrong).
    const json* Object(const json& parent, const char* key, const std::string& path) {
        const json* member = Member(parent, key);
        if (!member) return nullptr;
        // path is empty or ends with a dot, so the message reads like "data.user is not an
        // object".
        if (!member->is_object()) return Fail(path + key + " is not an object");
        return member;
    }
    // nullptr stands for both an absent list and a wrong type; ok tells the two apart.
    const json* Array(const json& parent, const char* key, const std::string& path) {
        const json* member = Member(parent, key);
        if (!member) return nullptr;
        if (!member->is_array()) return Fail(path + key + " is not a list");
        return member;
    }
    // Takes only JSON integers within int's range: 7 is read, while 7.0, "7" and 3000000000 fail
    // the parse. out changes only when the value is taken.
    void Int(const json& parent, const char* key, int& out, const std::string& path) {
        const json* member = Member(parent, key);
        if (!member) return;
        if (member->is_number_integer()) {
            // A large unsigned value must not be read as int64_t: 18446744073709551615 would
            // become -1 and pass the range check. Going through long double lets both kinds be
            // compared with the same limits.
            const auto value = member->is_number_unsigned()
                                   ? static_cast<long double>(member->get<uint64_t>())
                                   : static_cast<long double>(member->get<int64_t>());
            if (value >= std::numeric_limits<int>::min() &&
                value <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(value);
                return;
            }
        }
        // Integers outside int's range fall through to here as well and get the same message.
        Fail(path + key + " is not a whole number");
    }
    // Strict about the type: 0, 1 and "true" fail the parse.
    void Bool(const json& parent, const char* key, bool& out, const std::string& path) {
        const json* member = Member(parent, key);
        if (!member) return;
        if (member->is_boolean()) {
            out = member->get<bool>();
            return;
        }
        Fail(path + key + " is not true or false");
    }
    // Numbers are not converted: a score sent as 120 instead of "120" fails the parse.
    void Text(const json& parent, const char* key, std::string& out, const std::string& path) {
        const json* member = Member(parent, key);
        if (!member) return;
        if (member->is_string()) {
            out = member->get<std::string>();
            return;
        }
        Fail(path + key + " is not a text");
    }

private:
    // All five readers go through here, which is how one failure stops the rest. The pointer leads
    // into the parsed document, so it is good only while that document lives unchanged.
    const json* Member(const json& parent, const char* key) {
        if (!ok) return nullptr;
        const auto it = parent.find(key);
        if (it == parent.end() || it->is_null()) return nullptr;
        return &*it;
    }
    // Keeps the first reason and ignores later ones. It returns nullptr so that Object and Array
    // can pass the result straight on.
    const json* Fail(std::string why) {
        if (ok) error = std::move(why);
        ok = false;
        return nullptr;
    }
};

bool ParseObject(const std::string& text, json& out, std::string& error) {
    // The false turns exceptions off; text that is not JSON comes back as a discarded value
    // instead.
    out = json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = "the answer is not JSON";
        return false;
    }
    // Valid JSON such as [] or 5 is refused here, since the parsers look members up by key.
    if (!out.is_object()) {
        error = "the answer is not a JSON object";
        return false;
    }
    return true;
}

// Shared by two layouts: AllData has these fields under "data", UserItemData at the top level.
// path only affects the error text.
void ReadItems(Reader& r, const json& j, UserItemData& items, const std::string& path) {
    r.Int(j, "destroy1Blocks", items.destroy1Blocks, path);
    r.Int(j, "remove1Columns", items.remove1Columns, path);
    r.Int(j, "remove3Line", items.remove3Line, path);
    r.Int(j, "coin", items.coin, path);
}

// Leaves error alone on success, so callers should read it only after a false result.
bool Finish(Reader& r, std::string& error) {
    if (!r.ok) error = r.error;
    return r.ok;
}

}  // namespace

bool RecordJson::Parse(const std::string& text, Root& out, std::string& error) {
    json j;
    if (!ParseObject(text, j, error)) return false;
    Reader r;
    Root root;
    if (const json* data = r.Object(j, "data", ""))
        if (const json* user = r.Object(*data, "user", "data.")) {
            const std::string at = "data.user.";
            User& u = root.data.user;
            r.Int(*user, "id", u.id, at);
            r.Text(*user, "username", u.username, at);
            r.Text(*user, "email", u.email, at);
            r.Int(*user, "status", u.status, at);
            r.Text(*user, "token", u.token, at);
            if (const json* best = r.Object(*user, "today_highest_score", at)) {
                const std::string bestAt = at + "today_highest_score.";
                TodayHighestScore& t = u.today_highest_score;
                // The members of this object are all texts, ids and score included, unlike the
                // user's own numeric id; Manager::userData turns the score into a number.
                r.Text(*best, "id", t.id, bestAt);
                r.Text(*best, "game_id", t.game_id, bestAt);
                r.Text(*best, "user_id", t.user_id, bestAt);
                r.Text(*best, "score", t.score, bestAt);
                r.Text(*best, "date", t.date, bestAt);
            }
            r.Int(*user, "installation_gift", u.installation_gift, at);
            r.Int(*user, "daily_gift", u.daily_gift, at);
        }
    if (!Finish(r, error)) return false;
    out = std::move(root);
    return true;
}

bool RecordJson::Parse(const std::string& text, AllData& out, std::string& error) {
    json j;
    if (!ParseObject(text, j, error)) return false;
    Reader r;
    AllData all;
    if (const json* data = r.Object(j, "data", "")) ReadItems(r, *data, all.data, "data.");
    if (!Finish(r, error)) return false;
    out = all;
    return true;
}

bool RecordJson::Parse(const std::string& text, UserItemData& out, std::string& error) {
    json j;
    if (!ParseObject(text, j, error)) return false;
    Reader r;
    UserItemData items;
    ReadItems(r, j, items, "");
    if (!Finish(r, error)) return false;
    out = items;
    return true;
}

// One wrong entry refuses the whole list, including the good entries before it.
bool RecordJson::Parse(const std::string& text, LeaderBoardRoot& out, std::string& error) {
    json j;
    if (!ParseObject(text, j, error)) return false;
    Reader r;
    LeaderBoardRoot board;
    if (const json* data = r.Object(j, "data", ""))
        if (const json* scores = r.Array(*data, "scores", "data.")) {
            board.data.scores.reserve(scores->size());
            // Stops after the entry in which a member was wrong; that entry is still pushed, but
            // Finish then fails and the board is dropped.
            for (size_t i = 0; i < scores->size() && r.ok; ++i) {
                const json& entry = (*scores)[i];
                const std::string at = "data.scores[" + std::to_string(i) + "].";
                Score s;
                // A null entry is kept as a default Score, so later entries keep their positions.
                if (!entry.is_null()) {
                    if (!entry.is_object()) {
                        // Entries are reached by index, not through the Reader, so the type check
                        // and the message are made here. Cutting the last dot gives
                        // "data.scores[3] is not an object". No earlier error is lost, as the loop
                        // only gets here while r.ok holds.
                        error = at.substr(0, at.size() - 1) + " is not an object";
                        return false;
                    }
                    r.Int(entry, "id", s.id, at);
                    if (const json* game = r.Object(entry, "game", at)) {
                        r.Int(*game, "id", s.game.id, at + "game.");
                        r.Text(*game, "name", s.game.name, at + "game.");
                    }
                    r.Int(entry, "score", s.score, at);
                    r.Int(entry, "level", s.level, at);
                    r.Bool(entry, "verified", s.verified, at);
                    if (const json* user = r.Object(entry, "user", at)) {
                        r.Int(*user, "id", s.user.id, at + "user.");
                        r.Text(*user, "username", s.user.username, at + "user.");
                        r.Text(*user, "email", s.user.email, at + "user.");
                        r.Text(*user, "token", s.user.token, at + "user.");
                    }
                }
                board.data.scores.push_back(std::move(s));
            }
        }
    if (!Finish(r, error)) return false;
    out = std::move(board);
    return true;
}

// The values are integers, so nothing needs escaping: 1, 0, 2 and 50 give
// {"destroy1Blocks":1,"remove1Columns":0,"remove3Line":2,"coin":50}.
std::string RecordJson::Write(const UserItemData& items) {
    // nlohmann's objects sort their keys; the service expects the field order, so write it out.
    return "{\"destroy1Blocks\":" + std::to_string(items.destroy1Blocks) +
           ",\"remove1Columns\":" + std::to_string(items.remove1Columns) +
           ",\"remove3Line\":" + std::to_string(items.remove3Line) +
           ",\"coin\":" + std::to_string(items.coin) + "}";
}

// Gives an empty string when the text is not JSON or has no textual "message";
// Manager::FailureText then falls back to the status.
std::string RecordJson::Message(const std::string& text) {
    const json j = json::parse(text, nullptr, false);
    // A discarded parse is not an object either, so this one test also covers broken JSON.
    if (j.is_object()) {
        const auto it = j.find("message");
        if (it != j.end() && it->is_string()) return it->get<std::string>();
    }
    return {};
}

}  // namespace dl
