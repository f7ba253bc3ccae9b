#pragma once

#include "sql_connection.h"

namespace dl {

// A write transaction on a leased connection that rolls back unless committed.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& conn) : conn_(conn) { conn_.Begin(); }
    ~SqlTransaction() {
        if (!done_) conn_.Rollback();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void Commit() {
        done_ = true;
        conn_.Commit();
    }

private:
    SqlConnection& conn_;
    bool done_ = false;
};

}  // namespace dl
