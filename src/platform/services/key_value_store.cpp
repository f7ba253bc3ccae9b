#include "platform/services/key_value_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/services/log.h"
#include "platform/services/store_salvage.h"
#include "platform/services/user_folders.h"

namespace dl {

namespace fs = std::filesystem;
using nlohmann::json;

// File layout: {"format": 1, "entries": {"Coins": {"int": 5}, "Data": {"text": "..."}}}
// The type tag keeps an int and a float apart even where JSON would print them alike.
namespace {

constexpr int kFormat = 1;

using StoredValue = std::variant<int, float, std::string>;

KeyValueStore* current = nullptr;

std::string ErrnoText() {
    return std::strerror(errno);
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// The value of one file entry ({"int": 5}), or nothing when the entry is damaged.
std::optional<StoredValue> EntryValue(const json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const auto first = entry.begin();
    const std::string& type = first.key();
    const json& value = first.value();
    if (type == "int" && value.is_number_integer()) {
        // JSON keeps non-negative integers unsigned: compare each kind in its own type, or
        // 2^64 - 1 would pass as -1.
        if (value.is_number_unsigned()) {
            const uint64_t number = value.get<uint64_t>();
            if (number > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
            return static_cast<int>(number);
        }
        const int64_t number = value.get<int64_t>();
        if (number < INT32_MIN || number > INT32_MAX) return std::nullopt;
        return static_cast<int>(number);
    }
    if (type == "float" && value.is_number()) {
        // The setter keeps floats finite; a number beyond the float range would load as infinity.
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
            return std::nullopt;
        return static_cast<float>(number);
    }
    if (type == "text" && value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    RemoveStaleTempFiles();
    Load();
}

KeyValueStore::~KeyValueStore() {
    if (current == this) current = nullptr;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity; keep the file readable by storing 0 for them.
    Put(key, std::isfinite(value) ? value : 0.0f);
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

void KeyValueStore::Put(const std::string& key, Value value) {
    // Setting what is already there leaves nothing to write: a launch that changes nothing
    // does not rewrite (and sync) the file.
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

void KeyValueStore::RemoveStaleTempFiles() {
    // A flush killed between writing and renaming leaves "<file>.tmp-<pid>" behind. Only a
    // writer whose process is gone is done with its file; a live one may be about to rename it.
    // Our own pid has no flush under way yet, so a file of that name is an old one too.
    const fs::path target(path_);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* digits = name.c_str() + prefix.size();
        const char* last = name.c_str() + name.size();
        pid_t pid = 0;
        const auto [stop, error] = std::from_chars(digits, last, pid);
        if (error != std::errc() || stop != last || pid <= 0) continue;  // not one of ours
        const bool gone = pid == getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
        if (!gone || !it->is_regular_file(ec)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            Log::Debug("Removed the settings file's leftover " + it->path().string());
    }
}

void KeyValueStore::Load() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;  // first run
    if (!fs::is_regular_file(path_, ec)) {
        Log::Warning("Settings path " + path_ + " is not a file; starting from defaults");
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        Log::Warning("Settings file " + path_ + " cannot be read (" + ErrnoText() +
                     "); starting from defaults");
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    in.close();

    const std::string text = buffer.str();
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return Salvage(text, "not a whole JSON object");
    // Only what the checks have seen is read, so no member of any type can make loading throw.
    const auto format = root.find("format");
    const auto entries = root.find("entries");
    if (format != root.end() && format->is_number() && *format != kFormat)
        return SetAsideDamaged("unknown layout");  // a newer game's file: nothing to read here
    if (format == root.end() || !format->is_number() || entries == root.end() ||
        !entries->is_object())
        return Salvage(text, "unknown layout");

    // One damaged entry costs only that entry: the rest of the file is the player's data.
    std::map<std::string, Value> loaded;
    std::vector<std::string> dropped;
    for (const auto& [key, entry] : entries->items()) {
        if (std::optional<Value> value = EntryValue(entry))
            loaded[key] = std::move(*value);
        else
            dropped.push_back(key);
    }
    values_ = std::move(loaded);
    if (!dropped.empty()) DropDamagedEntries(dropped);
}

void KeyValueStore::Salvage(const std::string& text, const std::string& reason) {
    StoreSalvage::Result found = StoreSalvage::Read(text);
    if (found.format && found.format->is_number() && *found.format != kFormat)
        return SetAsideDamaged("unknown layout");
    std::map<std::string, Value> loaded;
    std::vector<std::string> lost = std::move(found.unreadableKeys);
    for (const auto& [key, entry] : found.entries) {
        if (std::optional<Value> value = EntryValue(entry))
            loaded[key] = std::move(*value);  // a later copy of a key wins, as in a sound file
        else
            lost.push_back(key);
    }
    if (loaded.empty()) return SetAsideDamaged(reason);
    // A key written twice is kept when one of its copies could be read.
    std::erase_if(lost, [&](const std::string& key) { return loaded.count(key) != 0; });

    // The file stays where it is until the next flush replaces it with what was recovered, so a
    // start killed before that recovers it again.
    values_ = std::move(loaded);
    dirty_ = true;
    std::string message = "Settings file " + path_ + " is damaged (" + reason + "); recovered " +
                          std::to_string(values_.size()) +
                          (values_.size() == 1 ? " entry" : " entries");
    if (!lost.empty() || found.unreadableWithoutKey != 0) {
        message += ", lost";
        for (const std::string& key : lost) message += " \"" + key + "\"";
        if (found.unreadableWithoutKey != 0)
            message += " and " + std::to_string(found.unreadableWithoutKey) + " without a name";
    }
    Log::Warning(message + " (" + CopyAside() + ")");
}

void KeyValueStore::DropDamagedEntries(const std::vector<std::string>& keys) {
    // The file as it was stays beside it for inspection; the next flush writes it without them.
    const std::string kept = CopyAside();
    for (const std::string& key : keys)
        Log::Warning("Settings file " + path_ + " has a damaged entry \"" + key +
                     "\"; dropped it and kept the others (" + kept + ")");
    dirty_ = true;
}

std::string KeyValueStore::CopyAside() const {
    const std::string aside = AsidePath();
    std::error_code ec;
    fs::copy_file(path_, aside, ec);
    return ec ? "the file could not be copied aside (" + ec.message() + ")" : "kept as " + aside;
}

std::string KeyValueStore::AsidePath() const {
    std::string aside = path_ + ".damaged-" + Timestamp();
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = path_ + ".damaged-" + Timestamp() + "-" + std::to_string(n);
    return aside;
}

void KeyValueStore::SetAsideDamaged(const std::string& reason) {
    const std::string aside = AsidePath();
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec)
        Log::Warning("Settings file " + path_ + " is damaged (" + reason +
                     ") and could not be moved aside (" + ec.message() +
                     "); starting from defaults");
    else
        Log::Warning("Settings file " + path_ + " is damaged (" + reason + "); kept as " + aside +
                     ", starting from defaults");
    values_.clear();
    dirty_ = false;
}

bool KeyValueStore::Flush() {
    if (path_.empty() || !dirty_) return true;

    json entries = json::object();
    for (const auto& [key, value] : values_) {
        json entry;
        if (const int* i = std::get_if<int>(&value))
            entry = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value))
            entry = {{"float", *f}};
        else
            entry = {{"text", std::get<std::string>(value)}};
        // Never write what the next start would refuse: it would cost the whole entry there.
        if (!EntryValue(entry)) {
            Log::Error("Settings entry \"" + key + "\" cannot be saved; left out of the file");
            continue;
        }
        entries[key] = std::move(entry);
    }
    // Replace invalid UTF-8 in texts instead of throwing halfway through a save.
    const std::string text = json{{"format", kFormat}, {"entries", entries}}.dump(
                                 1, '\t', false, json::error_handler_t::replace) +
                             "\n";

    const fs::path target(path_);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string temp = path_ + ".tmp-" + std::to_string(getpid());

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Cannot write settings file " + temp + ": " + ErrnoText());
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : ErrnoText();
    ::close(fd);
    if (!written || std::rename(temp.c_str(), path_.c_str()) != 0) {
        Log::Error("Cannot save settings file " + path_ + ": " +
                   (written ? ErrnoText() : writeError));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk, or a crash could bring back the old file.
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    dirty_ = false;
    return true;
}

KeyValueStore& KeyValueStore::Current() {
    static KeyValueStore memoryStore;
    return current ? *current : memoryStore;
}

void KeyValueStore::SetCurrent(KeyValueStore* store) {
    current = store;
}

std::string KeyValueStore::DefaultDataDir() {
    return UserFolders::GameFolder("XDG_DATA_HOME", ".local/share");
}

}  // namespace dl
