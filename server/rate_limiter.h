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

    // Counts an attempt against the account and the address; false (and nothing counted)
    // when either has used up its window. Call it before the check it guards.
    bool Take(const std::string& action, const std::string& account, const std::string& address);
    // After a success: the account starts afresh and the attempt no longer counts against
    // the address.
    void Succeeded(const std::string& action, const std::string& account,
                   const std::string& address);
    // Forgets the account's count.
    void Clear(const std::string& action, const std::string& account);
    std::int64_t Window() const { return window_; }

private:
    AccountStore& store_;
    int perAccount_;
    int perAddress_;
    std::int64_t window_;
};

}  // namespace dl
