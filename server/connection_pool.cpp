/*
 * Lends connections through Lease objects, whose destructor hands the connection back or, during
 * an exception, has it closed. The mutex guards idle_ and open_, and open_ counts idle and lent
 * connections together.
 */
#include "connection_pool.h"

#include <exception>

namespace dl {

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> conn)
    : pool_(pool), conn_(std::move(conn)), exceptionsAtStart_(std::uncaught_exceptions()) {}

ConnectionPool::Lease::~Lease() {
    // Compared with the count at the start, so a lease taken during an earlier unwinding (1 then,
    // 1 now) still keeps its connection.
    bool unwinding = std::uncaught_exceptions() > exceptionsAtStart_;
    if (!unwinding) conn_->Rollback();
    pool_.Release(std::move(conn_), !unwinding);
}

ConnectionPool::ConnectionPool(Factory factory, size_t limit)
    : factory_(std::move(factory)), limit_(limit == 0 ? 1 : limit) {}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < limit_; });
    if (!idle_.empty()) {
        auto conn = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(conn));
    }
    // Counted before unlocking, so threads connecting at the same time cannot pass the limit; a
    // failed connect gives the slot back.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, factory_());
    } catch (...) {
        lock.lock();
        --open_;
        freed_.notify_one();
        throw;
    }
}

size_t ConnectionPool::OpenCount() {
    std::lock_guard lock(mutex_);
    return open_;
}

size_t ConnectionPool::InUse() {
    std::lock_guard lock(mutex_);
    return open_ - idle_.size();
}

void ConnectionPool::Release(std::unique_ptr<SqlConnection> conn, bool keep) {
    std::lock_guard lock(mutex_);
    if (keep) {
        idle_.push_back(std::move(conn));
    } else {
        conn.reset();
        --open_;
    }
    freed_.notify_one();
}

}  // namespace dl
