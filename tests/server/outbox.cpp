/*
 * Finds mails by recipient in a folder of .eml files and picks the code out of them. Both lookups
 * first run the settle function, if there is one, then read the folder afresh, so repeated calls
 * see new mails.
 */
#include "outbox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace dl {

namespace {

// Mails addressed to `to`, oldest first (file names start with the time they were written).
std::vector<std::string> MailsTo(const std::string& folder, const std::string& to) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a missing folder yields no mails instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".eml") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> mails;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // The line breaks on both sides make the whole header line match, so a longer address does
        // not count.
        if (text.str().find("\r\nTo: " + to + "\r\n") != std::string::npos)
            mails.push_back(text.str());
    }
    return mails;
}

}  // namespace

std::string Outbox::LatestCode(const std::string& to, const std::string& subjectWord) const {
    if (settle_) settle_();
    auto mails = MailsTo(folder_, to);
    static const std::regex code(R"(code is (\d{6}))");
    for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
        auto subject = it->find("Subject: ");
        if (subject == std::string::npos ||
            it->substr(subject, it->find("\r\n", subject) - subject).find(subjectWord) ==
                std::string::npos) {
            continue;
        }
        std::smatch match;
        // A mail with the right subject but no code is passed over, and the search goes on to the
        // next older one.
        if (std::regex_search(*it, match, code)) return match[1];
    }
    return {};
}

int Outbox::CountTo(const std::string& to) const {
    if (settle_) settle_();
    return static_cast<int>(MailsTo(folder_, to).size());
}

}  // namespace dl
