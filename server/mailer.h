#pragma once

#include <string>

namespace dl {

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

// Sends the service's mails: activation and reset codes.
class Mailer {
public:
    virtual ~Mailer() = default;
    virtual void Send(const Mail& mail) = 0;
    // Sends what is still waiting; called once when the server stops.
    virtual void Drain() {}
};

}  // namespace dl
