// Mail through --smtp-url reaches an SMTP server, sent in the background of the request.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

#include "api_client.h"
#include "store_test.h"

namespace dl {
namespace {

// Just enough of an SMTP server to take one mail and keep its envelope and text.
class FakeSmtpServer {
public:
    // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname reads back
    // for Port(). listen comes before the thread starts, so a client may connect as soon as the
    // constructor returns; it waits in the backlog until Serve accepts.
    FakeSmtpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    // On Linux the shutdown wakes a Serve still blocked in accept, which close alone would not do,
    // so the join ends even when no mail came. With a client connected, the join waits for QUIT, a
    // hang-up or the read timeout.
    ~FakeSmtpServer() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    int Port() const { return port_; }
    std::string Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    // Takes a single connection and never accepts again, so a second delivery attempt would get no
    // greeting.
    void Serve() {
        int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        // A client silent for ten seconds makes read fail, which ends the loop and lets the
        // destructor's join return.
        timeval timeout{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        auto say = [&](const std::string& line) { (void)!write(fd, line.data(), line.size()); };
        say("220 fake ESMTP\r\n");
        std::string buffer;
        bool inData = false;
        char chunk[1024];
        ssize_t n;
        while ((n = read(fd, chunk, sizeof chunk)) > 0) {
            // TCP keeps no line boundaries: after "DATA\r\nQU" the DATA line is handled and "QU"
            // stays in the buffer for the next read.
            buffer.append(chunk, static_cast<size_t>(n));
            size_t end;
            while ((end = buffer.find("\r\n")) != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                {
                    std::lock_guard lock(mutex_);
                    // Recorded before the reply is written, so a client that has its answer finds
                    // its line already in Received().
                    received_ += line + "\n";
                }
                // Lines of the mail get no reply until the lone dot; without this state a text
                // line reading "QUIT" would end the session.
                if (inData) {
                    if (line == ".") {
                        inData = false;
                        say("250 queued\r\n");
                    }
                } else if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0) {
                    say("250 fake\r\n");
                } else if (line == "DATA") {
                    inData = true;
                    say("354 go on\r\n");
                } else if (line == "QUIT") {
                    say("221 bye\r\n");
                    close(fd);
                    return;
                } else {
                    // MAIL FROM and RCPT TO end up here: every sender and recipient is accepted.
                    say("250 ok\r\n");
                }
            }
        }
        close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string received_;
};

class Smtp : public StoreTest {};

TEST_P(Smtp, TheActivationCodeGoesOutThroughTheSmtpServer) {
    FakeSmtpServer smtp;
    auto server = Start({"--smtp-url", "smtp://127.0.0.1:" + std::to_string(smtp.Port()),
                         "--mail-from", "Doublane <hello@doublane.example>"});
    ApiClient client(server->Port());
    ASSERT_EQ(
        client
            .Post("user/register",
                  {{"username", "alice"}, {"email", "alice@example.com"}, {"password", "secret1"}})
            .status,
        200);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The answer to the registration may come before the mail is sent, so poll for QUIT, which
    // follows the whole message. After 15 seconds the checks run on whatever came and print it.
    while (smtp.Received().find("QUIT") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string mail = smtp.Received();
    EXPECT_NE(mail.find("MAIL FROM:<hello@doublane.example>"), std::string::npos) << mail;
    EXPECT_NE(mail.find("RCPT TO:<alice@example.com>"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: Your Doublane activation code"), std::string::npos) << mail;
    EXPECT_TRUE(std::regex_search(mail, std::regex(R"(activation code is \d{6})"))) << mail;
    // Start passes --mail-outbox as well, so this shows that the SMTP server takes its place.
    EXPECT_FALSE(std::filesystem::exists(outbox_));
    // The code went to the mail server only, not to the log.
    std::smatch code;
    ASSERT_TRUE(std::regex_search(mail, code, std::regex(R"(code is (\d{6}))")));
    EXPECT_EQ(server->Log().find(code[1].str()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, Smtp, testing::Values(StoreKind::Sqlite), StoreName);

}  // namespace
}  // namespace dl
