#include "shared_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "server_log.h"

namespace dl {

namespace {

constexpr size_t kFileSize = 4096;

}  // namespace

SharedCounter::SharedCounter(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        ServerLog::Warning("cannot open " + path + ": every leaderboard view asks the database");
        return;
    }
    // The blocks are allocated for real (zeros; an existing counter keeps its value): a sparse
    // file on a full disk would map fine and then kill the process with SIGBUS at the first
    // write. Without the counter this instance's uploads would not reach the others' kept
    // answers, so it does not start.
    int error = ::posix_fallocate(fd, 0, static_cast<off_t>(kFileSize));
    if (error != 0) {
        ::close(fd);
        throw std::runtime_error("cannot allocate " + path + ": " + std::strerror(error));
    }
    void* mapped = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        ServerLog::Warning("cannot map " + path + ": every leaderboard view asks the database");
        return;
    }
    value_ = static_cast<std::uint64_t*>(mapped);
    // A server killed between a commit and its raise leaves the others an old answer; a start
    // raises the counter too (and answers are checked against the database now and then).
    Raise();
}

SharedCounter::~SharedCounter() {
    if (value_) ::munmap(value_, kFileSize);
}

std::uint64_t SharedCounter::Value() const {
    if (!value_) return 0;
    return std::atomic_ref<std::uint64_t>(*value_).load(std::memory_order_acquire);
}

void SharedCounter::Raise() {
    if (value_) std::atomic_ref<std::uint64_t>(*value_).fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace dl
