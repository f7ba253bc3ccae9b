#pragma once
// Uploads that must reach the service, kept in the store until it has them, so a logged-in
// player's finished round is not lost to a service that is down. They go out one at a time, in
// the order they came, each only while its own player is logged in, and each until the service
// has taken it: once, also after a relaunch.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/core/single_instance.h"
#include "platform/services/http_client.h"

namespace dl {

class UploadQueue : public Behaviour, public SingleInstance<UploadQueue> {
public:
    static constexpr const char* kStoreKey = "PendingUploads";
    // How long a service that did not answer is left alone before the next try.
    static constexpr float kRetrySeconds = 20;

    // An attempt at the upload of this path has ended: taken by the service, or kept for later.
    static inline ClassWideEvent<const std::string&, bool> Settled;

    // Queues a POST of the form to the path for the logged-in player and sends what is due.
    void Add(const std::string& path, const HttpFormFields& fields);
    // Sends the first upload due, unless one is on its way or nobody is logged in.
    void Flush();
    // Uploads waiting in the store, every player's.
    size_t Pending() const;

protected:
    void OnCreate() override;

private:
    struct Entry {
        std::string user;  // whose it is: it goes only with their token
        std::string path;
        HttpFormFields fields;
    };
    static std::vector<Entry> Load();
    static void Save(const std::vector<Entry>& entries);
    Routine Send(Entry entry);
    // After an attempt that got no verdict: try again later.
    void RetryLater();

    bool sending_ = false;
    DelayedCallId retry_ = 0;
    Subscription onLogin_;
};

}  // namespace dl
