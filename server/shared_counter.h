#pragma once

#include <cstdint>
#include <string>

namespace dl {

// A counter kept in a small file beside the SQLite database and mapped into the memory of every
// instance serving that file. A commit that changes a leaderboard raises it before the upload is
// answered, so an instance that finds it unchanged knows that no board has changed since, without
// asking the database. Without a file (PostgreSQL, or a folder it cannot be made in) it is not
// available and every answer asks the database.
class SharedCounter {
public:
    SharedCounter() = default;
    // Throws when the file cannot be given its blocks (a full disk).
    explicit SharedCounter(const std::string& path);
    ~SharedCounter();
    SharedCounter(const SharedCounter&) = delete;
    SharedCounter& operator=(const SharedCounter&) = delete;

    bool Available() const { return value_ != nullptr; }
    // 0 when not available.
    std::uint64_t Value() const;
    void Raise();

private:
    std::uint64_t* value_ = nullptr;
};

}  // namespace dl
