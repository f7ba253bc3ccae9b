/*
 * Runs SQL over one libpq connection and turns the results into rows of optional texts. Run binds
 * the parameters and, when they are few, goes through a prepared statement; Check turns a failed
 * result into an SqlError that tells duplicates and repeatable failures apart. Begin, Commit and
 * Rollback maintain inTransaction_, which decides when a successful write is reported to
 * WriteHealth: at once outside a transaction, at Commit inside one. Healthy revives a lost
 * connection and then has to forget the prepared statements, because they belonged to the old
 * session.
 */
#include "postgres_connection.h"

#include <libpq-fe.h>

#include <cstring>

#include "write_health.h"

namespace dl {

namespace {

constexpr Oid kInt8Oid = 20;

// Clears a result whatever way a call leaves.
struct ResultGuard {
    PGresult* result = nullptr;
    ~ResultGuard() { PQclear(result); }
};

// Without a result, as when libpq runs out of memory, the message comes from the connection. libpq
// ends its messages with a line break, which is cut off here.
std::string ErrorText(PGconn* conn, PGresult* result) {
    const char* text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    std::string message = text ? text : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

void Check(PGconn* conn, PGresult* result) {
    // For a null result libpq reports a fatal error, so that case throws as well.
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    bool duplicate = state && std::strcmp(state, "23505") == 0;
    // 23505 above is a broken unique constraint. These two are a deadlock and a serialization
    // failure, after which the same transaction may succeed if run again.
    bool retry = state && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0);
    throw SqlError("PostgreSQL statement failed: " + ErrorText(conn, result), duplicate, retry);
}

// Statements with this many parameters or more are bulk loads, not worth keeping.
constexpr size_t kMostKeptParameters = 32;
// Nothing is evicted: once the table is full, new texts run unprepared. As entries are never
// removed singly, the size plus one always gives an unused name.
constexpr size_t kMostKeptStatements = 256;

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url, const std::string& applicationName) {
    const char* keywords[] = {"dbname", "fallback_application_name", nullptr};
    const char* values[] = {url.c_str(), applicationName.c_str(), nullptr};
    if (applicationName.empty()) keywords[1] = nullptr;
    // The final 1 lets libpq read the URL given as dbname as a whole connection string.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The URL may hold a password, so only libpq's own message is passed on.
        std::string message = conn_ ? ErrorText(conn_, nullptr) : "out of memory";
        // libpq wants even a failed connection finished, and the destructor does not run when a
        // constructor throws.
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("cannot connect to PostgreSQL: " + message);
    }
    RunScript("SET client_min_messages TO WARNING");
}

PostgresConnection::~PostgresConnection() {
    PQfinish(conn_);
}

std::vector<SqlRow> PostgresConnection::Run(const std::string& sql,
                                            const std::vector<SqlValue>& params) {
    // Owns the texts that `values` points into, so it must live until the statement has run; it
    // has its full size from the start, so no text moves.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<Oid> types(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
            texts[i] = std::to_string(*number);
            types[i] = kInt8Oid;
        } else {
            texts[i] = std::get<std::string>(params[i]);
            types[i] = 0;  // let the server infer it from the column
        }
        values[i] = texts[i].c_str();
    }
    ResultGuard guard;
    const int count = static_cast<int>(params.size());
    if (params.size() < kMostKeptParameters) {
        // The parameter types are part of the statement: the same text bound with an integer
        // in place of a text is another statement.
        std::string key(types.size(), 'i');
        // An integer followed by a text puts "it" in front of the SQL.
        for (size_t i = 0; i < types.size(); ++i) key[i] = types[i] ? 'i' : 't';
        key += sql;
        auto kept = prepared_.find(key);
        if (kept == prepared_.end() && prepared_.size() < kMostKeptStatements) {
            std::string name = "dl" + std::to_string(prepared_.size() + 1);
            ResultGuard prepare;
            prepare.result = PQprepare(conn_, name.c_str(), sql.c_str(), count, types.data());
            // Checked before the table is touched, so a statement that fails to prepare leaves no
            // entry behind.
            Check(conn_, prepare.result);
            kept = prepared_.emplace(std::move(key), std::move(name)).first;
        }
        if (kept != prepared_.end()) {
            guard.result = PQexecPrepared(conn_, kept->second.c_str(), count, values.data(),
                                          nullptr, nullptr, 0);
        }
    }
    if (!guard.result) {
        guard.result = PQexecParams(conn_, sql.c_str(), count, types.data(), values.data(), nullptr,
                                    nullptr, 0);
    }
    const bool writes = WriteHealth::IsWrite(sql);
    try {
        Check(conn_, guard.result);
    } catch (const SqlError& error) {
        // A duplicate or a deadlock is an answer from a working database, so it does not count as
        // failing writes.
        if (writes && !error.duplicate && !error.retry) WriteHealth::Failed(error.what());
        throw;
    }
    // A transaction's writes count once it commits.
    if (writes && !inTransaction_) WriteHealth::Succeeded();
    std::vector<SqlRow> rows;
    int found = PQntuples(guard.result);
    int columns = PQnfields(guard.result);
    rows.reserve(found);
    for (int r = 0; r < found; ++r) {
        SqlRow row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // A null becomes nullopt and so stays distinct from an empty text.
            if (PQgetisnull(guard.result, r, c)) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(
                    std::string(PQgetvalue(guard.result, r, c), PQgetlength(guard.result, r, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresConnection::RunScript(const std::string& sql) {
    ResultGuard guard;
    guard.result = PQexec(conn_, sql.c_str());
    Check(conn_, guard.result);
}

void PostgresConnection::Begin() {
    RunScript("BEGIN");
    inTransaction_ = true;
}

void PostgresConnection::Commit() {
    // Cleared before the COMMIT, so that a Rollback after a failed one does nothing.
    inTransaction_ = false;
    try {
        RunScript("COMMIT");
    } catch (const SqlError& error) {
        if (!error.retry) WriteHealth::Failed(error.what());
        throw;
    }
    WriteHealth::Succeeded();
}

void PostgresConnection::Rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    // The outcome is not checked, so a rollback made while another error is being handled does not
    // throw over it.
    PGresult* result = PQexec(conn_, "ROLLBACK");
    PQclear(result);
}

bool PostgresConnection::Healthy() {
    if (PQstatus(conn_) != CONNECTION_OK) {
        PQreset(conn_);
        inTransaction_ = false;
        prepared_.clear();
        if (PQstatus(conn_) != CONNECTION_OK) return false;
    }
    try {
        // PQstatus tells what libpq last knew and can still say OK for a link that has since
        // dropped; a round trip finds out.
        Run("SELECT 1", {});
        return true;
    } catch (const SqlError&) {
        return false;
    }
}

}  // namespace dl
