#pragma once
// The HttpClient on libcurl's multi interface: requests run while the game loop polls.

#include <chrono>
#include <map>
#include <memory>

#include "platform/services/http_client.h"

namespace dl {

// TLS peers and host names are verified; only http and https URLs are fetched; redirects are
// not followed (a 3xx answer is delivered as it is). A connect or total time-out, and an answer
// body over the size limit, are transport errors. Destroying the client drops pending requests
// without calling their callbacks. libcurl is loaded by the first request, not at start-up;
// where it cannot be loaded every request ends as a transport error that says so.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(const std::string& url, const std::string& headerName, const std::string& headerValue,
             HttpCallback callback) override;
    void PostForm(const std::string& url, const HttpFormFields& fields,
                  const std::string& headerName, const std::string& headerValue,
                  HttpCallback callback) override;
    void Poll() override;
    int PendingCount() const override;

    // Applies to requests started afterwards. Defaults: connect 10 s, total 30 s.
    void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    void SetMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }  // default 16 MiB

    // Blocks until a request has news or maxWait passed (tests, the headless bot); then Poll().
    void Wait(std::chrono::milliseconds maxWait);

    struct Request;  // one transfer; defined in the .cpp

private:
    void Start(std::unique_ptr<Request> request, const std::string& url,
               const std::string& headerName, const std::string& headerValue);
    void FailLater(std::unique_ptr<Request> request, const std::string& error);

    void* multi_ = nullptr;                              // CURLM*, made by the first request
    std::map<void*, std::unique_ptr<Request>> running_;  // keyed by CURL* easy handle
    std::vector<std::unique_ptr<Request>> failed_;       // refused before starting; told at Poll()
    std::chrono::milliseconds connectTimeout_{10000};
    std::chrono::milliseconds totalTimeout_{30000};
    size_t maxBodyBytes_ = 16u << 20;
};

}  // namespace dl
