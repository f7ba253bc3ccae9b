/*
 * Exercises a typed key-value store that keeps its data in a JSON file, checking each behaviour by
 * writing with one store object and reading with another opened on the same path. Tests run in a
 * temporary folder with log output captured, because the store reports damage through warnings and
 * the tests count those as well as the values. The first tests cover flushing, change detection,
 * type rules and replacement of the file. The later ones feed in damaged texts and check which
 * entries survive, what is set aside and that a flush then leaves a file that loads silently. The
 * last ones cover the process-wide current store and the default folder.
 */
#include "platform/services/key_value_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/service_test_dir.h"
#include "platform/services/log.h"
#include "platform/services/store_salvage.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and an empty log. The capture is process-wide state, so TearDown
// has to undo what SetUp did or later tests in the same process would inherit it.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Lines captured by an earlier test are dropped before capturing starts, otherwise
        // WarningCount would include them.
        Log::ClearCaptured();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Log::ClearCaptured();
        Log::SetEcho(true);
    }

    // Counts captured lines of exactly the Warning level by adding each comparison as 0 or 1. The
    // count runs since the last ClearCaptured, so tests that loop over cases clear the log before
    // each one.
    int WarningCount() const {
        int count = 0;
        for (const auto& line : Log::Captured()) count += line.level == LogLevel::Warning;
        return count;
    }

    // Lists files and folders alike by bare name. Directory iteration has no specified order, so
    // the names are sorted to let callers compare whole lists or index into them.
    std::vector<std::string> FilesIn(const std::string& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before path_, whose initializer calls it; members are initialized in
    // declaration order.
    ServiceTestDir dir_;
    std::string path_ = dir_.File("store.json");
};

// The inner block destroys the first store before the second one opens the file. The missing
// "Audio" key afterwards shows that destruction does not flush: only an explicit Flush saves.
TEST_F(KeyValueStoreTest, ValuesSurviveARestartOnlyOnceFlushed) {
    {
        KeyValueStore store(path_);
        store.SetInt("BestScore", INT_MAX);
        store.SetInt("Coins", INT_MIN);
        store.SetFloat("soundVolume", 0.1f);
        // The text mixes escaped quotes, a line break and two- and four-byte UTF-8 sequences, so
        // both JSON escaping and raw multibyte output are covered.
        store.SetString("Data", "{\"level\": 3}\n\"quoted\" \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB2");
        store.SetString("User", "");
        ASSERT_TRUE(store.Flush());
        store.SetInt("Audio", 1);  // never flushed
    }
    KeyValueStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("BestScore"), INT_MAX);
    EXPECT_EQ(reopened.GetInt("Coins"), INT_MIN);
    EXPECT_EQ(reopened.GetFloat("soundVolume"), 0.1f);  // bit-exact after the round trip
    EXPECT_EQ(reopened.GetString("Data"),
              "{\"level\": 3}\n\"quoted\" \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB2");
    EXPECT_TRUE(reopened.HasKey("User"));
    // The default "x" tells a stored empty string from a missing key, which would return "x".
    EXPECT_EQ(reopened.GetString("User", "x"), "");
    EXPECT_FALSE(reopened.HasKey("Audio"));
    EXPECT_EQ(WarningCount(), 0);
}

TEST_F(KeyValueStoreTest, DeletionsAreSavedToo) {
    {
        KeyValueStore store(path_);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "three");
        ASSERT_TRUE(store.Flush());
        // The key has already reached the file by the first flush, so this deletion is saved only
        // if deleting marks the store as changed and the second flush rewrites the file.
        store.DeleteKey("a");
        ASSERT_TRUE(store.Flush());
    }
    {
        KeyValueStore store(path_);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        store.DeleteAll();
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore store(path_);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
}

// Setting the values a store already holds (as every launch does with its settings) leaves
// the file alone; a different value, or the same number as another type, is written.
TEST_F(KeyValueStoreTest, SettingTheSameValueWritesNothing) {
    {
        KeyValueStore store(path_);
        store.SetInt("i", 3);
        store.SetFloat("f", 0.5f);
        store.SetString("s", "x");
        ASSERT_TRUE(store.Flush());
    }
    // This store has to load the values before the file is removed below; the comparisons then run
    // against what it holds in memory.
    KeyValueStore store(path_);
    fs::remove(path_);  // a write would bring it back
    store.SetInt("i", 3);
    store.SetFloat("f", 0.5f);
    store.SetString("s", "x");
    // With nothing to write, Flush still reports success, so the missing file afterwards is the
    // only sign that the write was skipped.
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(path_));

    // Pairs a label for failure messages with a change to run later. The lambdas capture the store
    // by reference, so they act on its state at the time of the call.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"another int", [&] { store.SetInt("i", 4); }},
        {"another float", [&] { store.SetFloat("f", 0.25f); }},
        {"another text", [&] { store.SetString("s", "y"); }},
        {"same number, other type", [&] { store.SetFloat("i", 4.0f); }},
        {"a new key", [&] { store.SetInt("new", 0); }},
    };
    // The changes build on each other, so their order matters. The first turns "i" from int 3 into
    // int 4, and the fourth then sets float 4.0: the number is equal and only the type differs,
    // yet a write is expected. Removing the file before each step makes its reappearance prove
    // that step's write.
    for (const Change& change : changes) {
        fs::remove(path_);
        change.apply();
        ASSERT_TRUE(store.Flush());
        EXPECT_TRUE(fs::exists(path_)) << change.what;
    }
    KeyValueStore reopened(path_);
    EXPECT_EQ(reopened.GetFloat("i"), 4.0f);
    EXPECT_EQ(reopened.GetString("s"), "y");
}

// A key holds one type: reading it with another getter gives the caller's default, and setting
// another type replaces the value instead of converting it.
TEST_F(KeyValueStoreTest, AKeyHoldsOneTypeAndOtherGettersSeeTheDefault) {
    KeyValueStore store(path_);
    store.SetInt("k", 5);
    // The defaults differ from the stored 5, so a getter that converted the value would be
    // noticed.
    EXPECT_EQ(store.GetFloat("k", 7.5f), 7.5f);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    store.SetFloat("k", 2.0f);  // a float that looks like an int
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k"), 2.0f);
    ASSERT_TRUE(store.Flush());

    KeyValueStore reopened(path_);  // the type survives the file, where 2.0 and 2 look alike
    EXPECT_EQ(reopened.GetInt("k", -1), -1);
    EXPECT_EQ(reopened.GetFloat("k"), 2.0f);
    reopened.SetString("k", "5");
    EXPECT_EQ(reopened.GetInt("k", -1), -1);
    EXPECT_EQ(reopened.GetString("k"), "5");
    EXPECT_EQ(reopened.GetInt("missing", 42), 42);
}

TEST_F(KeyValueStoreTest, FlushReplacesTheFileByRenameAndLeavesNoTempFile) {
    KeyValueStore store(path_);
    store.SetInt("Coins", 10);
    ASSERT_TRUE(store.Flush());
    struct stat before {};
    ASSERT_EQ(stat(path_.c_str(), &before), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(before.st_mode & 0777, 0600u);
    const std::string firstText = ServiceTestDir::Read(path_);

    // A reader that opened the old file keeps a complete old version: the new one is a new file.
    std::ifstream oldReader(path_, std::ios::binary);
    store.SetInt("Coins", 20);
    ASSERT_TRUE(store.Flush());
    struct stat after {};
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    // Different inode numbers mean the path now names another file instead of the old one
    // rewritten in place. The reader opened above still holds the old inode, so its number cannot
    // be reused for the new file and make this comparison fail by chance.
    EXPECT_NE(before.st_ino, after.st_ino);
    std::stringstream oldText;
    oldText << oldReader.rdbuf();
    EXPECT_EQ(oldText.str(), firstText);

    EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"store.json"});
    EXPECT_EQ(KeyValueStore(path_).GetInt("Coins"), 20);
}

// A flush killed before its rename leaves "store.json.tmp-<pid>"; the next start removes those of
// processes that are gone, and leaves a live writer's file and every other name alone.
TEST_F(KeyValueStoreTest, StartRemovesTheTempFilesOfKilledFlushes) {
    // A child that exits at once supplies a process id that was real and is now unused.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running exit handlers or the rest of the test, which would
    // otherwise run twice on the same folder.
    if (child == 0) _exit(0);
    // Reaping is needed because an exited child keeps its process id until its parent has waited
    // for it.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);  // gone now
    const std::string dead = std::to_string(child);
    // The parent process serves as a live writer that is not this one.
    const std::string live = std::to_string(getppid());
    const std::string own = std::to_string(getpid());  // no flush of ours is under way yet

    ServiceTestDir::Write(path_, R"({"format": 1, "entries": {"Coins": {"int": 5}}})");
    const std::vector<std::string> removed = {"store.json.tmp-" + dead, "store.json.tmp-" + own};
    // Besides the live writer's file, these are near misses: an empty suffix, digits followed by a
    // letter, zero, a negative number, another base name, the name of a file set aside, and a
    // number too large for a process id. A looser match on the prefix or a careless number
    // conversion would delete one of them.
    const std::vector<std::string> kept = {
        "store.json.tmp-" + live,  "store.json.tmp-",
        "store.json.tmp-12x",      "store.json.tmp-0",
        "store.json.tmp--4",       "other.json.tmp-" + dead,
        "store.json.damaged-1234", "store.json.tmp-99999999999999999999",
    };
    for (const auto& name : removed) ServiceTestDir::Write(dir_.File(name), "{\"half");
    for (const auto& name : kept) ServiceTestDir::Write(dir_.File(name), "{\"half");
    // Appending "0" gives a different but purely numeric suffix: child 4321 yields 43210. The name
    // therefore fits the pattern, and the entry has to survive the cleanup.
    fs::create_directory(dir_.File("store.json.tmp-" + dead + "0"));  // a folder is not ours

    KeyValueStore store(path_);
    EXPECT_EQ(store.GetInt("Coins"), 5);
    EXPECT_EQ(WarningCount(), 0);
    std::vector<std::string> expected = kept;
    expected.push_back("store.json");
    expected.push_back("store.json.tmp-" + dead + "0");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(dir_.Path()), expected);
}

TEST_F(KeyValueStoreTest, FlushCreatesTheDataFolder) {
    // Neither "a" nor "a/b" exists yet, so the flush has to create more than one level.
    const std::string nested = dir_.File("a/b/store.json");
    KeyValueStore store(nested);
    store.SetInt("Policy", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(KeyValueStore(nested).GetInt("Policy"), 1);
}

TEST_F(KeyValueStoreTest, AFailedFlushReportsFailureAndKeepsTheValues) {
    // A regular file cannot be renamed over a folder, which makes the flush fail without depending
    // on permissions, which a privileged user would bypass.
    fs::create_directory(path_);  // the store's path is taken by a folder
    KeyValueStore store(path_);
    store.SetInt("Coins", 3);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(Log::Contains("Cannot save settings file"));
    EXPECT_EQ(store.GetInt("Coins"), 3);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(FilesIn(dir_.Path()),
              std::vector<std::string>{"store.json"});  // no temp file left behind

    // Freeing the path removes the cause of the failure. The store is not touched in between, so
    // the success below also shows that the failed flush did not clear the record of unsaved
    // changes.
    fs::remove(path_);
    EXPECT_TRUE(store.Flush());  // still dirty: the next flush writes it
    EXPECT_EQ(KeyValueStore(path_).GetInt("Coins"), 3);
}

TEST_F(KeyValueStoreTest, InMemoryStoreWritesNothing) {
    KeyValueStore store;
    store.SetInt("Coins", 3);
    // Success here means there was nothing to save to; callers need not treat a store without a
    // path specially.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.GetInt("Coins"), 3);
    EXPECT_TRUE(store.Path().empty());
}

// A file as the game writes it: one entry of each type, one entry a line.
std::string ValidFileText() {
    ServiceTestDir dir;
    KeyValueStore store(dir.File("s.json"));
    // The damage cases rely on the entries appearing in the file in this order: cutting at "User"
    // is expected to lose "User" and "soundVolume" and keep the three before them.
    store.SetInt("BestScore", 90000);
    store.SetInt("Coins", 1250);
    store.SetString("Data", "{\"bestScore\":90000,\"winCount\":3}");
    store.SetString("User", "a fairly long player name to cut in the middle");
    store.SetFloat("soundVolume", 0.5f);
    store.Flush();
    return ServiceTestDir::Read(dir.File("s.json"));
}

// Changes only the first match. A pattern that is not found fails the test instead of silently
// passing undamaged text on, which would make a damage case meaningless.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(KeyValueStoreTest, DamagedFilesAreSetAsideAndTheStoreStartsFromDefaults) {
    const std::string valid = ValidFileText();
    ASSERT_FALSE(valid.empty());
    // Nothing can be recovered from these texts. The first is cut four characters into the first
    // key, so it ends in "Best" with no complete entry. The garbage is built with an explicit
    // length of 10 because it starts with a nul byte, at which a plain C string would end.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut off before the first entry", valid.substr(0, valid.find("BestScore") + 4)},
        {"empty", ""},
        {"garbage", std::string("\x00\xff\x13garbage", 10)},
        {"array", "[1, 2, 3]"},
        {"wrong format", R"({"format": 99, "entries": {}})"},
        {"no entries", R"({"format": 1, "entries": [1, 2]})"},
        {"format as text", R"({"format":"1","entries":{}})"},
        {"format as an object", R"({"format": {"v": 1}, "entries": {"x": 1}})"},
        {"no entry readable", R"({"format": 1, "entries": {"a": {"int": 1e400}, "b": 7})"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        ServiceTestDir dir;
        const std::string path = dir.File("store.json");
        ServiceTestDir::Write(path, content);
        Log::ClearCaptured();

        KeyValueStore store(path);
        EXPECT_FALSE(store.HasKey("BestScore"));
        EXPECT_FALSE(store.HasKey("Coins"));
        EXPECT_EQ(store.GetInt("BestScore"), 0);
        EXPECT_EQ(WarningCount(), 1);
        EXPECT_TRUE(Log::Contains("damaged"));

        // The damaged bytes are kept aside for inspection; the store's own path is free again.
        const auto files = FilesIn(dir.Path());
        // Exactly one file means the damaged one was moved, not copied. When some entries can be
        // recovered, the original stays as well and the tests below expect two.
        ASSERT_EQ(files.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; whatever follows the prefix is left open.
        EXPECT_EQ(files[0].rfind("store.json.damaged-", 0), 0u) << files[0];
        EXPECT_EQ(ServiceTestDir::Read(dir.File(files[0])), content);

        store.SetInt("Coins", 7);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(KeyValueStore(path).GetInt("Coins"), 7);
    }
}

// One bad byte costs only the entries it touches: a file cut off, a byte that is not UTF-8, a
// number beyond any range or garbage after the end keeps every other entry. The damaged file is
// kept as it was, and the next flush writes a sound one.
TEST_F(KeyValueStoreTest, ADamagedFileKeepsEveryEntryThatCanStillBeRead) {
    const std::string valid = ValidFileText();
    const std::string userAt = "a fairly long player";
    // Describes one kind of damage and its expected outcome. Both lists hold keys that must be
    // missing from the store, but only those in the first may appear in the warning. The user text
    // has a default because only one case changes it.
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lost;  // named in the warning
        std::vector<std::string> gone;  // not there either, but with no name to give
        bool nameless = false;          // a damaged name is counted in the warning
        std::string user = "a fairly long player name to cut in the middle";
    };
    // In the first case the text stops right after "a fairly long player", without a closing
    // quote. The key "User" was already read, so the warning can name it; "soundVolume" lies
    // beyond the cut and cannot be named. In the UTF-8 case the two bad bytes each become one
    // replacement character, and the entry is kept. The value 1e400 exceeds even the double range,
    // so it fits neither an int nor a float.
    const std::vector<Case> cases = {
        {"cut off inside a text",
         valid.substr(0, valid.find(userAt) + userAt.size()),
         {"User"},
         {"soundVolume"}},
        {"cut off after an entry",
         valid.substr(0, valid.find("\"User\"")),
         {},
         {"User", "soundVolume"}},
        {"a text that is not UTF-8",
         Replaced(valid, "long player", "long \xff\xc3 player"),
         {},
         {},
         false,
         "a fairly long \xEF\xBF\xBD\xEF\xBF\xBD player name to cut in the middle"},
        {"a key that is not UTF-8", Replaced(valid, "\"User\"", "\"Us\xe9r\""), {}, {"User"}, true},
        {"an entry without its name", Replaced(valid, "\"Coins\":", ":"), {}, {"Coins"}, true},
        {"1e400 in one entry", Replaced(valid, "0.5", "1e400"), {"soundVolume"}, {}},
        {"an int beyond the range", Replaced(valid, "1250", "1e400"), {"Coins"}, {}},
        {"trailing garbage", valid + "}}garbage{\"Coins\": {\"int\": 1}}", {}, {}},
        {"a nul byte", Replaced(valid, "\"Coins\"", std::string(1, '\0') + "\"Coins\""), {}, {}},
        {"a lost quote", Replaced(valid, "\"User\":", "\"User#:"), {}, {"User"}, true},
        {"stray bytes between entries", Replaced(valid, "\"Coins\"", "#\x01\"Coins\""), {}, {}},
        {"a key twice, one copy damaged",
         Replaced(valid, "\"Coins\"", "\"Coins\": {\"int\": 1e400},\n\"Coins\""),
         {},
         {}},
        {"a key twice, one copy damaged",
         Replaced(valid, "\"Coins\"", "\"Coins\": {\"int\": 1e400},\n\"Coins\""),
         {},
         {}},
        {"format as text", Replaced(valid, "\"format\": 1", "\"format\": \"1\""), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceTestDir dir;
        const std::string path = dir.File("store.json");
        ServiceTestDir::Write(path, c.content);
        Log::ClearCaptured();
        // Covers both lists, since either way the key must be absent and its getter must return
        // the default.
        const auto lost = [&](const std::string& key) {
            return std::find(c.lost.begin(), c.lost.end(), key) != c.lost.end() ||
                   std::find(c.gone.begin(), c.gone.end(), key) != c.gone.end();
        };
        {
            KeyValueStore store(path);
            EXPECT_EQ(WarningCount(), 1);
            EXPECT_TRUE(Log::Contains("damaged"));
            const auto named = [&](const std::string& key) {
                return std::find(c.lost.begin(), c.lost.end(), key) != c.lost.end();
            };
            EXPECT_EQ(Log::Contains("without a name"), c.nameless);
            for (const char* key : {"BestScore", "Coins", "Data", "User", "soundVolume"}) {
                EXPECT_EQ(store.HasKey(key), !lost(key)) << key;
                // The key is searched for with its quotes, and the check works in both directions:
                // a lost key must be named, and a key that was kept or could not be identified
                // must not be.
                EXPECT_EQ(Log::Contains("\"" + std::string(key) + "\""), named(key)) << key;
            }
            EXPECT_EQ(store.GetInt("BestScore"), 90000);
            // Two cases depend on this number. With the key present twice, the damaged 1e400 copy
            // comes first and the good 1250 must still win; with trailing garbage, the "Coins" of
            // 1 after the end of the document must not replace 1250.
            EXPECT_EQ(store.GetInt("Coins"), lost("Coins") ? 0 : 1250);
            EXPECT_EQ(store.GetString("Data"), "{\"bestScore\":90000,\"winCount\":3}");
            EXPECT_EQ(store.GetString("User"), lost("User") ? "" : c.user);
            EXPECT_EQ(store.GetFloat("soundVolume"), lost("soundVolume") ? 0.0f : 0.5f);

            const auto files = FilesIn(dir.Path());
            // The original stays in place beside the copy set aside, so the recovered entries are
            // still on disk if the game stops before the next flush.
            ASSERT_EQ(files.size(), 2u);
            EXPECT_EQ(files[0], "store.json");
            EXPECT_EQ(files[1].rfind("store.json.damaged-", 0), 0u) << files[1];
            EXPECT_EQ(ServiceTestDir::Read(dir.File(files[1])), c.content);
            ASSERT_TRUE(store.Flush());  // nothing was set, yet the file must be mended
        }
        Log::ClearCaptured();
        KeyValueStore reopened(path);
        EXPECT_EQ(WarningCount(), 0);
        EXPECT_EQ(reopened.GetInt("BestScore"), 90000);
        EXPECT_EQ(reopened.GetString("Data"), "{\"bestScore\":90000,\"winCount\":3}");
        EXPECT_EQ(reopened.HasKey("User"), !lost("User"));
    }
}

// Each byte that is not part of a well-formed sequence becomes one U+FFFD, written as EF BF BD.
// The cut sequence E2 82 therefore gives two replacements and the surrogate ED A0 80 gives three.
// A nul byte is valid and stays, which is why that case passes an explicit length of 10.
TEST(StoreSalvageTest, OnlyWellFormedUtf8IsKept) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB2", "plain \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB2"},
        {"lone \x80 continuation", "lone \xEF\xBF\xBD continuation"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond \xF4\x90\x80\x80", "beyond \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul \0 kept", 10), std::string("nul \0 kept", 10)},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StoreSalvage::ValidUtf8(in), out) << in;
}

// A file that parses but holds one bad entry keeps every good entry: the best score and the coins
// must not go with a damaged setting. The bad one is dropped with a warning, the file as it was
// is kept aside, and the next flush writes a clean file.
TEST_F(KeyValueStoreTest, ADamagedEntryIsDroppedAndTheOthersAreKept) {
    // The integer cases catch a range check made after narrowing. Cut to 32 bits, 2^64 - 1 would
    // become -1, 2^63 would become 0, and -2^31 - 1 would become INT_MAX, all of which look like
    // good values. Likewise 1e300 and -3.5e38 fit a double but exceed the largest float, about
    // 3.4e38.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"text under int", R"({"int": "ten"})"},
        {"int beyond int32", R"({"int": 99999999999})"},
        {"int 2^64 - 1", R"({"int": 18446744073709551615})"},
        {"int 2^63", R"({"int": 9223372036854775808})"},
        {"int 2^31", R"({"int": 2147483648})"},
        {"int -2^31 - 1", R"({"int": -2147483649})"},
        {"int -2^63", R"({"int": -9223372036854775808})"},
        {"fraction under int", R"({"int": 1.5})"},
        {"not an object", R"(5)"},
        {"two types", R"({"int": 1, "float": 1.0})"},
        {"no type", R"({})"},
        {"unknown type", R"({"bool": true})"},
        {"number under text", R"({"text": 12})"},
        {"float beyond the float range", R"({"float": 1e300})"},
        {"float beyond the float range, negative", R"({"float": -3.5e38})"},
        {"null under float", R"({"float": null})"},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        ServiceTestDir dir;
        const std::string path = dir.File("store.json");
        // The bad value sits second among five entries, so good ones both before and after it have
        // to survive.
        const std::string content =
            std::string(R"({"format": 1, "entries": {"BestScore": {"int": 68}, "Audio": )") + bad +
            R"(, "Coins": {"int": 500}, "soundVolume": {"float": 0.5}, "User": {"text": "ann"}}})";
        ServiceTestDir::Write(path, content);
        Log::ClearCaptured();

        {
            KeyValueStore store(path);
            EXPECT_EQ(store.GetInt("BestScore"), 68);
            EXPECT_EQ(store.GetInt("Coins"), 500);
            EXPECT_EQ(store.GetFloat("soundVolume"), 0.5f);
            EXPECT_EQ(store.GetString("User"), "ann");
            EXPECT_FALSE(store.HasKey("Audio"));
            EXPECT_EQ(WarningCount(), 1);
            EXPECT_TRUE(Log::Contains("\"Audio\""));

            const auto files = FilesIn(dir.Path());
            ASSERT_EQ(files.size(), 2u);
            EXPECT_EQ(files[0], "store.json");
            EXPECT_EQ(files[1].rfind("store.json.damaged-", 0), 0u) << files[1];
            EXPECT_EQ(ServiceTestDir::Read(dir.File(files[1])), content);
            ASSERT_TRUE(store.Flush());  // nothing changed, but the file still holds the bad entry
        }
        Log::ClearCaptured();
        KeyValueStore reopened(path);
        // A silent reload shows that the flush really rewrote the file; had the bad entry
        // remained, it would have caused the same warning again.
        EXPECT_EQ(WarningCount(), 0);
        EXPECT_EQ(reopened.GetInt("BestScore"), 68);
        EXPECT_EQ(reopened.GetInt("Coins"), 500);
        EXPECT_FALSE(reopened.HasKey("Audio"));
    }
}

// What a store holds, it writes so that the next start reads it back: the edge values of each
// type and texts that are not valid UTF-8 make a file that loads without a warning.
TEST_F(KeyValueStoreTest, AFlushedFileAlwaysLoadsBackWithoutWarnings) {
    {
        KeyValueStore store(path_);
        store.SetFloat("max", std::numeric_limits<float>::max());
        store.SetFloat("lowest", std::numeric_limits<float>::lowest());
        // The smallest positive float, about 1.4e-45, is lost if it is written with too few digits
        // or flushed to zero on reading.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetInt("min", INT_MIN);
        store.SetInt("max int", INT_MAX);
        // The explicit length counts the two invalid bytes and the three characters after them.
        store.SetString("bytes", std::string("\xff\xfe ok", 5));
        ASSERT_TRUE(store.Flush());
    }
    Log::ClearCaptured();
    KeyValueStore reopened(path_);
    EXPECT_EQ(WarningCount(), 0);
    EXPECT_EQ(reopened.GetFloat("max"), std::numeric_limits<float>::max());
    EXPECT_EQ(reopened.GetFloat("lowest"), std::numeric_limits<float>::lowest());
    EXPECT_EQ(reopened.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // The default of 9 shows that a real 0 was stored; a dropped entry would return 9.
    EXPECT_EQ(reopened.GetFloat("inf", 9), 0.0f);  // the setter stores 0 for what JSON cannot hold
    EXPECT_EQ(reopened.GetFloat("nan", 9), 0.0f);
    EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("max int"), INT_MAX);
    EXPECT_TRUE(reopened.HasKey("bytes"));
}

TEST_F(KeyValueStoreTest, CurrentIsAnInMemoryStoreUntilOneIsSet) {
    // The current store is shared by the whole process, so the test first clears whatever may have
    // been set before it.
    KeyValueStore::SetCurrent(nullptr);
    KeyValueStore::Current().SetInt("Coins", 5);
    EXPECT_TRUE(KeyValueStore::Current().Path().empty());

    KeyValueStore mine(path_);
    KeyValueStore::SetCurrent(&mine);
    EXPECT_EQ(&KeyValueStore::Current(), &mine);
    EXPECT_FALSE(KeyValueStore::Current().HasKey("Coins"));
    // The pointer has to be reset before the local store goes out of scope, or Current would refer
    // to a destroyed object. The 5 read next shows that the in-memory store kept its contents
    // while another one was current.
    KeyValueStore::SetCurrent(nullptr);
    EXPECT_EQ(KeyValueStore::Current().GetInt("Coins"), 5);
    // The in-memory store outlives this test, so its key is removed to keep later tests from
    // seeing it.
    KeyValueStore::Current().DeleteAll();
}

TEST_F(KeyValueStoreTest, DefaultDataDirFollowsXdgDataHome) {
    // A fixed home folder makes the fallback path predictable. Each override of the other variable
    // has its own scope, so one ends before the next begins.
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(KeyValueStore::DefaultDataDir(), "/data/xdg/doublane");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/path");  // invalid by the XDG rules
        EXPECT_EQ(KeyValueStore::DefaultDataDir(), "/home/player/.local/share/doublane");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(KeyValueStore::DefaultDataDir(), "/home/player/.local/share/doublane");
}

}  // namespace
}  // namespace dl
