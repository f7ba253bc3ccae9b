/*
 * Runs a server binary as a child process, learns its port from what it logs, and later ends and
 * reaps it. The constructor prepares arguments, environment and processor set, forks, then polls
 * the log until the listening line appears. The log file is the channel back from the child, and
 * logStart_ marks where this run's part begins. After a successful start pid_ names a child still
 * to be reaped; -1 makes Terminate and Kill return at once.
 */
#include "server_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace dl {

namespace {

std::string ReadFrom(const std::string& file, size_t offset) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    // substr throws when the offset is past the end, so a file that is missing or has shrunk gives
    // an empty string instead.
    return offset < all.size() ? all.substr(offset) : std::string();
}

}  // namespace

ServerProcess::ServerProcess(const std::string& binary, std::vector<std::string> args,
                             std::string logFile, ProcessLimits limits,
                             std::optional<std::vector<std::string>> environment)
    : logFile_(std::move(logFile)) {
    {
        // Opening at the end makes tellg the old size. Without this offset, a listening line from
        // an earlier run could supply a stale port.
        std::ifstream existing(logFile_, std::ios::binary | std::ios::ate);
        if (existing) logStart_ = static_cast<size_t>(existing.tellg());
    }
    std::vector<std::string> argv = {binary};
    if (!environment) argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
    argv.insert(argv.end(), args.begin(), args.end());
    // Everything the child needs is made before the fork: other test threads may hold malloc's
    // lock.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    std::vector<char*> rawEnvironment;
    if (environment) {
        for (auto& entry : *environment) rawEnvironment.push_back(entry.data());
        rawEnvironment.push_back(nullptr);
    }
    const char* logPath = logFile_.c_str();
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (limits.cores > 0) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        // With processors 2, 3 and 6 allowed and a limit of 2, this picks 2 and 3.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < limits.cores; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &cores);
                ++taken;
            }
        }
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        for (auto [resource, value] : {std::pair{RLIMIT_NOFILE, limits.openFiles},
                                       std::pair{RLIMIT_FSIZE, limits.fileSize}}) {
            if (value <= 0) continue;
            rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
            setrlimit(resource, &limit);
        }
        if (limits.cores > 0) sched_setaffinity(0, sizeof cores, &cores);
        if (environment) {
            execve(raw[0], raw.data(), rawEnvironment.data());
        } else {
            execv(raw[0], raw.data());
        }
        // Reached only if exec failed. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        std::string log = Log();
        if (std::regex_search(log, match, listening)) {
            port_ = std::stoi(match[1]);
            return;
        }
        int status = 0;
        // WNOHANG gives 0 while the child runs. A match means it is already reaped, so its pid
        // must not be signalled again.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("doublane-server exited at start:\n" + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The destructor does not run when the constructor throws, so the child has to be ended here.
    Kill();
    throw std::runtime_error("doublane-server did not start listening:\n" + Log());
}

ServerProcess::~ServerProcess() {
    Kill();
}

int ServerProcess::Terminate() {
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // Death by signal maps above 128: an unhandled SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ServerProcess::Kill() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string ServerProcess::Log() const {
    return ReadFrom(logFile_, logStart_);
}

std::string ServerProcess::LogOnceItHas(const std::string& text) const {
    std::string log = Log();
    // Text already present returns without sleeping.
    for (int wait = 0; wait < 40 && log.find(text) == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = Log();
    }
    return log;
}

}  // namespace dl
