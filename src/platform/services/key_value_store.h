#pragma once
// Int, float and text settings under string keys, in one JSON file that Flush writes atomically.

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace dl {

// A key holds one type at a time: setting a value of another type replaces it, and reading a key
// with a getter of another type returns the caller's default (an int is never read as a float).
// Nothing reaches the disk until Flush(). A damaged entry (wrong type, value out of range) is
// dropped with a warning and the other entries are kept. A file that is damaged as a whole (cut
// off, a bad byte, garbage after its end, an unknown layout) keeps every entry that can still be
// read; a copy of it is kept aside and the next flush writes what was recovered. A file with
// nothing left to read, or one of a newer format, is moved aside and the store starts from
// defaults. Whatever is lost is named in a warning. Loading never throws.
class KeyValueStore {
public:
    static constexpr const char* kFileName = "store.json";

    KeyValueStore();  // in memory only (tests); Flush() writes nothing
    // Loads the file at path if it exists, after removing the temp files that killed flushes
    // of this file left behind (those of live processes stay).
    explicit KeyValueStore(std::string path);
    ~KeyValueStore();  // does not flush; stops being Current()
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file if anything changed since the last flush: temp file in the same folder,
    // fsync, rename over the old file, fsync the folder. Creates the folder if needed.
    // Returns false (and logs an error) when the file could not be written; nothing is lost in
    // memory.
    bool Flush();

    const std::string& Path() const { return path_; }  // empty for an in-memory store

    // Class-wide store for game code; an in-memory store until the runtime sets one.
    static KeyValueStore& Current();
    static void SetCurrent(KeyValueStore* store);  // nullptr restores the in-memory default

    // $XDG_DATA_HOME/doublane, or ~/.local/share/doublane; empty when there is no home folder
    // (see UserFolders): the caller must then be given a folder, never the current one.
    static std::string DefaultDataDir();

private:
    using Value = std::variant<int, float, std::string>;

    void Put(const std::string& key, Value value);  // marks the store changed if it differs
    void RemoveStaleTempFiles();
    void Load();
    // Keeps what can be read of a file that is damaged as a whole, or sets it aside.
    void Salvage(const std::string& text, const std::string& reason);
    void SetAsideDamaged(const std::string& reason);
    void DropDamagedEntries(const std::vector<std::string>& keys);
    std::string CopyAside() const;  // copies the file beside itself; says where, or why not
    std::string AsidePath() const;  // a free name beside the file for a damaged copy

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace dl
