#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace dl {

// A doublane-server started by the load generator on a free loopback port.
class ServerChild {
public:
    ServerChild(const std::string& binary, std::vector<std::string> args,
                const std::string& logFile);
    ~ServerChild();
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;

    int Port() const { return port_; }
    void Stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace dl
