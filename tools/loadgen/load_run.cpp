/*
 * Drives HTTP load from a set of threads that draw request numbers from one shared counter, so a
 * slow answer holds up only its own thread. Each thread keeps its own clients and latencies and
 * merges the latencies under a mutex at its end; after the join they become one row of figures per
 * kind. Measure is the same run with a single kind and port.
 */
#include "load_run.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace dl {

namespace {

// The figures of one kind's latencies, over a run of `seconds`.
LoadFigures Figures(const std::string& name, std::vector<double>& latencies, int ok,
                    double seconds) {
    LoadFigures figures;
    figures.name = name;
    figures.seconds = seconds;
    figures.sent = static_cast<int>(latencies.size());
    figures.ok = ok;
    figures.perSecond = figures.seconds > 0 ? figures.sent / figures.seconds : 0;
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double q) {
            // Rounds to the nearest rank of the sorted list: with 100 latencies p50 reads index 50
            // and p99 index 98 (98.01 + 0.5, cut). The caller's vector is left sorted.
            size_t i = static_cast<size_t>(q * static_cast<double>(latencies.size() - 1) + 0.5);
            return latencies[std::min(i, latencies.size() - 1)];
        };
        figures.p50Ms = at(0.50);
        figures.p99Ms = at(0.99);
    }
    return figures;
}

}  // namespace

LoadFigures LoadRun::Measure(const std::string& name, int port, int requests, int concurrency,
                             double timeLimitSeconds, const Send& send) {
    return MeasureMixed(
               {name}, {port}, requests, concurrency, timeLimitSeconds, [](int) { return 0; }, send)
        .front();
}

std::vector<LoadFigures> LoadRun::MeasureMixed(const std::vector<std::string>& kinds,
                                               const std::vector<int>& ports, int requests,
                                               int concurrency, double timeLimitSeconds,
                                               const std::function<int(int index)>& kindOf,
                                               const Send& send) {
    using Clock = std::chrono::steady_clock;
    std::atomic<int> next{0};
    // Sized once and never grown, because atomics cannot be moved.
    std::vector<std::atomic<int>> ok(kinds.size());
    std::mutex mutex;
    std::vector<std::vector<double>> latencies(kinds.size());
    auto start = Clock::now();
    auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(timeLimitSeconds));
    std::vector<std::thread> threads;
    for (int t = 0; t < concurrency; ++t) {
        threads.emplace_back([&] {
            std::vector<std::unique_ptr<httplib::Client>> clients;
            for (int port : ports) {
                clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
                clients.back()->set_keep_alive(true);
                clients.back()->set_tcp_nodelay(true);
                clients.back()->set_read_timeout(30, 0);
            }
            std::vector<std::vector<double>> mine(kinds.size());
            for (;;) {
                int index = next++;
                // The deadline is checked only before sending, so a request under way still
                // finishes and counts. A number drawn too late is dropped and does not show up in
                // `sent`.
                if (index >= requests || Clock::now() >= deadline) break;
                const size_t kind = static_cast<size_t>(kindOf(index));
                auto before = Clock::now();
                // Runs on several threads at once, so `send` must guard what it changes. `ports`
                // must not be empty, and `kindOf` must return an index into `kinds`. A failed
                // answer still adds its latency; only `ok` leaves it out.
                bool good = send(*clients[static_cast<size_t>(index) % clients.size()], index);
                mine[kind].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                if (good) ++ok[kind];
            }
            std::lock_guard lock(mutex);
            for (size_t k = 0; k < kinds.size(); ++k)
                latencies[k].insert(latencies[k].end(), mine[k].begin(), mine[k].end());
        });
    }
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<LoadFigures> rows;
    for (size_t k = 0; k < kinds.size(); ++k)
        rows.push_back(Figures(kinds[k], latencies[k], ok[k], seconds));
    return rows;
}

}  // namespace dl
