/*
 * Keeps one unowned pointer to the client in use and falls back to a static offline client while
 * it is null. The fallback only queues callbacks, so none runs inside Get() or PostForm().
 * Destroying the current client clears the pointer.
 */
#include "platform/services/http_client.h"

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
        // Emptying pending_ before the calls lets a callback start another request: it joins the
        // new list, not the one being iterated, and fails at the next Poll().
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

}  // namespace dl
