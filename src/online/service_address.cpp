/*
 * Picks the service's base URL by trying the variable, then the config file line by line, then the
 * built-in value. Each candidate must pass IsWebUrl; a bad one leaves a warning and the search
 * goes on, so a usable URL and a warning can come back together.
 */
#include "online/service_address.h"

#include <fstream>

#include "platform/services/user_folders.h"

#ifndef DOUBLANE_SERVICE_URL
#define DOUBLANE_SERVICE_URL "http://127.0.0.1:8080/api/v1/"
#endif

namespace dl {

namespace {

// Stripping '\r' lets a file with Windows line endings work, since IsWebUrl refuses control
// characters.
std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

std::string ServiceAddress::BuiltIn() {
    return DOUBLANE_SERVICE_URL;
}

bool ServiceAddress::IsWebUrl(const std::string& url) {
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    return (url.rfind("http://", 0) == 0 && url.size() > 7) ||
           (url.rfind("https://", 0) == 0 && url.size() > 8);
}

std::string ServiceAddress::ConfigFile(const char* xdgConfigHome, const char* home) {
    const std::string folder = UserFolders::Choose(xdgConfigHome, home, nullptr, ".config");
    return folder.empty() ? std::string() : folder + "/" + kFileName;
}

std::string ServiceAddress::Choose(const char* variable, const std::string& configFile,
                                   std::string& warning) {
    warning.clear();
    if (variable && *variable) {
        if (IsWebUrl(variable)) return variable;
        warning = std::string(kVariable) + " needs an http:// or https:// URL, not '" + variable +
                  "'; it is ignored";
    }
    // An empty or missing path leaves the stream failed, so the loop is skipped.
    std::ifstream file(configFile.empty() ? std::string() : configFile);
    std::string line;
    for (int number = 1; file && std::getline(file, line); ++number) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' splits the line; later ones stay in the URL.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || Trim(line.substr(0, eq)) != "server") continue;
        const std::string url = Trim(line.substr(eq + 1));
        if (IsWebUrl(url)) return url;
        // The first problem is kept, so a bad variable is not overwritten by a bad line.
        if (warning.empty()) {
            warning = configFile + ":" + std::to_string(number) +
                      ": server needs an http:// or https:// URL, not '" + url + "'; it is ignored";
        }
    }
    return BuiltIn();
}

}  // namespace dl
