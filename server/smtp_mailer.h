#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "mailer.h"

namespace dl {

// Sends mail through an SMTP server with libcurl, on a thread of its own so that a request never
// waits for the mail server (and no answer time tells whether an account exists).
class SmtpMailer : public Mailer {
public:
    SmtpMailer(std::string url, std::string user, std::string password, std::string from);
    ~SmtpMailer() override;
    SmtpMailer(const SmtpMailer&) = delete;
    SmtpMailer& operator=(const SmtpMailer&) = delete;

    void Send(const Mail& mail) override;
    void Drain() override;

private:
    void Run();
    bool Deliver(const Mail& mail);

    std::string url_;
    std::string user_;
    std::string password_;
    std::string from_;
    std::deque<Mail> queue_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
};

}  // namespace dl
