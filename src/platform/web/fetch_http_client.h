#pragma once
// The HttpClient of the browser build, on emscripten's fetch: the page's own requests, whose
// answers the game loop picks up.

#include <chrono>
#include <memory>
#include <vector>

#include "platform/services/http_client.h"

namespace dl {

// Like the desktop client: only http and https URLs, a connect and a total time-out and an
// answer size limit (each a transport error when passed), answers delivered from Poll() on the
// game's thread, and pending requests dropped without their callbacks when the client goes.
// What the browser decides is its own: it follows redirects and sends its own user agent.
// The browser does not tell when a connection is made, so the connect time-out lasts until the
// answer's head arrives.
class FetchHttpClient : public HttpClient {
public:
    FetchHttpClient();
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void Get(const std::string& url, const std::string& headerName, const std::string& headerValue,
             HttpCallback callback) override;
    void PostForm(const std::string& url, const HttpFormFields& fields,
                  const std::string& headerName, const std::string& headerValue,
                  HttpCallback callback) override;
    void Poll() override;
    int PendingCount() const override;

    void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    void SetMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }

    struct Request;  // one request; defined in the .cpp

private:
    void Start(std::unique_ptr<Request> request, const std::string& url);

    std::vector<std::unique_ptr<Request>> requests_;  // in the order they were made
    std::chrono::milliseconds connectTimeout_{10000};
    std::chrono::milliseconds totalTimeout_{30000};
    size_t maxBodyBytes_ = 16u << 20;
};

}  // namespace dl
