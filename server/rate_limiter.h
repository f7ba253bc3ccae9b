#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What a login attempt was let through with, for LoginSucceeded.
struct LoginTicket {
    bool allowed = false;
    // The account's count before this attempt.
    int accountHits = 0;
};

// Counts attempts of one kind per account and per client address in fixed windows, kept in the
// database so that every server instance sees the same counts.
//
// Logins are held back differently, so that nobody can lock an owner out of the account: past
// `perAccount` attempts each further one on the account waits a growing delay (30 s, doubling,
// at most the window), yet an attempt from an address with nothing counted against it in the
// window is always let through to the password check. An address is limited by how many
// different accounts it tries (a school or a carrier's address serves many players, and one of
// them mistyping ten times counts once), and past `perAddress` accounts it may go on trying the
// ones it tried, but no new one.
class RateLimiter {
public:
    static constexpr std::int64_t kFirstLoginDelay = 30;

    RateLimiter(AccountStore& store, RateSettings settings);

    // Counts an attempt against the account and the address; false (and nothing counted)
    // when either has used up its window. Call it before the check it guards.
    bool Take(const std::string& action, const std::string& account, const std::string& address);
    // After a success: the account starts afresh and the attempt no longer counts against
    // the address.
    void Succeeded(const std::string& action, const std::string& account,
                   const std::string& address);
    // Forgets the account's count.
    void Clear(const std::string& action, const std::string& account);
    // Counts a login attempt; refused (and nothing counted) while the account waits out its
    // delay or the address has tried too many accounts.
    LoginTicket TakeLogin(const std::string& account, const std::string& address);
    // After the right password: the attempt no longer counts against the address, and the
    // account starts afresh unless it was being held back (a guesser's delays stay).
    void LoginSucceeded(const std::string& account, const std::string& address,
                        const LoginTicket& ticket);
    // How long an account waits before its attempt number `hits` + 1; 0 while it is free.
    std::int64_t LoginDelay(int hits) const;
    // Counts a registration against its address and against everyone's total; false (and
    // nothing counted) when either is used up.
    bool TakeRegistration(const std::string& address);
    std::int64_t Window() const { return settings_.window; }

private:
    AccountStore& store_;
    RateSettings settings_;
    // The delays after `perAccount` attempts, one per further attempt, the last one for all
    // after it.
    std::vector<std::int64_t> delays_;
};

}  // namespace dl
