#pragma once
// A transport for the account screens' unit tests: it records each request and answers it at
// the next poll with what the test's script says. Used only for answers the real server never
// gives (a login record for a name holding "Invalid", garbage, a status of 500).

#include <functional>
#include <string>
#include <vector>

#include "platform/services/http_client.h"

namespace dl::testing {

struct SentRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::string headerName, headerValue;
    HttpFormFields fields;

    // The path after the base URL, without the query.
    std::string Path(const std::string& base) const;
    std::string Field(const std::string& name) const;
};

class ScriptedHttpClient : public HttpClient {
public:
    // Answers a request; unset: every request gets 200 with "{}".
    std::function<HttpResponse(const SentRequest&)> answer;
    // While held, requests wait unanswered.
    bool hold = false;
    // Requests whose URL holds one of these wait unanswered; the others are answered.
    std::vector<std::string> holdPaths;

    std::vector<SentRequest> sent;

    void Get(const std::string& url, const std::string& headerName, const std::string& headerValue,
             HttpCallback callback) override;
    void PostForm(const std::string& url, const HttpFormFields& fields,
                  const std::string& headerName, const std::string& headerValue,
                  HttpCallback callback) override;
    void Poll() override;
    int PendingCount() const override { return static_cast<int>(pending_.size()); }

    static HttpResponse Ok(const std::string& body) { return {200, body, false, ""}; }
    static HttpResponse Status(int status, const std::string& body) {
        return {status, body, false, ""};
    }
    static HttpResponse TransportFailure(const std::string& why) { return {0, "", true, why}; }

private:
    std::vector<std::pair<SentRequest, HttpCallback>> pending_;
};

}  // namespace dl::testing
