#pragma once

#include <string>

namespace dl {

// Reads the mails a server left in its outbox folder.
class Outbox {
public:
    explicit Outbox(std::string folder) : folder_(std::move(folder)) {}

    // The code of the newest mail to `to` whose subject holds `subjectWord`; empty when none.
    std::string LatestCode(const std::string& to, const std::string& subjectWord) const;
    int CountTo(const std::string& to) const;

private:
    std::string folder_;
};

}  // namespace dl
