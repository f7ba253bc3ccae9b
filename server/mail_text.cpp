#include "mail_text.h"

#include <ctime>

#include "secrets.h"

namespace dl {

namespace {

// Header values come from checked addresses and our own subjects; line breaks are dropped anyway
// so that no value can start a header of its own.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c != '\r' && c != '\n') line += c;
    }
    return line;
}

}  // namespace

std::string MailText::Render(const Mail& mail, const std::string& from) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    std::string domain = "doublane.local";
    if (auto at = from.find('@'); at != std::string::npos) {
        domain = OneLine(from.substr(at + 1));
        if (!domain.empty() && domain.back() == '>') domain.pop_back();
    }
    std::string text;
    text += "From: " + OneLine(from) + "\r\n";
    text += "To: " + OneLine(mail.to) + "\r\n";
    text += "Subject: " + OneLine(mail.subject) + "\r\n";
    text += std::string("Date: ") + date + "\r\n";
    text += "Message-ID: <" + Secrets::RandomHex(12) + "@" + domain + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=utf-8\r\n";
    text += "\r\n";
    std::string body;
    for (char c : mail.body) {
        if (c == '\n')
            body += "\r\n";
        else if (c != '\r')
            body += c;
    }
    text += body;
    if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) text += "\r\n";
    return text;
}

}  // namespace dl
