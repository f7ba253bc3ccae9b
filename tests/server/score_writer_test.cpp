// The score writer's group transaction when the database gives it up for another's sake.

#include "score_writer.h"

#include <gtest/gtest.h>

#include <atomic>

namespace dl {
namespace {

// Answers the writer's statements as a database would, and fails the first `giveUps` commits
// the way PostgreSQL ends the loser of a deadlock.
class GivingUpConnection : public SqlConnection {
public:
    GivingUpConnection(std::atomic<int>& giveUps, std::atomic<int>& commits)
        : giveUps_(giveUps), commits_(commits) {}
    std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& params) override {
        if (sql.rfind("SELECT token_hash", 0) == 0) {
            return {{std::get<std::string>(params[0]), std::string("7")}};
        }
        if (sql.find("INTO scores") != std::string::npos) return {{std::to_string(++ids_)}};
        if (sql.find("INTO daily_best") != std::string::npos) return {{std::string("1")}};
        return {};
    }
    void RunScript(const std::string&) override {}
    void Begin() override {}
    void Commit() override {
        if (giveUps_-- > 0) throw SqlError("deadlock detected", false, true);
        ++commits_;
    }
    void Rollback() override {}
    bool Healthy() override { return true; }
    std::string Dialect() const override { return "postgresql"; }

private:
    std::atomic<int>& giveUps_;
    std::atomic<int>& commits_;
    int ids_ = 0;
};

TEST(ScoreWriter, AGroupGivenUpForAnotherIsTriedAgainABoundedNumberOfTimes) {
    for (int giveUps : {ScoreWriter::kMostTries - 1, ScoreWriter::kMostTries}) {
        std::atomic<int> left{giveUps};
        std::atomic<int> commits{0};
        ConnectionPool pool([&] { return std::make_unique<GivingUpConnection>(left, commits); }, 1);
        SharedCounter boards;
        ScoreWriter writer(pool, boards);
        if (giveUps < ScoreWriter::kMostTries) {
            EXPECT_TRUE(writer.Add("token", 100, 3, "2027-01-03", 500).has_value());
            EXPECT_EQ(commits.load(), 1);
        } else {
            // The last failure reaches the caller (a 500), and the writer goes on.
            EXPECT_THROW(writer.Add("token", 100, 3, "2027-01-03", 500), SqlError);
            EXPECT_TRUE(writer.Add("token", 101, 3, "2027-01-03", 600).has_value());
        }
    }
}

}  // namespace
}  // namespace dl
