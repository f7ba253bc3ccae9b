/*
 * Saves, loads and erases named secrets, trying libsecret first and a JSON file second. Each
 * operation asks ServiceUsable(), runs the libsecret call under a CallDeadline, and turns to
 * CredentialFile when the service gives an error or, in Load(), finds nothing. The first error
 * sets serviceFailed_, which is never cleared, so a hung service costs a store one time-out and
 * not one per call. The function table from Secret() is shared by the whole process and must be
 * free of errors before a CallDeadline is made.
 */
#include "platform/services/credential_store.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/services/credential_file.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/services/shared_library.h"

namespace dl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Not owned: whoever sets it keeps the store alive, and the store's destructor clears it.
CredentialStore* current = nullptr;

// libsecret's calls (and the GLib ones around them). The library, with GLib, GIO and what they
// bring, is loaded by the first call that needs the secret service, not at start-up; where it
// cannot be loaded the store keeps to its file, as when no service answers.
struct SecretApi {
    std::string error;  // empty when every function was found
    decltype(&secret_password_store_sync) password_store_sync = nullptr;
    decltype(&secret_password_lookup_sync) password_lookup_sync = nullptr;
    decltype(&secret_password_clear_sync) password_clear_sync = nullptr;
    decltype(&secret_password_free) password_free = nullptr;
    decltype(&g_cancellable_new) cancellable_new = nullptr;
    decltype(&g_cancellable_cancel) cancellable_cancel = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_error_free) error_free = nullptr;
};

// Fills the table on the first call and returns the same one afterwards, so a failed load is
// logged once and not tried again. The search stops at the first name not found and leaves the
// later pointers null; error has to be empty before any of them is used.
const SecretApi& Secret() {
    static const SecretApi api = [] {
        static SharedLibrary library({"libsecret-1.so.0"});
        SecretApi a;
        const bool found = library.Find(a.password_store_sync, "secret_password_store_sync") &&
                           library.Find(a.password_lookup_sync, "secret_password_lookup_sync") &&
                           library.Find(a.password_clear_sync, "secret_password_clear_sync") &&
                           library.Find(a.password_free, "secret_password_free") &&
                           library.Find(a.cancellable_new, "g_cancellable_new") &&
                           library.Find(a.cancellable_cancel, "g_cancellable_cancel") &&
                           library.Find(a.object_unref, "g_object_unref") &&
                           library.Find(a.error_free, "g_error_free");
        if (!found) {
            a.error = "libsecret could not be loaded (" + library.Error() + ")";
            Log::Warning("No secret service: " + a.error +
                         "; credentials go to the protected file");
        }
        return a;
    }();
    return api;
}

// The schema name and the "name" attribute select the entries, so changing either would make
// secrets saved earlier impossible to find. The entry with a null name ends the attribute list.
const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.doublane.Credential",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Cancels a secret-service call that does not answer in time (a hung service or a prompt that
// no one can see), so the game never freezes on it.
class CallDeadline {
public:
    // The helper thread sleeps until done_ is set or the time is up. With 5000 ms, an answer after
    // 200 ms lets the destructor wake it at once, while silence leads to a cancel that makes the
    // blocked call return with an error.
    CallDeadline(int milliseconds) : cancellable_(Secret().cancellable_new()) {
        thread_ = std::thread([this, milliseconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_cv_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [this] { return done_; }))
                Secret().cancellable_cancel(cancellable_);
        });
    }
    // The flag is set under the mutex so that the waiting thread cannot miss it, and the join
    // comes before the unref because that thread may still be cancelling the object.
    ~CallDeadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
        Secret().object_unref(cancellable_);
    }
    GCancellable* Cancellable() const { return cancellable_; }

private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// Takes ownership of error and frees it after copying the message; a null error gives "unknown
// error".
std::string TakeError(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) Secret().error_free(error);
    return text;
}

bool ForcedByEnvironment() {
    const char* value = std::getenv("DOUBLANE_CREDENTIALS");
    return value && std::strcmp(value, "file") == 0;
}

}  // namespace

CredentialStore::CredentialStore(std::string dataDir, bool forceFile)
    : dataDir_(std::move(dataDir)), forceFile_(forceFile || ForcedByEnvironment()) {}

CredentialStore::~CredentialStore() {
    if (current == this) current = nullptr;
}

// The two flags are tested first, so a store forced to its file does not load libsecret.
bool CredentialStore::ServiceUsable() const {
    return !forceFile_ && !serviceFailed_ && Secret().error.empty();
}

CredentialStore::Backend CredentialStore::ActiveBackend() const {
    return ServiceUsable() ? Backend::SecretService : Backend::File;
}

std::string CredentialStore::FilePath() const {
    // No folder (no home at all): no file, rather than one in the current folder.
    return dataDir_.empty() ? std::string() : (fs::path(dataDir_) / kFileName).string();
}

bool CredentialStore::KeepsPasswords() const {
    return true;
}

// ---- operations ---------------------------------------------------------------------------

bool CredentialStore::Save(const std::string& name, const std::string& secret) {
    if (ServiceUsable()) {
        CallDeadline deadline(serviceTimeoutMs_);
        GError* error = nullptr;
        const std::string label = "Doublane " + name;
        const gboolean stored = Secret().password_store_sync(
            Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
            deadline.Cancellable(), &error, "name", name.c_str(), nullptr);
        if (stored) {
            // A copy left in the file from a session without the service must not outlive this.
            json secrets = CredentialFile::Read(FilePath());
            // erase() returns how many entries went, so the file is rewritten only when it held a
            // copy.
            if (secrets.erase(name) != 0) CredentialFile::Write(dataDir_, FilePath(), secrets);
            return true;
        }
        serviceFailed_ = true;
        Log::Warning("Secret service did not store credential \"" + name + "\" (" +
                     TakeError(error) + "); using the protected file " + FilePath());
    }
    // With no data folder the path is empty: Read() gives an empty object, Write() refuses the
    // empty folder, and Save() returns false.
    json secrets = CredentialFile::Read(FilePath());
    secrets[name] = secret;
    return CredentialFile::Write(dataDir_, FilePath(), secrets);
}

std::optional<std::string> CredentialStore::Load(const std::string& name) {
    if (ServiceUsable()) {
        CallDeadline deadline(serviceTimeoutMs_);
        GError* error = nullptr;
        // Null has two meanings here: with error set the service failed, without it no entry has
        // that name.
        gchar* found = Secret().password_lookup_sync(Schema(), deadline.Cancellable(), &error,
                                                     "name", name.c_str(), nullptr);
        if (found) {
            std::string secret(found);
            // The text belongs to libsecret, so it is copied first and released with libsecret's
            // own function.
            Secret().password_free(found);
            return secret;
        }
        if (error) {
            serviceFailed_ = true;
            Log::Warning("Secret service did not answer for credential \"" + name + "\" (" +
                         TakeError(error) + "); using the protected file " + FilePath());
        }
    }
    // Also reached when the service answered "not found": the secret may have been saved to the
    // file in a session that had no service.
    const json secrets = CredentialFile::Read(FilePath());
    const auto it = secrets.find(name);
    if (it == secrets.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool CredentialStore::Erase(const std::string& name) {
    bool ok = true;
    if (ServiceUsable()) {
        CallDeadline deadline(serviceTimeoutMs_);
        GError* error = nullptr;
        // The result is ignored because false can also mean that no entry matched; error is what
        // tells of a failure.
        Secret().password_clear_sync(Schema(), deadline.Cancellable(), &error, "name", name.c_str(),
                                     nullptr);
        if (error) {
            serviceFailed_ = true;
            ok = false;  // whatever the service holds may still be there
            Log::Warning("Secret service did not erase credential \"" + name + "\" (" +
                         TakeError(error) + ")");
        }
    }
    json secrets = CredentialFile::Read(FilePath());
    // Write() stands before ok so that it runs even when the service part failed; with ok on the
    // left, && would skip it and the secret would stay in the file.
    if (secrets.erase(name) != 0) ok = CredentialFile::Write(dataDir_, FilePath(), secrets) && ok;
    return ok;
}

CredentialStore& CredentialStore::Current() {
    // Built on the first call even when another store is set; the constructor only keeps its
    // settings and does not load libsecret.
    static CredentialStore defaultStore(KeyValueStore::DefaultDataDir());
    return current ? *current : defaultStore;
}

void CredentialStore::SetCurrent(CredentialStore* store) {
    current = store;
}

}  // namespace dl
