#pragma once
// Where the game finds its web service.

#include <string>

namespace dl {

// The service's base URL comes, first found first, from --server, the DOUBLANE_SERVICE_URL
// variable, a "server = URL" line in doublane.conf in the config folder
// ($XDG_CONFIG_HOME/doublane or ~/.config/doublane), and last the URL the build was made with
// (the CMake setting DOUBLANE_SERVICE_URL).
class ServiceAddress {
public:
    static constexpr const char* kVariable = "DOUBLANE_SERVICE_URL";
    static constexpr const char* kFileName = "doublane.conf";

    static std::string BuiltIn();
    static bool IsWebUrl(const std::string& url);
    // The config file's path from the two (absolute) folders; empty when neither is usable.
    static std::string ConfigFile(const char* xdgConfigHome, const char* home);
    // The URL to use when no --server was given. A bad value in the variable or the file is
    // passed over, with a line for the player in `warning`; a missing file is no fault.
    static std::string Choose(const char* variable, const std::string& configFile,
                              std::string& warning);
};

}  // namespace dl
