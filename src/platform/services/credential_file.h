#pragma once
// The credential file: secrets by name in one JSON object, readable by its owner only (0600 in
// a 0700 folder), replaced whole (temporary file, fsync, rename) on every change.

#include <nlohmann/json.hpp>
#include <string>

namespace dl {

class CredentialFile {
public:
    // The secrets in the file; an empty object when there is none or it is damaged (with a log
    // line). A file others can read is first restricted to its owner.
    static nlohmann::json Read(const std::string& path);
    // Writes the secrets into `path`, making `dir` first if needed; false (logged) on failure.
    static bool Write(const std::string& dir, const std::string& path,
                      const nlohmann::json& secrets);
};

}  // namespace dl
