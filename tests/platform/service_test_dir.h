/*
 * Gives tests two helpers that undo themselves on destruction: a fresh folder with file reading
 * and writing, and a temporary change to an environment variable. Neither can be copied, as a copy
 * would undo the same thing twice.
 */
#pragma once
// A private temporary folder for one test of the platform services, removed afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dl {

class ServiceTestDir {
public:
    ServiceTestDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "doublane-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer. On failure path_ stays
        // empty and the destructor removes nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ServiceTestDir() {
        // With an error code remove_all reports failure instead of throwing out of a destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ServiceTestDir(const ServiceTestDir&) = delete;
    ServiceTestDir& operator=(const ServiceTestDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::string path_;
};

// Sets an environment variable for the life of the object and restores the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The text is copied because setenv may invalidate getenv's pointer. hadOld_ tells an
        // empty old value from an unset one.
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace dl
