#pragma once

#include <filesystem>
#include <string>

#include "mailer.h"

namespace dl {

// Delivers every mail as one file in a folder, for local play and tests.
class OutboxMailer : public Mailer {
public:
    OutboxMailer(std::filesystem::path folder, std::string from);
    void Send(const Mail& mail) override;

private:
    std::filesystem::path folder_;
    std::string from_;
};

}  // namespace dl
