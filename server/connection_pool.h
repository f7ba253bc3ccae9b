#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sql_connection.h"
#include "sql_transaction.h"

namespace dl {

// Hands out database connections to request threads, opening them on demand up to a limit.
class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    // A borrowed connection; it goes back to the pool when the lease ends. A lease that ends
    // while an exception is on its way out drops the connection, which may be broken.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> conn);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection& operator*() { return *conn_; }
        SqlConnection* operator->() { return conn_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<SqlConnection> conn_;
        int exceptionsAtStart_;
    };

    ConnectionPool(Factory factory, size_t limit);

    Lease Acquire();
    // Connections open in the pool, and those of them lent out now.
    size_t OpenCount();
    size_t InUse();
    // A connection of the caller's own, outside the pool and its limit.
    std::unique_ptr<SqlConnection> Open() { return factory_(); }

private:
    void Release(std::unique_ptr<SqlConnection> conn, bool keep);

    Factory factory_;
    size_t limit_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}  // namespace dl
