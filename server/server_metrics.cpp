/*
 * Counts answered requests and writes the totals in the Prometheus text format. Request files each
 * answer under a known route, while Add registers values that are read only when Text is called.
 * One mutex guards the counters and the list of readings, but the readings themselves run after it
 * is released.
 */
#include "server_metrics.h"

#include <algorithm>
#include <cstdio>

namespace dl {

namespace {

// Upper bounds of the latency buckets, in seconds.
constexpr double kBounds[] = {0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

// 17 significant digits are enough to get the same double back when the text is read. The price is
// that 0.1 appears as 0.10000000000000001.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

// "other" has to stay the last entry, because RouteOf falls back on the last one.
ServerMetrics::ServerMetrics(std::vector<std::string> routes) : routes_(std::move(routes)) {
    routes_.push_back("other");
}

// Paths are matched whole. Sending unknown ones to "other" keeps the number of series bounded,
// however many different paths clients ask for.
const std::string& ServerMetrics::RouteOf(const std::string& path) const {
    auto found = std::find(routes_.begin(), routes_.end(), path);
    return found != routes_.end() ? *found : routes_.back();
}

void ServerMetrics::Request(const std::string& path, int status, double milliseconds,
                            const std::string& outcome) {
    const std::string& route = RouteOf(path);
    double seconds = milliseconds / 1000;
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    if (!outcome.empty()) ++outcomes_[{route, outcome}];
    Latency& latency = latency_[route];
    // A route's first request finds no buckets yet; for later ones this changes nothing.
    latency.buckets.resize(std::size(kBounds));
    for (size_t i = 0; i < std::size(kBounds); ++i) {
        // Only the first bucket that fits is raised: 30 ms is 0.03 s and goes to the one up to
        // 0.05. A request over 10 s fits none and shows only in the count and the sum.
        if (seconds <= kBounds[i]) {
            ++latency.buckets[i];
            break;
        }
    }
    ++latency.count;
    latency.sum += seconds;
}

void ServerMetrics::Add(const std::string& name, const std::string& help, const std::string& type,
                        Read read) {
    std::lock_guard lock(mutex_);
    readings_.push_back(Reading{name, help, type, std::move(read)});
}

std::string ServerMetrics::Text() const {
    std::vector<Reading> readings;
    std::string text;
    {
        std::lock_guard lock(mutex_);
        readings = readings_;
        text +=
            "# HELP doublane_requests_total Requests answered, by route and status.\n"
            "# TYPE doublane_requests_total counter\n";
        for (const auto& [key, count] : requests_) {
            text += "doublane_requests_total{route=\"" + key.first + "\",status=\"" +
                    std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
        }
        text +=
            "# HELP doublane_refusals_total Requests refused by the service, by route and kind: "
            "refused (a failed login, a name taken, a bad code; answered 200 with a text), "
            "replay-refused (a round's score its replay did not give).\n"
            "# TYPE doublane_refusals_total counter\n";
        for (const auto& [key, count] : outcomes_) {
            text += "doublane_refusals_total{route=\"" + key.first + "\",outcome=\"" + key.second +
                    "\"} " + std::to_string(count) + "\n";
        }
        text +=
            "# HELP doublane_request_seconds Time from a whole request to its answer, by route.\n"
            "# TYPE doublane_request_seconds histogram\n";
        for (const auto& [route, latency] : latency_) {
            const std::string label = "route=\"" + route + "\"";
            std::uint64_t below = 0;
            for (size_t i = 0; i < std::size(kBounds); ++i) {
                // Prometheus expects each bucket to include the smaller ones, so the single counts
                // are added up here: 2 and 3 are written as 2 and 5.
                below += latency.buckets[i];
                text += "doublane_request_seconds_bucket{" + label + ",le=\"" + Number(kBounds[i]) +
                        "\"} " + std::to_string(below) + "\n";
            }
            // The total count stands for the last bucket, which brings in the requests over 10 s.
            text += "doublane_request_seconds_bucket{" + label + ",le=\"+Inf\"} " +
                    std::to_string(latency.count) + "\n";
            text += "doublane_request_seconds_sum{" + label + "} " + Number(latency.sum) + "\n";
            text += "doublane_request_seconds_count{" + label + "} " +
                    std::to_string(latency.count) + "\n";
        }
    }
    // Read outside the lock: a reading may take locks of its own.
    for (const Reading& reading : readings) {
        text += "# HELP " + reading.name + " " + reading.help + "\n# TYPE " + reading.name + " " +
                reading.type + "\n" + reading.name + " " + Number(reading.read()) + "\n";
    }
    return text;
}

}  // namespace dl
