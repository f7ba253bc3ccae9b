/*
 * Runs web requests side by side on one libcurl multi handle without holding up the game loop.
 * Start() checks and configures a request and parks it in running_, or in failed_ when it cannot
 * be started; Poll() drives the transfers, takes finished and refused requests out of both, and
 * only then calls their callbacks. So a callback does not run inside Get() or PostForm(), and
 * transfers move on only while someone keeps calling Poll() or Wait().
 */
#include "platform/services/curl_http_client.h"

// The calls go through the table below, not through the header's checking macros.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "platform/services/log.h"
#include "platform/services/shared_library.h"

namespace dl {

namespace {

// libcurl's functions that the client calls. The library (and the TLS, proxy and name libraries
// it brings) is loaded by the first request, not at start-up: most launches make none before the
// first frame, and a game without it still runs, offline.
struct CurlApi {
    std::string error;  // empty when every function was found
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Loads libcurl the first time it is asked for (on the main thread, where every request starts).
const CurlApi& Curl() {
    // curl_global_init() runs once, ahead of the other libcurl calls, and only when every function
    // was found. The search stops at the first missing name and leaves later pointers null, so
    // Start() looks at error before it uses the table. A failure is kept: later requests get the
    // same error without another attempt.
    static const CurlApi api = [] {
        static SharedLibrary library({"libcurl.so.4"});
        CurlApi a;
        decltype(&curl_global_init) globalInit = nullptr;
        const bool found = library.Find(globalInit, "curl_global_init") &&
                           library.Find(a.multi_init, "curl_multi_init") &&
                           library.Find(a.multi_cleanup, "curl_multi_cleanup") &&
                           library.Find(a.multi_add_handle, "curl_multi_add_handle") &&
                           library.Find(a.multi_remove_handle, "curl_multi_remove_handle") &&
                           library.Find(a.multi_perform, "curl_multi_perform") &&
                           library.Find(a.multi_info_read, "curl_multi_info_read") &&
                           library.Find(a.multi_poll, "curl_multi_poll") &&
                           library.Find(a.easy_init, "curl_easy_init") &&
                           library.Find(a.easy_cleanup, "curl_easy_cleanup") &&
                           library.Find(a.easy_setopt, "curl_easy_setopt") &&
                           library.Find(a.easy_getinfo, "curl_easy_getinfo") &&
                           library.Find(a.easy_strerror, "curl_easy_strerror") &&
                           library.Find(a.slist_append, "curl_slist_append") &&
                           library.Find(a.slist_free_all, "curl_slist_free_all");
        if (found && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            a.error = "libcurl could not start";
        else if (!found)
            a.error = "libcurl could not be loaded (" + library.Error() + ")";
        if (!a.error.empty()) Log::Warning("No web requests: " + a.error);
        return a;
    }();
    return api;
}

}  // namespace

struct CurlHttpClient::Request {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool post = false;
    std::string formBody;  // must outlive the transfer
    std::string body;
    bool tooLarge = false;
    size_t maxBodyBytes = 0;
    HttpCallback callback;
    std::string failure;  // set for requests refused before they started

    // Both pointers stay null in a request refused early, so destroying it calls nothing in a
    // library that may not be loaded. An easy handle that was added to the multi handle must be
    // removed from it before this runs.
    ~Request() {
        if (headers) Curl().slist_free_all(headers);
        if (easy) Curl().easy_cleanup(easy);
    }
};

namespace {

CURLM* AsMulti(void* p) {
    return static_cast<CURLM*>(p);
}

// libcurl calls this for each piece of the body. An answer of exactly the limit passes: with
// 16777216 bytes allowed and 16777000 held, 216 more are kept, while 217 set tooLarge, by which
// Poll() later tells this abort from other write errors.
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

}  // namespace

CurlHttpClient::CurlHttpClient() = default;

CurlHttpClient::~CurlHttpClient() {
    if (!multi_) return;  // never started a request
    // The order libcurl asks for: detach each easy handle, free it by clearing running_, then
    // clean up the multi handle.
    for (auto& [easy, request] : running_)
        Curl().multi_remove_handle(AsMulti(multi_), request->easy);
    running_.clear();
    Curl().multi_cleanup(AsMulti(multi_));
}

void CurlHttpClient::SetTimeouts(std::chrono::milliseconds connect,
                                 std::chrono::milliseconds total) {
    connectTimeout_ = connect;
    totalTimeout_ = total;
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
    request->post = true;
    Start(std::move(request), url, headerName, headerValue);
}

// Holds the refusal until the next Poll(), so callers hear of it the same way as of an answer,
// after Get() or PostForm() has returned.
void CurlHttpClient::FailLater(std::unique_ptr<Request> request, const std::string& error) {
    request->failure = error;
    failed_.push_back(std::move(request));
}

void CurlHttpClient::Start(std::unique_ptr<Request> request, const std::string& url,
                           const std::string& headerName, const std::string& headerValue) {
    // Checked before libcurl is loaded; an empty name means no extra header, whatever the value.
    if (!headerName.empty() && !ValidHeader(headerName, headerValue))
        return FailLater(std::move(request), "invalid request header");
    const CurlApi& curl = Curl();
    if (!curl.error.empty()) return FailLater(std::move(request), curl.error);
    if (!multi_) multi_ = curl.multi_init();
    if (!multi_) return FailLater(std::move(request), "cannot create a request");
    CURL* easy = curl.easy_init();
    if (!easy) return FailLater(std::move(request), "cannot create a request");
    request->easy = easy;
    request->maxBodyBytes = maxBodyBytes_;
    if (request->post)
        request->headers =
            curl.slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    if (!headerName.empty())
        request->headers =
            curl.slist_append(request->headers, (headerName + ": " + headerValue).c_str());

    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate match the host name in the URL, on top of the chain check above.
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, which do not mix well with threads.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeout_.count()));
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Doublane/" DOUBLANE_VERSION);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    // The raw pointer stays valid after the move into running_, because only the unique_ptr moves
    // and not the Request.
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl.easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    if (request->headers) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
    if (request->post) {
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the text; the explicit size spares it from
        // looking for a terminating zero.
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request->formBody.c_str());
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->formBody.size()));
    }
    // On failure the request still owns its easy handle and frees it once Poll() has reported the
    // refusal.
    if (curl.multi_add_handle(AsMulti(multi_), easy) != CURLM_OK)
        return FailLater(std::move(request), "cannot start the request");
    running_[easy] = std::move(request);
}

void CurlHttpClient::Poll() {
    int stillRunning = 0;
    // Does what can be done without waiting and returns; the count goes unused because finished
    // transfers are read from the message queue below.
    if (multi_) Curl().multi_perform(AsMulti(multi_), &stillRunning);

    // Collect first, then call back: a callback may start new requests or poll again.
    std::vector<std::pair<std::unique_ptr<Request>, HttpResponse>> done;
    for (auto& request : failed_) done.emplace_back(std::move(request), HttpResponse{});
    failed_.clear();
    for (auto& [request, response] : done) {
        response.transportError = true;
        response.error = request->failure;
    }

    int queued = 0;
    while (CURLMsg* message = multi_ ? Curl().multi_info_read(AsMulti(multi_), &queued) : nullptr) {
        if (message->msg != CURLMSG_DONE) continue;
        // Both values are copied now because the message is no longer valid once its handle is
        // removed.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        Curl().multi_remove_handle(AsMulti(multi_), easy);
        const auto it = running_.find(easy);
        if (it == running_.end()) continue;
        // Ownership leaves the map before the entry is erased; otherwise the easy handle, still
        // needed for the status below, would be freed.
        std::unique_ptr<Request> request = std::move(it->second);
        running_.erase(it);

        HttpResponse response;
        // CURLE_OK means that an HTTP answer arrived, whatever its status: a 404 is delivered with
        // status 404 and its body, not as a transport error.
        if (result == CURLE_OK) {
            long status = 0;
            Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            response.body = std::move(request->body);
        } else {
            response.transportError = true;
            response.error = request->tooLarge ? "answer too large" : Curl().easy_strerror(result);
        }
        done.emplace_back(std::move(request), std::move(response));
    }

    // done is local, so a callback that starts requests or polls again changes running_ and
    // failed_ but not this loop.
    for (auto& [request, response] : done)
        if (request->callback) request->callback(response);
}

int CurlHttpClient::PendingCount() const {
    // Refused requests count as pending until a Poll() picks them up.
    return static_cast<int>(running_.size() + failed_.size());
}

void CurlHttpClient::Wait(std::chrono::milliseconds maxWait) {
    // A refused request is already news, so it is delivered without waiting, and with nothing
    // running there is nothing to wait for. A non-empty running_ also means that multi_ exists.
    if (failed_.empty() && !running_.empty())
        Curl().multi_poll(AsMulti(multi_), nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
    Poll();
}

}  // namespace dl
