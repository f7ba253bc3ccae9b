/*
 * Runs posted tasks on a fixed set of threads that share one queue under a mutex. TryPost adds a
 * task and wakes one thread; Work takes tasks in order and runs them outside the lock. Stop lets
 * the threads empty the queue before joining them.
 */
#include "worker_pool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "server_log.h"

namespace dl {

WorkerPool::WorkerPool(std::string name, int threads, size_t maxQueued, bool background)
    : name_(std::move(name)), maxQueued_(maxQueued), background_(background) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    Stop();
}

bool WorkerPool::TryPost(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // Refusing after the stop matters: a task queued once the threads have ended would never
        // run.
        if (stopping_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

size_t WorkerPool::Waiting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Must not be reached from one of the pool's own tasks, as a thread cannot join itself. A
    // second call finds nothing joinable.
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

int WorkerPool::UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return std::max(1, CPU_COUNT(&cores));
}

void WorkerPool::Work() {
    // Linux refuses names longer than 15 characters, so a longer one is cut.
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    if (background_) {
        sched_param lowest{};
        if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest) != 0) {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        }
    }
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Waking to an empty queue means the pool is stopping.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // An exception that left the thread would end the whole process.
        try {
            task();
        } catch (const std::exception& error) {
            ServerLog::Error(name_ + " task failed: " + error.what());
        }
    }
}

}  // namespace dl
