/*
 * Runs SQL on one SQLite handle, keeping prepared statements for reuse and queueing this process's
 * writers on a mutex shared per file. A transaction holds that mutex from Begin until Commit or
 * Rollback, while a lone write in Run holds it for that call only; reads do not take it. Failures
 * surface as SqlError, and the outcome of writes and commits is also reported to WriteHealth.
 */
#include "sqlite_connection.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "write_health.h"

namespace dl {

namespace {

std::shared_ptr<std::mutex> WriteLockFor(const std::string& path) {
    static std::mutex guard;
    static std::map<std::string, std::weak_ptr<std::mutex>> locks;
    std::error_code error;
    // Different spellings of one path must give the same key, or two connections to a file would
    // get separate locks. The weak form also accepts a database file that does not exist yet.
    std::string key = std::filesystem::weakly_canonical(path, error).string();
    if (error) key = path;
    std::lock_guard lock(guard);
    // The map holds weak pointers, so a mutex lives only as long as someone holds it; an expired
    // entry is replaced by a new one.
    auto existing = locks[key].lock();
    if (!existing) {
        existing = std::make_shared<std::mutex>();
        locks[key] = existing;
    }
    return existing;
}

// Readies a kept statement for its next use, or finalizes a one-off, whatever way Run leaves.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    bool kept = false;
    ~StatementGuard() {
        // A reset keeps the bound values, so they are cleared too: a parameter left unbound in the
        // next use is then NULL, not a left-over.
        if (kept) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        } else {
            sqlite3_finalize(stmt);
        }
    }
};

// Statements with this many parameters or more are bulk loads, not worth keeping.
constexpr size_t kMostKeptParameters = 32;
constexpr size_t kMostKeptStatements = 256;

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path)
    : writeLock_(WriteLockFor(path)), writing_(*writeLock_, std::defer_lock) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite may hand out a handle even when opening fails. It is closed here because the
        // destructor does not run after a throwing constructor, and the message is copied first
        // because it belongs to the handle.
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError("cannot open SQLite database " + path + ": " + message);
    }
    // Writers from other connections or other server processes wait instead of failing.
    sqlite3_busy_timeout(db_, 15000);
    RunScript(
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "PRAGMA foreign_keys=ON;");
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses to close a handle that still has some.
    for (auto& [sql, stmt] : prepared_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

std::vector<SqlRow> SqliteConnection::Run(const std::string& sql,
                                          const std::vector<SqlValue>& params) {
    StatementGuard guard;
    auto kept = prepared_.find(sql);
    if (kept != prepared_.end()) {
        guard.stmt = kept->second;
        guard.kept = true;
    } else {
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &guard.stmt, nullptr) != SQLITE_OK) {
            throw SqlError(std::string("SQLite prepare failed: ") + sqlite3_errmsg(db_));
        }
        // A statement with 31 parameters is kept, one with 32 is finalized after this run. Once
        // 256 are kept, new SQL still runs, but as a one-off. The guard's flag changes only after
        // the map has taken the statement, so it has one owner throughout.
        if (params.size() < kMostKeptParameters && prepared_.size() < kMostKeptStatements) {
            prepared_.emplace(sql, guard.stmt);
            guard.kept = true;
        }
    }
    // Parameters are written $1, $2... as in PostgreSQL; SQLite treats them as names.
    for (size_t i = 0; i < params.size(); ++i) {
        std::string name = "$";
        name += std::to_string(i + 1);
        int index = sqlite3_bind_parameter_index(guard.stmt, name.c_str());
        // Index 0 means the SQL does not mention this parameter; its value is ignored.
        if (index == 0) continue;
        int rc;
        if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(guard.stmt, index, *number);
        } else {
            const std::string& text = std::get<std::string>(params[i]);
            rc = sqlite3_bind_text(guard.stmt, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw SqlError(std::string("SQLite bind failed: ") + sqlite3_errmsg(db_));
    }
    // A write outside a transaction takes the write lock for its own short commit.
    std::unique_lock<std::mutex> single(*writeLock_, std::defer_lock);
    const bool writes = !sqlite3_stmt_readonly(guard.stmt);
    // Within Begin and Commit this connection already owns the mutex, which is not recursive:
    // locking it again would hang.
    if (!writing_.owns_lock() && writes) single.lock();
    std::vector<SqlRow> rows;
    for (;;) {
        int rc = sqlite3_step(guard.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            // Only unique and primary key conflicts count as duplicates. They are refusals over
            // the data, so they are not reported as failed writes.
            bool duplicate = (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ||
                              sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY);
            std::string message = std::string("SQLite statement failed: ") + sqlite3_errmsg(db_);
            if (writes && !duplicate) WriteHealth::Failed(message);
            throw SqlError(message, duplicate);
        }
        int columns = sqlite3_column_count(guard.stmt);
        SqlRow row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(guard.stmt, c) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                // The text is fetched before its size, since fetching may convert the value (a
                // number, say) and the size must be that of the converted text.
                const auto* text = sqlite3_column_text(guard.stmt, c);
                int size = sqlite3_column_bytes(guard.stmt, c);
                row.emplace_back(std::string(reinterpret_cast<const char*>(text), size));
            }
        }
        rows.push_back(std::move(row));
    }
    // A transaction's writes count once it commits.
    if (writes && single.owns_lock()) WriteHealth::Succeeded();
    return rows;
}

void SqliteConnection::RunScript(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqlError("SQLite script failed: " + message);
    }
}

// IMMEDIATE takes the write lock at once, so two writers queue up instead of deadlocking.
void SqliteConnection::Begin() {
    // The process lock comes before SQLite's own. If BEGIN fails it must be given back here,
    // because a SqlTransaction whose constructor throws never runs its destructor.
    writing_.lock();
    try {
        RunScript("BEGIN IMMEDIATE");
    } catch (...) {
        writing_.unlock();
        throw;
    }
}

// A failed COMMIT can leave the transaction open, so it is rolled back here before the error goes
// on: SqlTransaction has already marked itself done and will not do it.
void SqliteConnection::Commit() {
    try {
        RunScript("COMMIT");
    } catch (const std::exception& error) {
        WriteHealth::Failed(error.what());
        Rollback();
        throw;
    }
    WriteHealth::Succeeded();
    if (writing_.owns_lock()) writing_.unlock();
}

void SqliteConnection::Rollback() {
    // SQLite ends a transaction by itself after some errors; autocommit is then on again and no
    // ROLLBACK is sent. The lock is released either way.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (writing_.owns_lock()) writing_.unlock();
}

bool SqliteConnection::Healthy() {
    try {
        // A plain read, so the check does not wait behind this process's writers.
        Run("SELECT 1", {});
        return true;
    } catch (const SqlError&) {
        return false;
    }
}

}  // namespace dl
