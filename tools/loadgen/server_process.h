#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace dl {

// What a child process may use; 0 leaves a limit as this process has it.
struct ProcessLimits {
    long openFiles = 0;  // descriptors (soft and hard limit)
    long fileSize = 0;   // bytes of the largest file it may write
    int cores = 0;       // it runs on the first `cores` processors this process may use
};

// A doublane-server child process on a free loopback port, its output appended to a log file.
// The server's tests and the load generator both start their servers this way.
class ServerProcess {
public:
    // Starts `binary` and waits until it listens; throws with the log when it does not. With an
    // `environment` (NAME=value entries) the child has only that one, and its listen address
    // comes from it: no --listen 127.0.0.1:0 is put before `args`.
    ServerProcess(const std::string& binary, std::vector<std::string> args, std::string logFile,
                  ProcessLimits limits = {},
                  std::optional<std::vector<std::string>> environment = std::nullopt);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // Sends SIGTERM and returns the exit status once the process has ended.
    int Terminate();
    // SIGKILL: no chance to clean up.
    void Kill();
    // Everything this process wrote.
    std::string Log() const;
    // The log once it holds text, or as it is after two seconds: a running server writes its
    // access lines in batches, within 100 ms of the request.
    std::string LogOnceItHas(const std::string& text) const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string logFile_;
    size_t logStart_ = 0;
};

}  // namespace dl
