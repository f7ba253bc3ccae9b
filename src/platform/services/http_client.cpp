/*
 * Holds the process-wide HTTP client and the helpers for form bodies and headers. While no client
 * is set, or after the set one is destroyed, requests go to an offline client that queues each
 * callback and answers it at the next Poll(), so callers follow one path with or without a
 * network.
 */
#include "platform/services/http_client.h"

#include "platform/services/url_escape.h"

namespace dl {

namespace {

// Answers every request with a transport failure at the next Poll(): the game plays offline.
class OfflineClient : public HttpClient {
public:
    void Get(const std::string&, const std::string&, const std::string&,
             HttpCallback callback) override {
        pending_.push_back(std::move(callback));
    }
    void PostForm(const std::string&, const HttpFormFields&, const std::string&, const std::string&,
                  HttpCallback callback) override {
        pending_.push_back(std::move(callback));
    }
    void Poll() override {
        std::vector<HttpCallback> due;
        // Swapped out first: a callback may make a new request, which would otherwise grow the
        // vector being walked; it is answered at the next Poll().
        due.swap(pending_);
        for (auto& callback : due)
            if (callback) callback(HttpResponse{0, "", true, "offline"});
    }
    int PendingCount() const override { return static_cast<int>(pending_.size()); }

private:
    std::vector<HttpCallback> pending_;
};

HttpClient* current = nullptr;

}  // namespace

HttpClient::~HttpClient() {
    if (current == this) current = nullptr;
}

HttpClient& HttpClient::Current() {
    static OfflineClient offline;
    return current ? *current : offline;
}

void HttpClient::SetCurrent(HttpClient* client) {
    current = client;
}

std::string HttpClient::EncodeForm(const HttpFormFields& fields) {
    std::string out;
    // Fields {a, 1} and {b, 2} give a=1&b=2.
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += UrlEscape(name) + '=' + UrlEscape(value);
    }
    return out;
}

bool HttpClient::ValidHeader(const std::string& name, const std::string& value) {
    for (const char c : name)
        if (c <= ' ' || c == ':' || static_cast<unsigned char>(c) >= 0x7F) return false;
    // A line break would start another header line, and a zero byte would cut the text short where
    // it is passed on as a C string.
    for (const char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace dl
