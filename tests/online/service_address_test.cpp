// Where the game looks for its web service when no --server is given.
#include "online/service_address.h"

#include <gtest/gtest.h>

#include <fstream>

#include "online/online_fixture.h"

namespace dl::testing {
namespace {

TEST(ServiceAddressTest, TheVariableThenTheConfigFileThenTheBuiltInAddress) {
    TempDir dir;
    const std::string file = dir.Path() + "/doublane.conf";
    // The remark line, the indent and the blank after the URL are there to be skipped: the
    // expected address has none of them.
    std::ofstream(file) << "# the studio's service\n  server = https://play.example.org/api/v1/ \n";
    struct Case {
        const char* variable;
        std::string file;
        std::string url;
        std::string warning;  // a part of it
    };
    // Each row drops one source further. An empty variable counts as unset and gives no warning, a
    // malformed one warns and yields to the file, and a missing file or an empty path leads
    // quietly to the built-in address.
    const std::vector<Case> cases = {
        {"https://env.example.org/api/v1/", file, "https://env.example.org/api/v1/", ""},
        {nullptr, file, "https://play.example.org/api/v1/", ""},
        {"", file, "https://play.example.org/api/v1/", ""},
        {"ftp://nope/", file, "https://play.example.org/api/v1/", "DOUBLANE_SERVICE_URL needs"},
        {nullptr, dir.Path() + "/missing.conf", ServiceAddress::BuiltIn(), ""},
        {nullptr, "", ServiceAddress::BuiltIn(), ""},
    };
    for (const Case& c : cases) {
        // Starts non-empty to prove that Choose clears the text when there is nothing to report.
        std::string warning = "stale";
        EXPECT_EQ(ServiceAddress::Choose(c.variable, c.file, warning), c.url) << c.file;
        if (c.warning.empty()) {
            EXPECT_EQ(warning, "");
        } else {
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
        }
    }

    // A bad line is named with its place and passed over.
    std::ofstream(file) << "colour = blue\nserver = play.example.org\n";
    std::string warning;
    // The server line is the second in the rewritten file and lacks a scheme, hence the ":2:" in
    // the expected warning.
    EXPECT_EQ(ServiceAddress::Choose(nullptr, file, warning), ServiceAddress::BuiltIn());
    EXPECT_NE(warning.find(file + ":2: server needs an http:// or https:// URL"), std::string::npos)
        << warning;
    // The scheme alone is not enough: a blank inside the address rules it out.
    EXPECT_FALSE(ServiceAddress::IsWebUrl("http://a b/"));
}

TEST(ServiceAddressTest, TheConfigFileSitsInTheConfigFolder) {
    EXPECT_EQ(ServiceAddress::ConfigFile("/x", "/home/p"), "/x/doublane/doublane.conf");
    EXPECT_EQ(ServiceAddress::ConfigFile("", "/home/p"), "/home/p/.config/doublane/doublane.conf");
    // A relative config folder is ignored just like an empty one, and the home folder is used
    // instead.
    EXPECT_EQ(ServiceAddress::ConfigFile("rel", "/home/p"),
              "/home/p/.config/doublane/doublane.conf");
    // With no absolute home either, the path is empty, which Choose takes as having no file.
    EXPECT_EQ(ServiceAddress::ConfigFile(nullptr, "."), "");
    EXPECT_EQ(ServiceAddress::ConfigFile(nullptr, nullptr), "");
}

}  // namespace
}  // namespace dl::testing
