#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace dl {

// A doublane-server child process on a free loopback port, its output appended to a log file.
// The server's tests and the load generator both start their servers this way.
class ServerProcess {
public:
    // Starts `binary` and waits until it listens; throws with the log when it does not.
    // `openFiles` above 0 caps the descriptors the process may open (soft and hard limit).
    ServerProcess(const std::string& binary, std::vector<std::string> args, std::string logFile,
                  long openFiles = 0);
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
