#include "load_run.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace dl {

LoadFigures LoadRun::Measure(const std::string& name, int port, int requests, int concurrency,
                             double timeLimitSeconds, const Send& send) {
    using Clock = std::chrono::steady_clock;
    std::atomic<int> next{0};
    std::atomic<int> ok{0};
    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(requests));
    auto start = Clock::now();
    auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(timeLimitSeconds));
    std::vector<std::thread> threads;
    for (int t = 0; t < concurrency; ++t) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            std::vector<double> mine;
            for (;;) {
                int index = next++;
                // Tested before a request, not during it: one already under way at the deadline is
                // finished and counted.
                if (index >= requests || Clock::now() >= deadline) break;
                auto before = Clock::now();
                bool good = send(client, index);
                // Failed requests are timed too, so `sent` covers them and `ok` may be lower.
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                if (good) ++ok;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& thread : threads) thread.join();
    LoadFigures figures;
    figures.name = name;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.sent = static_cast<int>(latencies.size());
    figures.ok = ok;
    figures.perSecond = figures.seconds > 0 ? figures.sent / figures.seconds : 0;
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double q) {
            // Rounds to the nearest rank: for 400 latencies p99 is 0.99 * 399 + 0.5 = 395.51, so
            // index 395.
            size_t i = static_cast<size_t>(q * static_cast<double>(latencies.size() - 1) + 0.5);
            return latencies[std::min(i, latencies.size() - 1)];
        };
        figures.p50Ms = at(0.50);
        figures.p99Ms = at(0.99);
    }
    return figures;
}

}  // namespace dl
