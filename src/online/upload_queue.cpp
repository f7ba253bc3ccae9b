#include "online/upload_queue.h"

#include <nlohmann/json.hpp>

#include "online/manager.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"

namespace dl {

namespace {

using nlohmann::json;

// Whether the service will ever take it: a refusal of the upload itself (a 4xx other than a
// stale session or a busy service) is final, and so is an answer it took.
bool Final(const HttpResponse& answer) {
    if (answer.transportError || answer.status <= 0 || answer.status >= 500) return false;
    return answer.status != 401 && answer.status != 408 && answer.status != 429;
}

}  // namespace

void UploadQueue::OnCreate() {
    // A fresh session is the first moment a relaunched game can send what it kept.
    onLogin_ = Manager::ActionOnLoginDone.Join([this] { Flush(); });
}

std::vector<UploadQueue::Entry> UploadQueue::Load() {
    std::vector<Entry> entries;
    const std::string text = KeyValueStore::Current().GetString(kStoreKey, "");
    if (text.empty()) return entries;
    const json list = json::parse(text, nullptr, false);
    if (!list.is_array()) {
        Log::Warning("The queued uploads cannot be read; they are dropped");
        return entries;
    }
    for (const json& item : list) {
        if (!item.is_object() || !item.value("user", json()).is_string() ||
            !item.value("path", json()).is_string() || !item.value("fields", json()).is_array())
            continue;
        Entry entry{item["user"], item["path"], {}};
        for (const json& field : item["fields"])
            if (field.is_array() && field.size() == 2 && field[0].is_string() &&
                field[1].is_string())
                entry.fields.emplace_back(field[0], field[1]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void UploadQueue::Save(const std::vector<Entry>& entries) {
    KeyValueStore& store = KeyValueStore::Current();
    if (entries.empty()) {
        store.DeleteKey(kStoreKey);
    } else {
        json list = json::array();
        for (const Entry& e : entries) {
            json fields = json::array();
            for (const auto& [name, value] : e.fields) fields.push_back({name, value});
            list.push_back({{"user", e.user}, {"path", e.path}, {"fields", fields}});
        }
        store.SetString(kStoreKey, list.dump());
    }
    // A round the player finished must survive the game being closed right after.
    store.Flush();
}

size_t UploadQueue::Pending() const {
    return Load().size();
}

void UploadQueue::Add(const std::string& path, const HttpFormFields& fields) {
    std::vector<Entry> entries = Load();
    entries.push_back({Manager::userName.get(), path, fields});
    Save(entries);
    Flush();
}

void UploadQueue::Flush() {
    if (sending_ || !Manager::isLogedIn) return;
    for (const Entry& entry : Load()) {
        if (entry.user != Manager::userName.get()) continue;  // another player's waits
        CancelDelayed(retry_);
        sending_ = true;
        StartRoutine(Send(entry));
        return;
    }
}

void UploadQueue::RetryLater() {
    CancelDelayed(retry_);
    retry_ = Delay(kRetrySeconds, [this] { Flush(); });
}

Routine UploadQueue::Send(Entry entry) {
    ServiceCall call = Manager::Post(entry.path, entry.fields, true);
    while (!call.Done()) co_await NextFrame{};
    sending_ = false;
    const HttpResponse& answer = call.Response();
    const bool taken = !Manager::Failed(answer);
    if (!Final(answer)) {
        Log::Error("Uploading " + entry.path +
                   " failed, kept for later: " + Manager::FailureText(answer));
        Settled.Invoke(entry.path, false);
        // A stale session waits for the next login; a service out of reach for a while.
        if (answer.status != 401) RetryLater();
        co_return;
    }
    if (taken) {
        Log::Debug("Uploaded " + entry.path + ": " + answer.body);
    } else {
        Log::Error("The service refused the upload of " + entry.path + ": " +
                   Manager::FailureText(answer));
    }
    // Out of the store: the first of this player's, which is the one just sent.
    std::vector<Entry> entries = Load();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->user == entry.user && it->path == entry.path && it->fields == entry.fields) {
            entries.erase(it);
            break;
        }
    Save(entries);
    Settled.Invoke(entry.path, taken);
    Flush();
}

}  // namespace dl
