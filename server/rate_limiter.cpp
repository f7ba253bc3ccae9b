/*
 * Limits logins, registrations and other actions by counting hits in the store's buckets, kept per
 * account and per address over a time window. TakeLogin books an attempt before its outcome is
 * known, and LoginSucceeded takes it back using the ticket it got. Where two buckets are involved,
 * a refusal by the second gives back what the first took, so refused requests do not use up the
 * other limit. The counts live in the store, while the object holds the settings and a table of
 * delays.
 */
#include "rate_limiter.h"

#include <algorithm>

#include "secrets.h"
#include "server_clock.h"

namespace dl {

namespace {

// Buckets name accounts by a hash, so the table holds no login names or addresses in clear.
std::string AccountBucket(const std::string& action, const std::string& account) {
    return action + ":account:" + Secrets::KeyedHash(account);
}

std::string AddressBucket(const std::string& action, const std::string& address) {
    return action + ":address:" + address;
}

// One row per address and account tried from it, so that the address counts accounts.
std::string TriedBucket(const std::string& address, const std::string& account) {
    return "login:tried:" + address + ":" + Secrets::KeyedHash(account);
}

}  // namespace

RateLimiter::RateLimiter(AccountStore& store, RateSettings settings)
    : store_(store), settings_(settings) {
    // The first entry belongs to the count at which waiting starts, and the last equals the
    // window. A first delay of 30 with a window of 900 would give 30, 60, 120, 240, 480, 900.
    for (int hits = settings_.perAccount;; ++hits) {
        delays_.push_back(LoginDelay(hits));
        if (delays_.back() >= settings_.window) break;
    }
}

std::int64_t RateLimiter::LoginDelay(int hits) const {
    if (hits < settings_.perAccount) return 0;
    // With perAccount 5, the 7th hit gives 2 doublings, four times the first delay. The cap of 30
    // keeps the shift in range.
    int doublings = std::min(hits - settings_.perAccount, 30);
    return std::min(kFirstLoginDelay << doublings, settings_.window);
}

LoginTicket RateLimiter::TakeLogin(const std::string& account, const std::string& address) {
    std::int64_t now = ServerClock::Now();
    std::int64_t windowStart = now - settings_.window;
    const std::string tried = TriedBucket(address, account);
    const std::string addressBucket = AddressBucket("login", address);
    // A new account for this address counts against it; a full address tries no new one.
    bool clean = false;
    // With a limit of 1, this succeeds just for an account not yet tried from this address in the
    // window.
    bool newForAddress = store_.RateTake(tried, now, windowStart, 1).has_value();
    if (newForAddress) {
        auto hits = store_.RateTake(addressBucket, now, windowStart, settings_.perAddress);
        if (!hits) {
            // If the row stayed, the next try would take the account for a known one and pass by
            // the address limit.
            store_.RateClear(tried);
            return {};
        }
        clean = *hits == 1;
    }
    // The account's count lives as long as attempts keep coming: it is forgotten once a whole
    // window passes without one. Its window start is the time of the last attempt.
    auto hits = store_.RateTakeAfterDelay(AccountBucket("login", account), now, windowStart,
                                          settings_.perAccount, delays_, clean);
    // The count includes this attempt, so the ticket carries the number before it.
    if (hits) return LoginTicket{true, *hits - 1};
    if (newForAddress) {
        store_.RateClear(tried);
        store_.RateGiveBack(addressBucket, windowStart);
    }
    return {};
}

void RateLimiter::LoginSucceeded(const std::string& account, const std::string& address,
                                 const LoginTicket& ticket) {
    std::int64_t windowStart = ServerClock::Now() - settings_.window;
    const std::string accountBucket = AccountBucket("login", account);
    // With perAccount 5, a success on the 5th attempt has a ticket of 4 and wipes the count. On
    // the 6th the ticket is 5, so one hit is given back and the earlier failures still count.
    if (LoginDelay(ticket.accountHits) == 0) {
        store_.RateClear(accountBucket);
    } else {
        store_.RateGiveBack(accountBucket, windowStart);
    }
    const std::string tried = TriedBucket(address, account);
    // The address gets its hit back just when the row was still there, so a second login to the
    // same account does not give back twice.
    if (store_.RateClear(tried)) store_.RateGiveBack(AddressBucket("login", address), windowStart);
}

bool RateLimiter::Take(const std::string& action, const std::string& account,
                       const std::string& address) {
    std::int64_t now = ServerClock::Now();
    const std::string accountBucket = AccountBucket(action, account);
    if (!store_.RateTake(accountBucket, now, now - settings_.window, settings_.perAccount))
        return false;
    if (!store_.RateTake(AddressBucket(action, address), now, now - settings_.window,
                         settings_.perAddress)) {
        store_.RateGiveBack(accountBucket, now - settings_.window);
        return false;
    }
    return true;
}

void RateLimiter::Succeeded(const std::string& action, const std::string& account,
                            const std::string& address) {
    // The account's count is wiped, but the address gets back one hit, since other accounts share
    // that bucket.
    store_.RateClear(AccountBucket(action, account));
    store_.RateGiveBack(AddressBucket(action, address), ServerClock::Now() - settings_.window);
}

void RateLimiter::Clear(const std::string& action, const std::string& account) {
    store_.RateClear(AccountBucket(action, account));
}

bool RateLimiter::TakeRegistration(const std::string& address) {
    std::int64_t now = ServerClock::Now();
    std::int64_t windowStart = now - settings_.window;
    const std::string addressBucket = AddressBucket("register", address);
    if (!store_.RateTake(addressBucket, now, windowStart, settings_.registrationsPerAddress)) {
        return false;
    }
    // All addresses share this bucket. It is asked second, so an address already at its own limit
    // uses up none of it.
    if (!store_.RateTake("register:all", now, windowStart, settings_.registrations)) {
        store_.RateGiveBack(addressBucket, windowStart);
        return false;
    }
    return true;
}

}  // namespace dl
