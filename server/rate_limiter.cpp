#include "rate_limiter.h"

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

}  // namespace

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
    if (!store_.RateTake("register:all", now, windowStart, settings_.registrations)) {
        store_.RateGiveBack(addressBucket, windowStart);
        return false;
    }
    return true;
}

}  // namespace dl
