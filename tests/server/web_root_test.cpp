// --web-root: the web game's files beside the API, with the right types and cache lifetimes,
// and nothing outside the folder, whatever the path says.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "api_client.h"
#include "raw_connection.h"
#include "store_test.h"

namespace dl {
namespace {

// A status of 0 means that no complete HTTP/1.1 response head was read.
struct Fetched {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// One request sent as written (no client tidies the path), read to the end.
Fetched Fetch(int port, const std::string& method, const std::string& path,
              const std::string& headers = "") {
    RawConnection connection(port);
    EXPECT_TRUE(connection.Send(method + " " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers +
                                "\r\n"));
    std::string text = connection.Read(3000);
    Fetched fetched;
    size_t end = text.find("\r\n\r\n");
    // Returning early leaves status 0, so the caller's status check fails instead of stoi throwing
    // on a cut-off answer.
    if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return fetched;
    // "HTTP/1.1 " is nine characters long, so "HTTP/1.1 404 Not Found" gives "404".
    fetched.status = std::stoi(text.substr(9, 3));
    size_t line = text.find("\r\n") + 2;
    // end is where the last header's own line break begins, so each search finds a break at or
    // before it. After the last header, line is end + 2 and the loop stops.
    while (line < end) {
        size_t next = text.find("\r\n", line);
        std::string header = text.substr(line, next - line);
        size_t colon = header.find(':');
        std::string name = header.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A header sent twice keeps its last value only. For "Vary: Accept-Encoding" the colon is
        // at 4 and the value starts at 6.
        fetched.headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
        line = next + 2;
    }
    fetched.body = text.substr(end + 4);
    return fetched;
}

class WebRoot : public StoreTest {
protected:
    // The base must run first, as it makes dir_. The web root is a folder inside dir_, so
    // secret.txt lies one level above it, where a path that escapes would find it.
    void SetUp() override {
        StoreTest::SetUp();
        root_ = dir_ + "/web";
        std::filesystem::create_directories(root_ + "/assets");
        Write(root_ + "/index.html", "<!doctype html><title>Doublane</title>");
        Write(root_ + "/doublane.0f3a9c1d.js", "var Module = {};");
        // The explicit length is needed because the literal starts with a zero byte: without it
        // the string would be empty. The whole file is 8 + 300000 = 300008 bytes.
        wasm_ = std::string("\0asm\1\0\0\0", 8) + std::string(300000, '\x7f');
        Write(root_ + "/doublane.0f3a9c1d.wasm", wasm_);
        Write(root_ + "/doublane.0f3a9c1d.data", std::string("\0\1\2", 3));
        Write(root_ + "/assets/notes.txt", "notes");
        Write(dir_ + "/secret.txt", "the secret beside the web root");
        // Two ways out without any dots in the path: a link to a file, and a link to the parent
        // folder, which makes "/up/secret.txt" look like an ordinary path.
        std::filesystem::create_symlink(dir_ + "/secret.txt", root_ + "/link.txt");
        std::filesystem::create_symlink(dir_, root_ + "/up");
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before a server can read it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string root_;
    std::string wasm_;
};

TEST_P(WebRoot, ServesThePageAndItsFilesWithTypesAndCacheLifetimes) {
    auto server = Start({"--web-root", root_});
    // 365 days in seconds. The cases expect it for the names with a hexadecimal part in the
    // middle, while the page and notes.txt, whose names stay the same when their content changes,
    // must be checked again each time.
    const std::string year = "public, max-age=31536000, immutable";
    struct Case {
        const char* path;
        const char* type;
        std::string cache;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "no-cache"},
        {"/index.html", "text/html; charset=utf-8", "no-cache"},
        {"/index.html?bot=1&seed=7", "text/html; charset=utf-8", "no-cache"},
        {"/doublane.0f3a9c1d.js", "text/javascript; charset=utf-8", year},
        {"/doublane.0f3a9c1d.wasm", "application/wasm", year},
        {"/doublane.0f3a9c1d.data", "application/octet-stream", year},
        {"/assets/notes.txt", "text/plain; charset=utf-8", "no-cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fetched got = Fetch(server->Port(), "GET", c.path);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.headers["content-type"], c.type);
        EXPECT_EQ(got.headers["cache-control"], c.cache);
        EXPECT_EQ(got.headers["x-content-type-options"], "nosniff");
        // Compares the announced length with the bytes that arrived, so a body cut short fails
        // here.
        EXPECT_EQ(got.headers["content-length"], std::to_string(got.body.size()));
    }
    EXPECT_EQ(Fetch(server->Port(), "GET", "/doublane.0f3a9c1d.wasm").body, wasm_);
    // HEAD must announce the length GET would send, 300008, yet send no body.
    Fetched head = Fetch(server->Port(), "HEAD", "/doublane.0f3a9c1d.wasm");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["content-length"], std::to_string(wasm_.size()));
    EXPECT_EQ(head.headers["content-type"], "application/wasm");
    EXPECT_EQ(head.body, "");

    // The API keeps its own paths and JSON answers on the same origin.
    ApiClient client(server->Port());
    EXPECT_EQ(client.Get("/healthz").status, 200);
    // With a web root set, an unknown API path must still get a JSON 404 and not a page or a file.
    ApiAnswer unknown = client.Get("user/everything");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_FALSE(unknown.json.is_null()) << unknown.body;
    EXPECT_EQ(client.Get("score/view?game_id=3&date=someday").status, 422);
}

TEST_P(WebRoot, AGzippedCopyGoesOnlyToAClientThatTakesGzip) {
    const std::string packed = "the wasm, gzipped";
    // Not real gzip data: the server should pass the file's bytes on unchanged, so the body alone
    // tells which of the two files was sent.
    Write(root_ + "/doublane.0f3a9c1d.wasm.gz", packed);
    // A copy that is a link out of the folder is never sent.
    std::filesystem::create_symlink(dir_ + "/secret.txt", root_ + "/doublane.0f3a9c1d.js.gz");
    auto server = Start({"--web-root", root_});
    struct Case {
        const char* accept;
        bool gzipped;
    };
    // Coding names match in any case, q=0 is a refusal, and "x-gzip2" shows that finding "gzip"
    // somewhere in the header is not enough.
    const Case cases[] = {
        {"Accept-Encoding: gzip, deflate, br\r\n", true},
        {"Accept-Encoding: br;q=1.0, GZIP;q=0.5\r\n", true},
        {"Accept-Encoding: gzip;q=0\r\n", false},
        {"Accept-Encoding: identity\r\n", false},
        {"Accept-Encoding: x-gzip2\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        Fetched got = Fetch(server->Port(), "GET", "/doublane.0f3a9c1d.wasm", c.accept);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.headers["content-type"], "application/wasm");
        // Expected on the plain answers too, or a shared cache could hand one client's variant to
        // another that cannot read it.
        EXPECT_EQ(got.headers["vary"], "Accept-Encoding");
        EXPECT_EQ(got.headers.count("content-encoding"), c.gzipped ? 1u : 0u);
        EXPECT_EQ(got.body, c.gzipped ? packed : wasm_);
    }
    // The only gzipped copy of the script is the link out of the folder, so it counts as absent:
    // the plain file comes back, without Vary, even though gzip is accepted.
    Fetched script =
        Fetch(server->Port(), "GET", "/doublane.0f3a9c1d.js", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(script.body, "var Module = {};");
    EXPECT_EQ(script.headers.count("content-encoding"), 0u);
    EXPECT_EQ(script.headers.count("vary"), 0u);
}

TEST_P(WebRoot, NothingOutsideTheFolderAndNoOtherMethodIsServed) {
    auto server = Start({"--web-root", root_});
    struct Case {
        const char* method;
        const char* path;
        int status;
    };
    // Encoded slashes, backslashes, "." and empty segments are refused even where the tidied path
    // would name a real file, such as /assets/notes.txt. Folders are not listed, and the other
    // methods get 405 on files that exist.
    const Case cases[] = {
        {"GET", "/../secret.txt", 404},
        {"GET", "/assets/../../secret.txt", 404},
        {"GET", "/%2e%2e/secret.txt", 404},
        {"GET", "/assets/..%2f..%2fsecret.txt", 404},
        {"GET", "/assets%2fnotes.txt", 404},
        {"GET", "/assets%5cnotes.txt", 404},
        {"GET", "/assets\\notes.txt", 404},
        {"GET", "/index.html%00.png", 404},
        {"GET", "/assets/./notes.txt", 404},
        {"GET", "/assets//notes.txt", 404},
        {"GET", "/link.txt", 404},
        {"GET", "/up/secret.txt", 404},
        {"GET", "/assets", 404},
        {"GET", "/assets/", 404},
        {"GET", "/missing.js", 404},
        {"POST", "/index.html", 405},
        {"PUT", "/doublane.0f3a9c1d.js", 405},
        {"DELETE", "/index.html", 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        Fetched got = Fetch(server->Port(), c.method, c.path);
        EXPECT_EQ(got.status, c.status);
        // The file's text contains "secret", and so do several of the paths, so the error body may
        // not repeat the path either.
        EXPECT_EQ(got.body.find("secret"), std::string::npos) << got.body;
        if (c.status == 405) {
            EXPECT_EQ(got.headers["allow"], "GET, HEAD");
        }
    }
    // After the refused POST and DELETE, the page must still be served and still be on disk.
    EXPECT_EQ(Fetch(server->Port(), "GET", "/index.html").status, 200);
    EXPECT_TRUE(std::filesystem::exists(root_ + "/index.html"));
}

TEST_P(WebRoot, WithoutTheFlagThePageIsNotServedAndAMissingFolderStopsTheStart) {
    auto plain = Start();
    Fetched got = Fetch(plain->Port(), "GET", "/index.html");
    EXPECT_EQ(got.status, 404);
    // The JSON type shows that the API gave this 404, as it does for its own unknown paths.
    EXPECT_EQ(got.headers["content-type"], "application/json");
    // The exception comes out of Start itself, so a wrong folder shows at startup and not as a 404
    // on every page.
    EXPECT_THROW(Start({"--web-root", dir_ + "/no-such-folder"}), std::exception);
}

INSTANTIATE_TEST_SUITE_P(, WebRoot, testing::Values(StoreKind::Sqlite), StoreName);

}  // namespace
}  // namespace dl
