// Linked into every test program: the tests run with a home folder of their own below the build
// folder, so that no test writes into the real one (text caches, a server key, settings) and a
// player's own settings (say a doublane.conf naming another service) cannot change a result.
// Tests that need other folders still set them for themselves.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct TestHome {
    TestHome() {
        const std::string home = DOUBLANE_TEST_HOME;
        std::error_code ignored;
        std::filesystem::create_directories(home, ignored);
        setenv("HOME", home.c_str(), 1);
        for (const char* name :
             {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "DOUBLANE_SERVICE_URL"}) {
            unsetenv(name);
        }
    }
};

const TestHome testHome;

}  // namespace
