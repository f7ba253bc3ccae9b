#pragma once
// What the browser tests share: quoting for the shell, a command's output, why the browser
// cannot be driven here, and a folder of their own.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace dl::browser_test {

inline std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What a command printed on its stdout.
inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Empty when chromium, node and a browser build are all there; else what is missing, for the
// test's skip.
inline std::string Missing() {
    if (std::string(DOUBLANE_CHROMIUM).empty()) return "no chromium on this machine";
    if (std::string(DOUBLANE_NODE).empty()) return "no node to drive chromium with";
    if (!std::filesystem::exists(std::string(DOUBLANE_WEB_SITE) + "/index.html"))
        return std::string("no browser build in ") + DOUBLANE_WEB_SITE +
               " (./web.sh builds one; see docs/web.md)";
    return {};
}

// A new folder under the system's temporary one; empty if none could be made.
inline std::string NewFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "doublane-web-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace dl::browser_test
