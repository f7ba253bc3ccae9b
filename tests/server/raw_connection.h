#pragma once

#include <cstdint>
#include <string>

namespace dl {

// A plain TCP connection to a loopback port, for sending bytes no HTTP client would send.
class RawConnection {
public:
    // From 127.0.0.`fromLoopback` (every 127.x address is this machine's loopback).
    explicit RawConnection(int port, std::uint32_t fromLoopback = 1);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Open() const { return fd_ >= 0; }
    // False once the server has closed or reset the connection.
    bool Send(const std::string& bytes);
    // What arrives within `milliseconds` (stops early when the server closes).
    std::string Read(int milliseconds);
    // True when the server has closed the connection (reads end) within `milliseconds`.
    bool ClosedWithin(int milliseconds);

private:
    int fd_ = -1;
};

}  // namespace dl
