#include "rate_limiter.h"

#include "secrets.h"
#include "server_clock.h"

namespace dl {

namespace {

// Buckets name accounts by a hash, so the table holds no login names or addresses in clear.
std::string AccountBucket(const std::string& action, const std::string& account) {
    return action + ":account:" + Secrets::Hash(account);
}

std::string AddressBucket(const std::string& action, const std::string& address) {
    return action + ":address:" + address;
}

}  // namespace

bool RateLimiter::Blocked(const std::string& action, const std::string& account,
                          const std::string& address) {
    std::int64_t since = ServerClock::Now() - window_;
    return store_.RateHits(AccountBucket(action, account), since) >= perAccount_ ||
           store_.RateHits(AddressBucket(action, address), since) >= perAddress_;
}

void RateLimiter::Hit(const std::string& action, const std::string& account,
                      const std::string& address) {
    std::int64_t now = ServerClock::Now();
    store_.RateHit(AccountBucket(action, account), now, now - window_);
    store_.RateHit(AddressBucket(action, address), now, now - window_);
}

void RateLimiter::Clear(const std::string& action, const std::string& account) {
    store_.RateClear(AccountBucket(action, account));
}

}  // namespace dl
