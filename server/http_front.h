#pragma once

#include <memory>
#include <string>

#include "account_service.h"

namespace httplib {
class Server;
}

namespace dl {

struct FrontSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    int threads = 8;
    bool trustProxy = false;
    size_t maxBody = 16 * 1024;
};

// The HTTP side: routes /api/v1/ paths to the account service, answers /healthz, writes the
// access log and stops cleanly, finishing the requests it has started.
class HttpFront {
public:
    HttpFront(AccountService& service, AccountStore& store, FrontSettings settings);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds the address; returns the port (useful with port 0), or -1 when it cannot bind.
    int Bind();
    // Serves until Stop(); returns after the last started request has been answered.
    void Serve();
    // Safe from any thread.
    void Stop();

private:
    void Route();

    AccountService& service_;
    AccountStore& store_;
    FrontSettings settings_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace dl
