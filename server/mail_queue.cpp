/*
 * One background thread claims due mails from the store, opens their sealed text, hands them to
 * the mailer and deletes the rows that went out. Notify and Stop set a flag under the mutex and
 * wake that thread, which does not hold the lock while it works with the store or the mailer. A
 * failed mail keeps its row and comes due again at the time its claim set.
 */
#include "mail_queue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "secrets.h"
#include "server_clock.h"
#include "server_log.h"

namespace dl {

namespace {

// 10 s after the first failure, doubling up to an hour.
std::int64_t Pause(int tries) {
    // Tries 1 to 9 give 10, 20, 40 and so on up to 2560; try 10 reaches 5120 and is cut to 3600.
    // The loop ends there, so a large count cannot overflow.
    std::int64_t pause = 10;
    for (int i = 1; i < tries && pause < 3600; ++i) pause *= 2;
    return std::min<std::int64_t>(pause, 3600);
}

}  // namespace

MailQueue::MailQueue(AccountStore& store, Mailer& mailer) : store_(store), mailer_(mailer) {
    // Started in the body, once the flags, mutex and condition variable that Run uses are built.
    thread_ = std::thread([this] { Run(); });
}

MailQueue::~MailQueue() {
    Stop();
}

std::string MailQueue::Seal(const Mail& mail) {
    return Secrets::Seal(
        nlohmann::json{{"to", mail.to}, {"subject", mail.subject}, {"body", mail.body}}.dump());
}

void MailQueue::Notify() {
    {
        std::lock_guard lock(mutex_);
        poked_ = true;
    }
    wake_.notify_one();
}

void MailQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The destructor calls Stop again after an explicit Stop; joinable() is false by then.
    if (thread_.joinable()) thread_.join();
}

bool MailQueue::SendOne() {
    std::int64_t now = ServerClock::Now();
    // Claiming moves the next try on first, so another instance does not send it too and a
    // failure is retried later.
    auto queued = store_.ClaimMail(now, [](int tries) { return Pause(tries); });
    if (!queued) return false;
    auto text = Secrets::Open(queued->sealed);
    // Text that does not open gives a null value and text that does not parse a discarded one.
    // Neither is an object, so both end in the branch below.
    auto parts = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!parts.is_object()) {
        ServerLog::Error("a queued mail cannot be read (was the key file changed?); dropped");
        store_.DropMail(queued->id);
        return true;
    }
    Mail mail{parts.value("to", ""), parts.value("subject", ""), parts.value("body", "")};
    try {
        mailer_.Send(mail);
        store_.DropMail(queued->id);
    } catch (const std::exception& error) {
        if (queued->tries >= kMostTries) {
            ServerLog::Error(std::string("a mail is given up after many tries: ") + error.what());
            store_.DropMail(queued->id);
        } else {
            ServerLog::Warning(std::string("a mail could not be sent, will retry: ") +
                               error.what());
        }
    }
    return true;
}

void MailQueue::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        bool stopping = stopping_;
        // Both flags are read or cleared before the pass: a Notify during it ends the next wait at
        // once, and a Stop during it brings one more pass.
        poked_ = false;
        lock.unlock();
        int sent = 0;
        try {
            // When stopping, one pass over what is due, bounded so a stop cannot hang.
            while (sent < 1000 && SendOne()) ++sent;
        } catch (const std::exception& error) {
            ServerLog::Warning(std::string("mail queue: ") + error.what());
        }
        lock.lock();
        if (stopping) return;
        wake_.wait_for(lock, std::chrono::seconds(5), [&] { return stopping_ || poked_; });
    }
}

}  // namespace dl
