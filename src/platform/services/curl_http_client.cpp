#include "platform/services/curl_http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/services/log.h"

namespace dl {

struct CurlHttpClient::Request {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string formBody;  // must outlive the transfer
    std::string body;
    bool tooLarge = false;
    size_t maxBodyBytes = 0;
    HttpCallback callback;
    std::string failure;  // set for requests refused before they started

    ~Request() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

CURLM* AsMulti(void* p) {
    return static_cast<CURLM*>(p);
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<CurlHttpClient::Request*>(user);
    const size_t bytes = size * count;
    if (request->body.size() + bytes > request->maxBodyBytes) {
        request->tooLarge = true;
        return 0;  // makes curl abort the transfer
    }
    request->body.append(data, bytes);
    return bytes;
}

// A header name is a token; a value must not smuggle in a line break (another header or body).
bool ValidHeader(const std::string& name, const std::string& value) {
    for (const char c : name)
        if (c <= ' ' || c == ':' || static_cast<unsigned char>(c) >= 0x7F) return false;
    for (const char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, request] : running_) curl_multi_remove_handle(AsMulti(multi_), request->easy);
    running_.clear();
    curl_multi_cleanup(AsMulti(multi_));
}

void CurlHttpClient::SetTimeouts(std::chrono::milliseconds connect,
                                 std::chrono::milliseconds total) {
    connectTimeout_ = connect;
    totalTimeout_ = total;
}

std::string CurlHttpClient::EncodeForm(const HttpFormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        for (const std::string* part : {&name, &value}) {
            char* escaped = curl_easy_escape(nullptr, part->data(), static_cast<int>(part->size()));
            if (escaped) out += escaped;
            curl_free(escaped);
            if (part == &name) out += '=';
        }
    }
    return out;
}

void CurlHttpClient::Get(const std::string& url, const std::string& headerName,
                         const std::string& headerValue, HttpCallback callback) {
    auto request = std::make_unique<Request>();
    request->callback = std::move(callback);
    Start(std::move(request), url, headerName, headerValue);
}

void CurlHttpClient::PostForm(const std::string& url, const HttpFormFields& fields,
                              const std::string& headerName, const std::string& headerValue,
                              HttpCallback callback) {
    auto request = std::make_unique<Request>();
    request->callback = std::move(callback);
    request->formBody = EncodeForm(fields);
    request->headers =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    Start(std::move(request), url, headerName, headerValue);
}

void CurlHttpClient::FailLater(std::unique_ptr<Request> request, const std::string& error) {
    request->failure = error;
    failed_.push_back(std::move(request));
}

void CurlHttpClient::Start(std::unique_ptr<Request> request, const std::string& url,
                           const std::string& headerName, const std::string& headerValue) {
    const bool post = request->headers != nullptr;
    if (!headerName.empty() && !ValidHeader(headerName, headerValue))
        return FailLater(std::move(request), "invalid request header");
    CURL* easy = curl_easy_init();
    if (!easy) return FailLater(std::move(request), "cannot create a request");
    request->easy = easy;
    request->maxBodyBytes = maxBodyBytes_;
    if (!headerName.empty())
        request->headers =
            curl_slist_append(request->headers, (headerName + ": " + headerValue).c_str());

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeout_.count()));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Doublane/" DOUBLANE_VERSION);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    if (request->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
    if (post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->formBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->formBody.size()));
    }
    if (curl_multi_add_handle(AsMulti(multi_), easy) != CURLM_OK)
        return FailLater(std::move(request), "cannot start the request");
    running_[easy] = std::move(request);
}

void CurlHttpClient::Poll() {
    int stillRunning = 0;
    curl_multi_perform(AsMulti(multi_), &stillRunning);

    // Collect first, then call back: a callback may start new requests or poll again.
    std::vector<std::pair<std::unique_ptr<Request>, HttpResponse>> done;
    for (auto& request : failed_) done.emplace_back(std::move(request), HttpResponse{});
    failed_.clear();
    for (auto& [request, response] : done) {
        response.transportError = true;
        response.error = request->failure;
    }

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(AsMulti(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(AsMulti(multi_), easy);
        const auto it = running_.find(easy);
        if (it == running_.end()) continue;
        std::unique_ptr<Request> request = std::move(it->second);
        running_.erase(it);

        HttpResponse response;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            response.body = std::move(request->body);
        } else {
            response.transportError = true;
            response.error = request->tooLarge ? "answer too large" : curl_easy_strerror(result);
        }
        done.emplace_back(std::move(request), std::move(response));
    }

    for (auto& [request, response] : done)
        if (request->callback) request->callback(response);
}

int CurlHttpClient::PendingCount() const {
    return static_cast<int>(running_.size() + failed_.size());
}

void CurlHttpClient::Wait(std::chrono::milliseconds maxWait) {
    if (failed_.empty() && !running_.empty())
        curl_multi_poll(AsMulti(multi_), nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
    Poll();
}

}  // namespace dl
