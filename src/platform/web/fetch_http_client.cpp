#include "platform/web/fetch_http_client.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

namespace dl {

struct FetchHttpClient::Request {
    bool post = false;
    std::string formBody;  // must outlive the request
    std::string headerName;
    std::string headerValue;
    std::vector<const char*> headers;  // name, value, ..., nullptr
    HttpCallback callback;
    emscripten_fetch_t* fetch = nullptr;
    double started = 0;  // emscripten_get_now(), in milliseconds
    size_t maxBodyBytes = 0;
    double connectTimeout = 0;  // milliseconds, as the client had them when the request began
    double totalTimeout = 0;
    bool finished = false;  // the fetch has ended (the page told so) or never started
    bool tooLarge = false;
    HttpResponse response;
};

namespace {

using Request = FetchHttpClient::Request;

bool WebUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The page's answers, on the game's thread while the frame loop waits for the next frame.
void Succeeded(emscripten_fetch_t* fetch) {
    auto* request = static_cast<Request*>(fetch->userData);
    request->finished = true;
    if (fetch->numBytes > request->maxBodyBytes) {
        request->tooLarge = true;
        return;
    }
    request->response.status = fetch->status;
    request->response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
}

// An HTTP status of 400 or more comes here too, with its body: that is an answer, not a failure.
void Failed(emscripten_fetch_t* fetch) {
    auto* request = static_cast<Request*>(fetch->userData);
    if (fetch->status >= 100 && fetch->status < 600 && fetch->readyState == 4) {
        Succeeded(fetch);
        return;
    }
    request->finished = true;
    request->response.transportError = true;
    request->response.error = "the server could not be reached";
}

void Progressed(emscripten_fetch_t* fetch) {
    auto* request = static_cast<Request*>(fetch->userData);
    if (fetch->dataOffset + fetch->numBytes > request->maxBodyBytes ||
        fetch->totalBytes > request->maxBodyBytes)
        request->tooLarge = true;
}

// Stops a request that is still running. emscripten_fetch_close alone would free the fetch
// while the browser's request goes on and later writes into the freed memory; aborting it first
// ends it for good (an aborted request calls nothing back).
void Abandon(Request& request) {
    if (!request.fetch) return;
    if (!request.finished) {
        EM_ASM(
            {
                var xhr = Fetch.xhrs[$0 - 1];
                if (xhr) xhr.abort();
            },
            request.fetch->id);
        request.fetch->readyState = 4;  // done: closing it calls no error handler
    }
    emscripten_fetch_close(request.fetch);
    request.fetch = nullptr;
}

}  // namespace

FetchHttpClient::FetchHttpClient() = default;

FetchHttpClient::~FetchHttpClient() {
    for (auto& request : requests_) Abandon(*request);
}

void FetchHttpClient::SetTimeouts(std::chrono::milliseconds connect,
                                  std::chrono::milliseconds total) {
    connectTimeout_ = connect;
    totalTimeout_ = total;
}

void FetchHttpClient::Get(const std::string& url, const std::string& headerName,
                          const std::string& headerValue, HttpCallback callback) {
    auto request = std::make_unique<Request>();
    request->callback = std::move(callback);
    request->headerName = headerName;
    request->headerValue = headerValue;
    Start(std::move(request), url);
}

void FetchHttpClient::PostForm(const std::string& url, const HttpFormFields& fields,
                               const std::string& headerName, const std::string& headerValue,
                               HttpCallback callback) {
    auto request = std::make_unique<Request>();
    request->callback = std::move(callback);
    request->headerName = headerName;
    request->headerValue = headerValue;
    request->formBody = EncodeForm(fields);
    request->post = true;
    Start(std::move(request), url);
}

void FetchHttpClient::Start(std::unique_ptr<Request> request, const std::string& url) {
    Request& r = *request;
    r.started = emscripten_get_now();
    r.maxBodyBytes = maxBodyBytes_;
    r.connectTimeout = static_cast<double>(connectTimeout_.count());
    r.totalTimeout = static_cast<double>(totalTimeout_.count());
    requests_.push_back(std::move(request));
    const auto refuse = [&r](const char* why) {
        r.finished = true;
        r.response.transportError = true;
        r.response.error = why;
    };
    if (!WebUrl(url)) return refuse("only http and https addresses are fetched");
    if (!r.headerName.empty() && !ValidHeader(r.headerName, r.headerValue))
        return refuse("invalid request header");

    if (r.post) {
        r.headers.push_back("Content-Type");
        r.headers.push_back("application/x-www-form-urlencoded");
    }
    if (!r.headerName.empty()) {
        r.headers.push_back(r.headerName.c_str());
        r.headers.push_back(r.headerValue.c_str());
    }
    r.headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, r.post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.userData = &r;
    attr.onsuccess = Succeeded;
    attr.onerror = Failed;
    attr.onprogress = Progressed;
    attr.timeoutMSecs = static_cast<unsigned long>(totalTimeout_.count());
    attr.requestHeaders = r.headers.data();
    if (r.post) {
        attr.requestData = r.formBody.data();
        attr.requestDataSize = r.formBody.size();
    }
    r.fetch = emscripten_fetch(&attr, url.c_str());
    if (!r.fetch) refuse("cannot start the request");
}

void FetchHttpClient::Poll() {
    const double now = emscripten_get_now();
    // Collect first, then call back: a callback may start new requests or poll again.
    std::vector<std::unique_ptr<Request>> done;
    for (auto it = requests_.begin(); it != requests_.end();) {
        Request& r = **it;
        const double elapsed = now - r.started;
        if (r.tooLarge) {
            r.response = HttpResponse{0, "", true, "answer too large"};
        } else if (!r.finished && elapsed >= r.totalTimeout) {
            r.response = HttpResponse{0, "", true, "the server did not answer in time"};
        } else if (!r.finished && r.fetch && r.fetch->readyState < 2 &&
                   elapsed >= r.connectTimeout) {
            r.response = HttpResponse{0, "", true, "could not connect to the server in time"};
        } else if (!r.finished) {
            ++it;
            continue;
        }
        Abandon(r);
        done.push_back(std::move(*it));
        it = requests_.erase(it);
    }
    for (auto& request : done)
        if (request->callback) request->callback(request->response);
}

int FetchHttpClient::PendingCount() const {
    return static_cast<int>(requests_.size());
}

}  // namespace dl
