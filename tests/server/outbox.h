#pragma once

#include <functional>
#include <string>

namespace dl {

// Reads the mails a server left in its outbox folder.
class Outbox {
public:
    // `settle` waits until the server has sent what it has queued; it runs before every look.
    explicit Outbox(std::string folder, std::function<void()> settle = {})
        : folder_(std::move(folder)), settle_(std::move(settle)) {}

    // The code of the newest mail to `to` whose subject holds `subjectWord`; empty when none.
    std::string LatestCode(const std::string& to, const std::string& subjectWord) const;
    int CountTo(const std::string& to) const;

private:
    std::string folder_;
    std::function<void()> settle_;
};

}  // namespace dl
