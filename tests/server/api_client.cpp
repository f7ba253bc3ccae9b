#include "api_client.h"

#include <httplib.h>

#include <ctime>
#include <stdexcept>

namespace dl {

namespace {

ApiAnswer Answer(const httplib::Result& result) {
    ApiAnswer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    // The false turns exceptions off, so a body that is not JSON, an empty one included, gives a
    // discarded value, which becomes null below.
    answer.json = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.json.is_discarded()) answer.json = nullptr;
    return answer;
}

httplib::Headers Headers(const std::string& token, const std::string& forwardedFor) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("authorization", "Bearer " + token);
    if (!forwardedFor.empty()) headers.emplace("X-Forwarded-For", forwardedFor);
    return headers;
}

}  // namespace

// Long enough for a password hash queued behind others on a loaded machine of two cores.
constexpr time_t kReadTimeoutSeconds = 60;

ApiClient::ApiClient(int port, std::string forwardedFor)
    : port_(port), forwardedFor_(std::move(forwardedFor)) {}

ApiAnswer ApiClient::Post(const std::string& path, const std::map<std::string, std::string>& fields,
                          const std::string& token) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(kReadTimeoutSeconds, 0);
    client.set_tcp_nodelay(true);
    httplib::Params params(fields.begin(), fields.end());
    return Answer(client.Post(("/api/v1/" + path).c_str(), Headers(token, forwardedFor_), params));
}

ApiAnswer ApiClient::Get(const std::string& pathAndQuery, const std::string& token) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(kReadTimeoutSeconds, 0);
    client.set_tcp_nodelay(true);
    // A leading slash means the path is complete: "/healthz" is sent as it is, while
    // "user/get-score?game_id=3" becomes "/api/v1/user/get-score?game_id=3".
    std::string path = pathAndQuery.rfind("/", 0) == 0 ? pathAndQuery : "/api/v1/" + pathAndQuery;
    return Answer(client.Get(path.c_str(), Headers(token, forwardedFor_)));
}

ApiAnswer ApiClient::PostRaw(const std::string& path, const std::string& body,
                             const std::string& type, const std::string& token) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(kReadTimeoutSeconds, 0);
    client.set_tcp_nodelay(true);
    return Answer(client.Post(("/api/v1/" + path).c_str(), Headers(token, forwardedFor_), body,
                              type.c_str()));
}

nlohmann::json ApiClient::RegisterAndLogin(const std::string& name, const std::string& password) {
    ApiAnswer reg =
        Post("user/register",
             {{"username", name}, {"email", name + "@example.com"}, {"password", password}});
    if (reg.status != 200) throw std::runtime_error("register failed: " + reg.body);
    ApiAnswer login =
        Post("user/login", {{"login", name}, {"password", password}, {"game_id", "3"}});
    // The "data" key is checked too, because the return below indexes into it.
    if (login.status != 200 || !login.json.contains("data")) {
        throw std::runtime_error("login failed: " + login.body);
    }
    return login.json["data"]["user"];
}

}  // namespace dl
