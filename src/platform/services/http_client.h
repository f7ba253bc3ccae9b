#pragma once
// Asynchronous web requests (GET, POST of URL-encoded forms), answered from Poll().

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dl {

struct HttpResponse {
    int status = 0;  // HTTP status; 0 when the transport failed
    std::string body;
    bool transportError = false;  // no connection, name or TLS failure, time-out, bad request
    std::string error;            // why the transport failed; empty otherwise
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpFormFields = std::vector<std::pair<std::string, std::string>>;

// One optional header per request (headerName "" sends none). Each callback runs exactly once,
// from Poll(), on the thread that calls Poll(); a status of 400 or more is not a transport error.
class HttpClient {
public:
    virtual ~HttpClient();  // a destroyed current client stops being current

    virtual void Get(const std::string& url, const std::string& headerName,
                     const std::string& headerValue, HttpCallback callback) = 0;
    // Fields are sent in order as application/x-www-form-urlencoded, names and values escaped.
    virtual void PostForm(const std::string& url, const HttpFormFields& fields,
                          const std::string& headerName, const std::string& headerValue,
                          HttpCallback callback) = 0;
    // Once per frame: delivers the answers that have arrived.
    virtual void Poll() = 0;
    virtual int PendingCount() const = 0;

    // Class-wide client for game code; until the runtime sets one, every request fails as a
    // transport error ("offline") at the next Poll().
    static HttpClient& Current();
    static void SetCurrent(HttpClient* client);  // nullptr restores the offline default

    // The form body exactly as sent: name=value pairs joined by "&", each part percent-encoded.
    static std::string EncodeForm(const HttpFormFields& fields);
    // A header name is a token; a value must not smuggle in a line break (another header or body).
    static bool ValidHeader(const std::string& name, const std::string& value);
};

}  // namespace dl
