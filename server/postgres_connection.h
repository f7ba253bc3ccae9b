#pragma once

#include <string>
#include <unordered_map>

#include "sql_connection.h"

struct pg_conn;

namespace dl {

// A connection to PostgreSQL through libpq, given a postgresql:// URL. `applicationName` names
// the connection in pg_stat_activity unless the URL names it itself.
class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url, const std::string& applicationName = "");
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void RunScript(const std::string& sql) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool Healthy() override;
    std::string Dialect() const override { return "postgresql"; }

private:
    pg_conn* conn_ = nullptr;
    // Each statement is prepared once per connection (under a name of its own) and then only
    // executed; a reconnect forgets them.
    std::unordered_map<std::string, std::string> prepared_;
    bool inTransaction_ = false;
};

}  // namespace dl
