#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dl {

// A fixed number of threads taking tasks from a queue of bounded length. The threads carry the
// pool's name (as ps and top show it).
class WorkerPool {
public:
    // A background pool's threads run at the lowest priority (SCHED_IDLE): they get a core only
    // when no other thread of the machine wants it.
    WorkerPool(std::string name, int threads, size_t maxQueued, bool background = false);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the task; false at once when the queue is full (or the pool stopped).
    bool TryPost(std::function<void()> task);
    // Runs what is queued, then ends the threads.
    void Stop();
    const std::string& Name() const { return name_; }
    // Tasks queued and not yet taken by a thread.
    size_t Waiting();
    // The processors this process may run on.
    static int UsableCores();

private:
    void Work();

    std::string name_;
    size_t maxQueued_;
    bool background_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
};

}  // namespace dl
