#pragma once

#include <cstdint>
#include <string>

#include "account_store.h"

namespace dl {

struct RateSettings {
    // Attempts per account in one window; for logins, the attempts before the delays begin.
    int perAccount = 10;
    // Attempts per client address in one window; for logins, the accounts tried from there.
    int perAddress = 50;
    std::int64_t window = 900;
    // Registrations (and so activation mails) per address, and from everyone together.
    int registrationsPerAddress = 10;
    int registrations = 500;
};

// Counts attempts of one kind per account and per client address in fixed windows, kept in the
// database so that every server instance sees the same counts.
class RateLimiter {
public:
    RateLimiter(AccountStore& store, RateSettings settings) : store_(store), settings_(settings) {}

    // Counts an attempt against the account and the address; false (and nothing counted)
    // when either has used up its window. Call it before the check it guards.
    bool Take(const std::string& action, const std::string& account, const std::string& address);
    // After a success: the account starts afresh and the attempt no longer counts against
    // the address.
    void Succeeded(const std::string& action, const std::string& account,
                   const std::string& address);
    // Forgets the account's count.
    void Clear(const std::string& action, const std::string& account);
    // Counts a registration against its address and against everyone's total; false (and
    // nothing counted) when either is used up.
    bool TakeRegistration(const std::string& address);
    std::int64_t Window() const { return settings_.window; }

private:
    AccountStore& store_;
    RateSettings settings_;
};

}  // namespace dl
