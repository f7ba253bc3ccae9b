#pragma once

#include <functional>
#include <string>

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
};

}  // namespace dl
