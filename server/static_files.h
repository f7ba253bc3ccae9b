#pragma once

#include <string>

#include "connection_loop.h"
#include "http_request.h"

namespace dl {

// The built web game's page and files, served from one folder at the site's root, beside the
// API on the same origin. Only GET and HEAD, only regular files inside the folder: a path with
// "..", ".", an empty or encoded slash, a backslash or a NUL byte is refused, and so is one whose
// file resolves (through a link) outside the folder. Where FILE.gz lies beside FILE, a client
// that accepts gzip gets that instead (Content-Encoding: gzip), so the page downloads compressed.
class StaticFiles {
public:
    // `root` must be a folder; throws std::invalid_argument when it is not.
    explicit StaticFiles(const std::string& root);

    // Whether the request is one for the folder (anything outside /api/ and the server's own).
    static bool Wants(const HttpRequest& request);
    HttpAnswer Serve(const HttpRequest& request) const;

    // The content type of a file by its extension.
    static std::string TypeOf(const std::string& name);
    // A name with a run of at least eight hex digits between dots (doublane.0f3a9c1d.wasm)
    // changes whenever its content does, so it may be kept for a year; others are checked
    // again on every use.
    static bool Hashed(const std::string& name);

private:
    // The file under the root a path names, or empty when the path is refused.
    std::string Resolve(const HttpRequest& request) const;

    std::string root_;
};

}  // namespace dl
