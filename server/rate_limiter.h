#pragma once

#include <cstdint>
#include <string>

#include "account_store.h"

namespace dl {

// Counts attempts of one kind per account and per client address in fixed windows, kept in the
// database so that every server instance sees the same counts.
class RateLimiter {
public:
    RateLimiter(AccountStore& store, int perAccount, int perAddress, std::int64_t window)
        : store_(store), perAccount_(perAccount), perAddress_(perAddress), window_(window) {}

    bool Blocked(const std::string& action, const std::string& account, const std::string& address);
    void Hit(const std::string& action, const std::string& account, const std::string& address);
    // Forgets the account's count, after a success.
    void Clear(const std::string& action, const std::string& account);
    std::int64_t Window() const { return window_; }

private:
    AccountStore& store_;
    int perAccount_;
    int perAddress_;
    std::int64_t window_;
};

}  // namespace dl
