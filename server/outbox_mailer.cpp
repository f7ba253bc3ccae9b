#include "outbox_mailer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "mail_text.h"
#include "secrets.h"

namespace dl {

OutboxMailer::OutboxMailer(std::filesystem::path folder, std::string from)
    : folder_(std::move(folder)), from_(std::move(from)) {
    std::filesystem::create_directories(folder_);
    // The files hold codes, so only the server's user may read them.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // A mail half written when the last run was killed: its queue entry is still there, so it
    // is written again whole.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, ".part") == 0) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

void OutboxMailer::Send(const Mail& mail) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::string name = std::to_string(ms) + "-" + Secrets::RandomHex(6) + ".eml";
    std::filesystem::path part = folder_ / ("." + name + ".part");
    std::string text = MailText::Render(mail, from_);
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write to the mail outbox");
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(part.c_str());
            throw std::runtime_error("cannot write to the mail outbox");
        }
        written += static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        ::unlink(part.c_str());
        throw std::runtime_error("cannot write to the mail outbox");
    }
    // Readers of the folder see whole mails only.
    std::filesystem::rename(part, folder_ / name);
}

}  // namespace dl
