#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dl {

// A connection to a SQLite file in WAL mode with full syncing, so a commit survives a kill.
class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void RunScript(const std::string& sql) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool Healthy() override;
    std::string Dialect() const override { return "sqlite"; }

private:
    sqlite3* db_ = nullptr;
    // Each statement is prepared once per connection and reset after every use.
    std::unordered_map<std::string, sqlite3_stmt*> prepared_;
    // Writers of one file in this process queue on this lock instead of on SQLite's busy retries,
    // which sleep; other processes on the same file still meet the busy timeout.
    std::shared_ptr<std::mutex> writeLock_;
    std::unique_lock<std::mutex> writing_;
};

}  // namespace dl
