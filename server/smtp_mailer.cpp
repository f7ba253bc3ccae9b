/*
 * Delivers one mail per call over SMTP with libcurl. Send renders the mail to a text, hands
 * libcurl the envelope sender and recipient, and blocks while ReadPart feeds that text to the
 * transfer piece by piece. A new curl handle is made for each call, so what carries over between
 * calls is the server address, credentials and sender given to the constructor.
 */
#include "smtp_mailer.h"

#include <curl/curl.h>

#include <cstring>
#include <stdexcept>

#include "mail_text.h"
#include "server_log.h"

namespace dl {

namespace {

struct Upload {
    std::string text;
    size_t sent = 0;
};

// libcurl calls this until it returns 0, which ends the upload. With a text of 20000 bytes and
// room for 16384, the calls return 16384, 3616 and then 0.
size_t ReadPart(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    size_t room = size * count;
    size_t left = upload->text.size() - upload->sent;
    size_t n = left < room ? left : room;
    std::memcpy(buffer, upload->text.data() + upload->sent, n);
    upload->sent += n;
    return n;
}

// "<address>", built step by step (GCC 12 warns wrongly about the one-line form at -O3).
std::string Bracketed(const std::string& address) {
    std::string text = "<";
    text += address;
    text += '>';
    return text;
}

// The bare address of "Name <a@b>" or "a@b".
std::string Address(const std::string& from) {
    // For "Doublane <no-reply@localhost>" the brackets are at 9 and 28, so 18 characters from 10
    // are returned. Text without a '<' followed by a '>' comes back whole.
    auto open = from.find('<');
    auto close = from.find('>');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        return from.substr(open + 1, close - open - 1);
    }
    return from;
}

}  // namespace

SmtpMailer::SmtpMailer(std::string url, std::string user, std::string password, std::string from)
    : url_(std::move(url)),
      user_(std::move(user)),
      password_(std::move(password)),
      from_(std::move(from)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void SmtpMailer::Send(const Mail& mail) {
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("libcurl could not start");
    Upload upload{MailText::Render(mail, from_)};
    curl_slist* recipients = curl_slist_append(nullptr, Bracketed(mail.to).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    const std::string sender = Bracketed(Address(from_));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.c_str());
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPart);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Timeouts must not use signals, because Send runs on a thread of a larger process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (!user_.empty()) {
        // Credentials never cross the wire in clear: STARTTLS is required when they are set.
        curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    } else {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }
    CURLcode rc = curl_easy_perform(curl);
    // Both are released before rc is checked, so the throw below leaves neither behind.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        throw std::runtime_error(std::string("SMTP delivery failed: ") + curl_easy_strerror(rc));
    }
}

}  // namespace dl
