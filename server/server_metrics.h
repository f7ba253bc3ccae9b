#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace dl {

// Counts of what the server does, written out in Prometheus' text format for /metrics: requests
// by route and status, their latency as a histogram per route, and gauges read when asked
// (queue lengths, connections in use, score groups). Safe from any thread.
class ServerMetrics {
public:
    using Read = std::function<double()>;

    // `routes` are the paths counted by name; any other path counts as "other", so that a
    // client cannot make up new series.
    explicit ServerMetrics(std::vector<std::string> routes);

    // `outcome` as in the access log: "refused" (a failure answered 200), "replay-refused"...
    void Request(const std::string& path, int status, double milliseconds,
                 const std::string& outcome = "");
    // A value read each time the text is made; `type` is "gauge" or "counter".
    void Add(const std::string& name, const std::string& help, const std::string& type, Read read);
    std::string Text() const;

private:
    struct Latency {
        std::vector<std::uint64_t> buckets;  // one per bound, not cumulative
        std::uint64_t count = 0;
        double sum = 0;
    };
    struct Reading {
        std::string name;
        std::string help;
        std::string type;
        Read read;
    };

    const std::string& RouteOf(const std::string& path) const;

    std::vector<std::string> routes_;
    std::vector<Reading> readings_;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::pair<std::string, std::string>, std::uint64_t> outcomes_;
    std::map<std::string, Latency> latency_;
};

}  // namespace dl
