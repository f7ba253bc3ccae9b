#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace dl {

// One bound parameter of a query: an integer or a text.
using SqlValue = std::variant<std::int64_t, std::string>;

// One result row: each column as text, or nothing for NULL.
using SqlRow = std::vector<std::optional<std::string>>;

// A failed statement; `duplicate` is set when a unique key refused the row, `retry` when the
// database gave the transaction up to let another one through (a deadlock or a serialisation
// failure): the same transaction again may well pass.
class SqlError : public std::runtime_error {
public:
    SqlError(const std::string& what, bool duplicate = false, bool retry = false)
        : std::runtime_error(what), duplicate(duplicate), retry(retry) {}
    bool duplicate;
    bool retry;
};

// One connection to a database, speaking the SQL both stores accept ($1, $2... parameters).
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Runs one statement with its parameters and returns the rows it produced.
    virtual std::vector<SqlRow> Run(const std::string& sql,
                                    const std::vector<SqlValue>& params = {}) = 0;
    // Runs statements without parameters (schema scripts).
    virtual void RunScript(const std::string& sql) = 0;
    // Starts a write transaction; commit or roll back with the two below.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Makes sure the link to the database works, reconnecting when it was lost.
    virtual bool Healthy() = 0;
    // "sqlite" or "postgresql": the schema differs in a few column types.
    virtual std::string Dialect() const = 0;
};

}  // namespace dl
