#pragma once

#include "sql_connection.h"

namespace dl {

// Creates the tables of the account service and upgrades an older database to the current layout.
class Schema {
public:
    static constexpr int kVersion = 5;

    // Safe to run from several server instances starting at once.
    static void Migrate(SqlConnection& conn);
};

}  // namespace dl
