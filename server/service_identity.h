#pragma once

#include <string>

#include "sql_connection.h"

namespace dl {

// What every instance on one database must agree on, kept in the database by the first one:
// the fingerprint of the server key (codes and queued mails made by one instance must open on
// another) and the time zone of the leaderboard day.
class ServiceIdentity {
public:
    // Records the two on a database that has none yet, and otherwise compares them; throws
    // std::runtime_error saying what differs and how to start this instance instead.
    static void Check(SqlConnection& conn, const std::string& keyFingerprint,
                      const std::string& timeZone);
};

}  // namespace dl
