/*
 * Turns a JSON object of secrets into bytes on disk and back. Bad content makes neither direction
 * throw: reading falls back to an empty object, a failed write returns false, and both log the
 * reason, except for a file that does not exist. Nothing is cached between calls, so a caller
 * changes one entry by reading, editing and writing the whole object.
 */
#include "platform/services/credential_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/services/log.h"

namespace dl {

namespace fs = std::filesystem;
using nlohmann::json;

json CredentialFile::Read(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            Log::Warning("Cannot read credential file " + path + ": " + std::strerror(errno));
        return json::object();
    }
    struct stat info {};
    // The mask keeps the group and other bits: 0644 & 077 gives 044 and is tightened, 0600 & 077
    // gives 0 and is left alone.
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
        Log::Warning("Credential file " + path +
                     " was readable by others; restricting it to its owner");
        ::fchmod(fd, 0600);
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // With exceptions off, bad JSON comes back as a discarded value; an empty file ends up here
    // too.
    json secrets = json::parse(text, nullptr, false);
    if (secrets.is_discarded() || !secrets.is_object()) {
        Log::Warning("Credential file " + path + " is damaged; its contents are ignored");
        return json::object();
    }
    return secrets;
}

bool CredentialFile::Write(const std::string& dir, const std::string& path, const json& secrets) {
    if (dir.empty()) {
        Log::Warning("No data folder for the credential file; the credential is not kept");
        return false;
    }
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        ::chmod(dir.c_str(), 0700);
    }
    // A sibling of the target, since rename() cannot cross file systems.
    const std::string temp = path + ".tmp-" + std::to_string(getpid());
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log::Error("Cannot write credential file " + temp + ": " + std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);  // a stale temp file may have had another mode
    const std::string text = secrets.dump(-1, ' ', false, json::error_handler_t::replace);
    bool ok = true;
    // write() may take only part of the text, so done advances by what was accepted; an
    // interrupted call is retried.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the final name on incomplete data.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot save credential file " + path + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace dl
