#pragma once

#include <string>

#include "mailer.h"

namespace dl {

// Sends mail through an SMTP server with libcurl. It runs on the mail queue's thread, so a request
// never waits for the mail server (and no answer time tells whether an account exists).
class SmtpMailer : public Mailer {
public:
    SmtpMailer(std::string url, std::string user, std::string password, std::string from);
    SmtpMailer(const SmtpMailer&) = delete;
    SmtpMailer& operator=(const SmtpMailer&) = delete;

    // Throws when the mail server does not take the mail.
    void Send(const Mail& mail) override;

private:
    std::string url_;
    std::string user_;
    std::string password_;
    std::string from_;
};

}  // namespace dl
