#pragma once

#include <string>

namespace dl {

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

// Hands one of the service's mails (activation and reset codes) on; throws when it cannot, and
// the mail queue tries again later.
class Mailer {
public:
    virtual ~Mailer() = default;
    virtual void Send(const Mail& mail) = 0;
};

}  // namespace dl
