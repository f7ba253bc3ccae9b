// The settings store's loader, given any bytes as its file: it never throws, and what it keeps
// it writes so that the next start reads it back, whole and without a warning.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"

namespace fs = std::filesystem;
using dl::KeyValueStore;
using dl::Log;

namespace {

// A private folder for the whole run, in memory where the system has it (flushes sync). Kept
// for the whole process (never destroyed), so the exit handler that removes it can still name it.
const std::string& Folder() {
    static const std::string* folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        std::string pattern = (base / "doublane-fuzz-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        Log::SetEcho(false);
        Log::StartCapture();
        return new std::string(pattern);
    }();
    static const bool removedAtExit = std::atexit([] { fs::remove_all(*folder); }) == 0;
    (void)removedAtExit;
    return *folder;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the store write its file even where it has nothing new.
void Rewrite(KeyValueStore& store) {
    store.SetInt("fuzz probe", 1);
    store.DeleteKey("fuzz probe");
    FUZZ_CHECK(store.Flush());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    const std::string path = folder + "/store.json";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::string written;
    {
        KeyValueStore store(path);
        Rewrite(store);
        written = Read(path);
    }
    Log::ClearCaptured();
    KeyValueStore again(path);
    for (const dl::LogLine& line : Log::Captured()) FUZZ_CHECK(line.level == dl::LogLevel::Debug);
    Rewrite(again);
    FUZZ_CHECK(Read(path) == written);
    Log::ClearCaptured();
    return 0;
}
