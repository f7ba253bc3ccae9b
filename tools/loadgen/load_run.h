#pragma once

#include <functional>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace dl {

struct LoadFigures {
    std::string name;
    int sent = 0;
    int ok = 0;
    double seconds = 0;
    double perSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

// Sends one kind of request from several threads until a count or a time limit is reached, and
// measures throughput and latency.
class LoadRun {
public:
    // `send` makes request number `index` on the thread's own keep-alive client and says whether
    // the answer was the expected one.
    using Send = std::function<bool(httplib::Client& client, int index)>;

    static LoadFigures Measure(const std::string& name, int port, int requests, int concurrency,
                               double timeLimitSeconds, const Send& send);

    // Several kinds of request interleaved and spread over several servers: request `index` is
    // of kind `kindOf(index)` and goes to the thread's client of server `index % ports`. One row
    // of figures per kind, each from that kind's requests alone; the seconds are the whole run's.
    static std::vector<LoadFigures> MeasureMixed(const std::vector<std::string>& kinds,
                                                 const std::vector<int>& ports, int requests,
                                                 int concurrency, double timeLimitSeconds,
                                                 const std::function<int(int index)>& kindOf,
                                                 const Send& send);
};

}  // namespace dl
