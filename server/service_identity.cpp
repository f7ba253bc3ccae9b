/*
 * Makes instances that share a database agree on a key fingerprint and a time zone. In one write
 * transaction, Check stores its own values where none are kept and reads back what is there; it
 * compares them after the commit. A mismatch throws, and the stored values stay as they were.
 */
#include "service_identity.h"

#include <stdexcept>

#include "sql_transaction.h"

namespace dl {

namespace {

// Returns the value kept under `name`, keeping `value` there first when there is none.
std::string Kept(SqlConnection& conn, const std::string& name, const std::string& value) {
    // ON CONFLICT DO NOTHING leaves an earlier row alone, so the SELECT below yields the first
    // instance's value, not this one's.
    conn.Run("INSERT INTO service_settings (name, value) VALUES ($1, $2) ON CONFLICT DO NOTHING",
             {name, value});
    auto rows = conn.Run("SELECT value FROM service_settings WHERE name = $1", {name});
    return rows.empty() ? value : rows[0][0].value_or("");
}

}  // namespace

void ServiceIdentity::Check(SqlConnection& conn, const std::string& keyFingerprint,
                            const std::string& timeZone) {
    SqlTransaction tx(conn);
    std::string key = Kept(conn, "key_fingerprint", keyFingerprint);
    std::string zone = Kept(conn, "time_zone", timeZone);
    tx.Commit();
    if (key != keyFingerprint) {
        throw std::runtime_error(
            "this server key is not the one the database was set up with: every instance on one "
            "database needs a copy of the same key file (--secret-file)");
    }
    if (zone != timeZone) {
        throw std::runtime_error("the database keeps the leaderboard day in time zone " + zone +
                                 ", this instance runs in " + timeZone +
                                 ": start it with --time-zone " + zone);
    }
}

}  // namespace dl
