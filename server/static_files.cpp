/*
 * Answers GET and HEAD requests with files from one folder. Serve has Resolve turn the request
 * path into a real path under the root, then reads either the gzipped copy or the file itself and
 * picks the headers from the file's name. A refused path and a missing file both come out of
 * Resolve as an empty string and give the same 404. Nothing is cached: each request reads from
 * disk, and the object holds only the resolved root.
 */
#include "static_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace dl {

namespace {

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    // realpath fails for a path that does not exist, so empty also means missing.
    if (!::realpath(path.c_str(), buffer)) return {};
    return buffer;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

HttpAnswer Plain(int status, const char* text) {
    HttpAnswer answer(status, text);
    answer.contentType = "text/plain; charset=utf-8";
    answer.headers.push_back({"X-Content-Type-Options", "nosniff"});
    return answer;
}

// The whole of a regular file, or false.
bool ReadFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The type and size are taken from the open descriptor, not the path, so they belong to the
    // very file that is read.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        out.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (ok && got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            // An end of file here means the file shrank after fstat; that fails rather than
            // sending a body with a wrong tail. An empty file skips the loop and succeeds.
            if (n <= 0) ok = false;
            if (n > 0) got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

// Whether the client takes gzip: the token in Accept-Encoding, not refused with q=0.
bool AcceptsGzip(const std::string& header) {
    const std::string accepted = Lower(header);
    size_t at = 0;
    while ((at = accepted.find("gzip", at)) != std::string::npos) {
        const size_t end = accepted.find(',', at);
        std::string item = accepted.substr(at, end == std::string::npos ? end : end - at);
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        // The match must begin an item, so "x-gzip" does not count. For "br, gzip; q=0.5" the item
        // becomes "gzip;q=0.5" and the number after its first seven characters, 0.5, accepts it;
        // "gzip;q=0" does not.
        const bool own = at == 0 || accepted[at - 1] == ',' || accepted[at - 1] == ' ';
        if (own && (item == "gzip" ||
                    (item.rfind("gzip;q=", 0) == 0 && std::strtod(item.c_str() + 7, nullptr) > 0)))
            return true;
        at += 4;
    }
    return false;
}

}  // namespace

// The root is resolved once, so that later prefix checks compare two resolved paths.
StaticFiles::StaticFiles(const std::string& root) : root_(RealPath(root)) {
    struct stat info {};
    if (root_.empty() || ::stat(root_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw std::invalid_argument("the web root " + root + " is not a folder");
    }
}

bool StaticFiles::Wants(const HttpRequest& request) {
    // The slash matters: "/api/x" belongs to the API, while "/apis" is looked up in the folder.
    return request.path.rfind("/api/", 0) != 0 && request.path != "/healthz" &&
           request.path != "/metrics";
}

std::string StaticFiles::TypeOf(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        // The browser compiles a wasm file while it arrives only when it is named so.
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webmanifest", "application/manifest+json"},
        {".ttf", "font/ttf"},
        {".ogg", "audio/ogg"},
    };
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    // The dot must come after the last slash: in "v1.2/readme" it belongs to the folder, and the
    // name gets the fallback type.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string extension = Lower(name.substr(dot));
        for (const auto& [known, type] : kTypes) {
            if (extension == known) return type;
        }
    }
    return "application/octet-stream";
}

// Looks at each part of the file name that has a dot on both sides. In "doublane.0f3a9c1d.wasm"
// the dots are at 8 and 17, which leaves 8 characters, all hex: true. In "app.min.js" the part
// "min" is too short and no further dot pair follows: false.
bool StaticFiles::Hashed(const std::string& name) {
    size_t slash = name.rfind('/');
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t start = 0;
    while (true) {
        size_t dot = file.find('.', start);
        if (dot == std::string::npos) return false;
        size_t next = file.find('.', dot + 1);
        if (next == std::string::npos) return false;
        size_t length = next - dot - 1;
        bool hex = length >= 8;
        for (size_t i = dot + 1; hex && i < next; ++i) {
            hex = std::isxdigit(static_cast<unsigned char>(file[i])) != 0;
        }
        if (hex) return true;
        // Steps past the opening dot only, so the dot that closes one part can open the next.
        start = dot + 1;
    }
}

// Checks the raw path first, then the decoded one, then the resolved one. Each step catches what
// the one before cannot see, and a failure of any gives an empty string.
std::string StaticFiles::Resolve(const HttpRequest& request) const {
    // A slash, backslash or NUL written as %XX would mean something else once decoded.
    std::string raw = Lower(request.rawPath);
    for (const char* hidden : {"%2f", "%5c", "%00"}) {
        if (raw.find(hidden) != std::string::npos) return {};
    }
    const std::string& path = request.path;
    if (path.empty() || path[0] != '/') return {};
    for (char c : path) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and
        // being refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return {};
    }
    std::string relative = path.substr(1);
    // "/" becomes "index.html" and "/docs/" becomes "docs/index.html". "/docs" without the slash
    // names the folder itself, which ReadFile turns down as not a regular file.
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        std::string segment = relative.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return {};
        start = slash + 1;
    }
    // A link inside the folder may point anywhere: only what really lies inside is served.
    std::string real = RealPath(root_ + "/" + relative);
    // The added slash keeps a sibling out: with the root /srv/web, /srv/web-old/a does not match.
    // A missing file resolves to empty and fails here too.
    if (real.rfind(root_ + "/", 0) != 0) return {};
    return real;
}

HttpAnswer StaticFiles::Serve(const HttpRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        HttpAnswer answer = Plain(405, "Method not allowed\n");
        answer.headers.push_back({"Allow", "GET, HEAD"});
        return answer;
    }
    std::string file = Resolve(request);
    HttpAnswer answer;
    // A file laid out with its gzipped copy beside it (FILE.gz) goes out compressed to a
    // client that takes gzip; the copy must lie inside the folder too.
    const std::string packed = file.empty() ? std::string() : RealPath(file + ".gz");
    const bool hasPacked = !packed.empty() && packed.rfind(root_ + "/", 0) == 0;
    // When the copy cannot be read, the next branch falls back to the plain file, which replaces
    // whatever was read into the body.
    if (hasPacked && AcceptsGzip(request.Header("accept-encoding")) &&
        ReadFile(packed, answer.body)) {
        answer.headers.push_back({"Content-Encoding", "gzip"});
    } else if (file.empty() || !ReadFile(file, answer.body)) {
        return Plain(404, "Not found\n");
    }
    // Sent with the uncompressed answer too, so a shared cache does not hand one form to a client
    // that needs the other.
    if (hasPacked) answer.headers.push_back({"Vary", "Accept-Encoding"});
    answer.status = 200;
    // The type comes from the plain file's name; that of the copy ends in .gz and would give the
    // fallback type.
    answer.contentType = TypeOf(file);
    answer.headers.push_back(
        {"Cache-Control", Hashed(file) ? "public, max-age=31536000, immutable" : "no-cache"});
    answer.headers.push_back({"X-Content-Type-Options", "nosniff"});
    return answer;
}

}  // namespace dl
