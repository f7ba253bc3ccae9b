#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "account_store.h"
#include "mailer.h"

namespace dl {

// Sends the mails that requests put in the database's queue (in the same transaction as the
// account or code they belong to), retrying with growing pauses until the mailer takes them.
// A kill loses nothing: the next start sends what is left. Several instances share the queue.
class MailQueue {
public:
    static constexpr int kMostTries = 40;

    MailQueue(AccountStore& store, Mailer& mailer);
    ~MailQueue();
    MailQueue(const MailQueue&) = delete;
    MailQueue& operator=(const MailQueue&) = delete;

    // A mail sealed for the queue (Secrets::Seal of its parts).
    static std::string Seal(const Mail& mail);
    // A new mail is waiting: send it now rather than at the next look.
    void Notify();
    // Sends what is due, then ends the sending thread.
    void Stop();

private:
    void Run();
    // Sends one due mail; false when none was due.
    bool SendOne();

    AccountStore& store_;
    Mailer& mailer_;
    bool stopping_ = false;
    bool poked_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace dl
