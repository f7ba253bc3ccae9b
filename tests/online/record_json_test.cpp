// The service's answers as records: missing and null members keep their defaults, wrong types
// and non-JSON fail without touching what the caller had, and the item record writes back in
// field order.
#include "online/record_json.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

// The record is filled beforehand with "keep" and 9, values that no body contains, so each check
// tells two outcomes apart. A successful parse leaves either the body's value or the default, even
// for a member the body omits, while a failed parse leaves the marker. That is why the failing
// rows expect "keep" and 9.
TEST(RecordJsonTest, LoginAnswersReadWithDefaultsAndRefuseWrongTypes) {
    struct Case {
        const char* body;
        bool ok;
        std::string name, token, score;
        int status, gift;
    };
    // The status 4294967296 is 2 to the power of 32. Cut down to 32 bits it would read as 0, so
    // that row proves that a number out of range is refused and not wrapped.
    const Case cases[] = {
        {R"({"data":{"user":{"id":1,"username":"mira","status":1,"token":"t",)"
         R"("today_highest_score":{"score":"77"},"installation_gift":1,"daily_gift":1,"x":[1]}}})",
         true, "mira", "t", "77", 1, 1},
        {R"({"data":{"user":{"username":"mira","token":null,"today_highest_score":null}}})", true,
         "mira", "", "", 0, 0},
        {R"({"data":null})", true, "", "", "", 0, 0},
        {R"({})", true, "", "", "", 0, 0},
        {R"({"data":{"user":{"status":"1"}}})", false, "keep", "keep", "keep", 9, 9},
        {R"({"data":{"user":{"status":4294967296}}})", false, "keep", "keep", "keep", 9, 9},
        {R"({"data":{"user":{"today_highest_score":{"score":77}}}})", false, "keep", "keep", "keep",
         9, 9},
        {R"({"data":[]})", false, "keep", "keep", "keep", 9, 9},
        {R"("just text")", false, "keep", "keep", "keep", 9, 9},
        {R"({"data":)", false, "keep", "keep", "keep", 9, 9},
        {"", false, "keep", "keep", "keep", 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Root root;
        root.data.user.username = root.data.user.token = "keep";
        root.data.user.today_highest_score.score = "keep";
        root.data.user.status = root.data.user.installation_gift = 9;
        std::string error;
        EXPECT_EQ(RecordJson::Parse(c.body, root, error), c.ok);
        // The error text doubles as a success flag: it is empty exactly when the parse succeeds.
        // It is declared inside the loop, so no message carries over from an earlier row.
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(root.data.user.username, c.name);
        EXPECT_EQ(root.data.user.token, c.token);
        EXPECT_EQ(root.data.user.today_highest_score.score, c.score);
        EXPECT_EQ(root.data.user.status, c.status);
        EXPECT_EQ(root.data.user.installation_gift, c.gift);
    }
}

TEST(RecordJsonTest, LeaderboardEntriesKeepTheirOrderAndTheirDefaults) {
    LeaderBoardRoot board;
    std::string error;
    ASSERT_TRUE(RecordJson::Parse(
        R"({"data":{"scores":[{"score":30,"user":{"username":"b"}},{"user":null},null,)"
        R"({"score":10,"level":2,"game":{"id":3,"name":"Doublane"},"user":{"id":4,"username":"a"}}]}})",
        board, error))
        << error;
    // A bare null in the list still takes a place and becomes an entry of defaults. The four
    // elements therefore stay four, and the last one is found at index 3.
    ASSERT_EQ(board.data.scores.size(), 4u);
    EXPECT_EQ(board.data.scores[0].user.username, "b");
    EXPECT_EQ(board.data.scores[0].score, 30);
    EXPECT_EQ(board.data.scores[1].user.username, "");
    EXPECT_EQ(board.data.scores[2].score, 0);
    EXPECT_EQ(board.data.scores[3].user.username, "a");
    EXPECT_EQ(board.data.scores[3].game.name, "Doublane");

    // The same board is reused without a reset, so a bad body that changed it even partly would
    // show in the size check.
    for (const char* bad : {R"({"data":{"scores":{}}})", R"({"data":{"scores":[1]}})",
                            R"({"data":{"scores":[{"score":"30"}]}})",
                            R"({"data":{"scores":[{"user":{"username":5}}]}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(RecordJson::Parse(bad, board, error));
        EXPECT_EQ(board.data.scores.size(), 4u);  // what was there stays
    }
    // A missing list in a valid answer empties the old entries, whereas the failed parses above
    // kept them.
    ASSERT_TRUE(RecordJson::Parse(R"({"data":{}})", board, error));
    EXPECT_TRUE(board.data.scores.empty());
}

TEST(RecordJsonTest, TheItemRecordWritesCompactlyInFieldOrderAndReadsBack) {
    // The values cover a negative number and 2147483647, the largest 32-bit signed integer, to
    // show that both survive the round trip.
    const UserItemData items{1, -2, 3, 2147483647};
    const std::string text = RecordJson::Write(items);
    EXPECT_EQ(text,
              R"({"destroy1Blocks":1,"remove1Columns":-2,"remove3Line":3,"coin":2147483647})");
    UserItemData back;
    std::string error;
    ASSERT_TRUE(RecordJson::Parse(text, back, error));
    EXPECT_EQ(back.remove1Columns, -2);
    EXPECT_EQ(back.coin, 2147483647);
    AllData all;
    ASSERT_TRUE(RecordJson::Parse(R"({"data":{"coin":5}})", all, error));
    EXPECT_EQ(all.data.coin, 5);
    EXPECT_EQ(all.data.destroy1Blocks, 0);
}

TEST(RecordJsonTest, TheMessageOfATextAnswer) {
    EXPECT_EQ(RecordJson::Message(R"({"message":"Too many attempts"})"), "Too many attempts");
    // A member of the wrong type and a text that is not JSON both give an empty message, so a
    // caller cannot tell them apart by the result.
    EXPECT_EQ(RecordJson::Message(R"({"message":5})"), "");
    EXPECT_EQ(RecordJson::Message("Too many attempts"), "");
}

}  // namespace
}  // namespace dl
