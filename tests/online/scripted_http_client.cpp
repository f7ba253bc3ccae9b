/*
 * Queues each request when it is made and runs its callback only inside a later Poll, so a test
 * decides when answers arrive. Get and PostForm keep two copies: one in the lasting log for the
 * test to inspect, one in the queue that Poll drains. A held request goes back into that queue.
 */
#include "online/scripted_http_client.h"

namespace dl::testing {

std::string SentRequest::Path(const std::string& base) const {
    std::string path = url.rfind(base, 0) == 0 ? url.substr(base.size()) : url;
    return path.substr(0, path.find('?'));
}

std::string SentRequest::Field(const std::string& name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

void ScriptedHttpClient::Get(const std::string& url, const std::string& headerName,
                             const std::string& headerValue, HttpCallback callback) {
    SentRequest r{"GET", url, headerName, headerValue, {}};
    sent.push_back(r);
    pending_.emplace_back(std::move(r), std::move(callback));
}

void ScriptedHttpClient::PostForm(const std::string& url, const HttpFormFields& fields,
                                  const std::string& headerName, const std::string& headerValue,
                                  HttpCallback callback) {
    SentRequest r{"POST", url, headerName, headerValue, fields};
    sent.push_back(r);
    pending_.emplace_back(std::move(r), std::move(callback));
}

void ScriptedHttpClient::Poll() {
    if (hold) return;
    // Taken out before any callback runs: a callback may send again, and that request then waits
    // for the next poll instead of changing the vector being walked.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& [request, callback] : due) {
        bool held = false;
        for (const std::string& path : holdPaths)
            held = held || request.url.find(path) != std::string::npos;
        if (held) {
            pending_.emplace_back(std::move(request), std::move(callback));
            continue;
        }
        const HttpResponse response = answer ? answer(request) : Ok("{}");
        if (callback) callback(response);
    }
}

}  // namespace dl::testing
