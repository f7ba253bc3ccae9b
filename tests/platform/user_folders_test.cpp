#include "platform/services/user_folders.h"

#include <gtest/gtest.h>

#include "platform/service_test_dir.h"

namespace dl {
namespace {

// Every folder the game keeps files in comes from this rule; an empty answer means "nowhere",
// which callers must take as no disk at all, never as the current folder.
TEST(UserFoldersTest, ChoosesAnAbsoluteFolderOrNone) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* passwd;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/cache", "/home/p", "/home/pw", "/x/cache/doublane"},
        {nullptr, "/home/p", "/home/pw", "/home/p/.cache/doublane"},
        {"", "/home/p", nullptr, "/home/p/.cache/doublane"},
        {"rel/cache", "/home/p", nullptr, "/home/p/.cache/doublane"},  // relative XDG: ignored
        {nullptr, nullptr, "/home/pw", "/home/pw/.cache/doublane"},
        {nullptr, "", "/home/pw", "/home/pw/.cache/doublane"},
        {nullptr, ".", "/home/pw", "/home/pw/.cache/doublane"},  // a relative HOME is no home
        {nullptr, nullptr, nullptr, ""},
        {nullptr, ".", "", ""},
        {"rel", "rel", "rel", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "null") + " | " + (c.home ? c.home : "null") +
                     " | " + (c.passwd ? c.passwd : "null"));
        EXPECT_EQ(UserFolders::Choose(c.xdg, c.home, c.passwd, ".cache"), c.expected);
    }
}

TEST(UserFoldersTest, ReadsTheEnvironment) {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv xdg("XDG_STATE_HOME", "/srv/state");
    EXPECT_EQ(UserFolders::Home(), "/home/player");
    EXPECT_EQ(UserFolders::GameFolder("XDG_STATE_HOME", ".local/state"), "/srv/state/doublane");
    ScopedEnv relative("HOME", "somewhere");
    // Falls to the passwd entry (there is one for the test's user), never to the relative path.
    const std::string fallback = UserFolders::Home();
    EXPECT_TRUE(fallback.empty() || fallback[0] == '/') << fallback;
}

}  // namespace
}  // namespace dl
