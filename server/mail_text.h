#pragma once

#include <string>

#include "mailer.h"

namespace dl {

// Writes a mail as the lines of an internet message, ready for an outbox file or SMTP.
class MailText {
public:
    static std::string Render(const Mail& mail, const std::string& from);
};

}  // namespace dl
