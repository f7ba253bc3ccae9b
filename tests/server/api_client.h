#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace dl {

struct ApiAnswer {
    int status = -1;  // -1: no answer came (refused or cut)
    std::string body;
    nlohmann::json json;  // the body parsed, or null when it is not JSON
};

// Talks to a server on loopback the way the game does: forms, bearer token, /api/v1/ paths.
class ApiClient {
public:
    explicit ApiClient(int port, std::string forwardedFor = "");

    ApiAnswer Post(const std::string& path, const std::map<std::string, std::string>& fields,
                   const std::string& token = "");
    ApiAnswer Get(const std::string& pathAndQuery, const std::string& token = "");
    // Sends a body as it is, with the given content type.
    ApiAnswer PostRaw(const std::string& path, const std::string& body, const std::string& type,
                      const std::string& token = "");

    // Registers and logs in; returns the login answer's user record.
    nlohmann::json RegisterAndLogin(const std::string& name,
                                    const std::string& password = "secret1");

private:
    int port_;
    std::string forwardedFor_;
};

}  // namespace dl
