#pragma once
// Keeps a few secret texts by name in the secret service, or in a 0600 file where none answers.

#include <optional>
#include <string>

namespace dl {

// Secrets go to the secret service (libsecret, schema "org.doublane.Credential", attribute "name").
// When no secret service answers, or the file backend is forced (constructor flag or
// DOUBLANE_CREDENTIALS=file), they go to "credentials.json" in the data folder, mode 0600 —
// never into the key-value store. Secrets are never written to the log. libsecret is loaded by
// the first call that needs it; a system without it uses the file.
class CredentialStore {
public:
    enum class Backend { SecretService, File };

    static constexpr const char* kFileName = "credentials.json";

    explicit CredentialStore(std::string dataDir, bool forceFile = false);
    ~CredentialStore();  // stops being Current()
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    bool Save(const std::string& name, const std::string& secret);
    std::optional<std::string> Load(const std::string& name);
    bool Erase(const std::string& name);  // true when nothing is left under that name

    // False where no password may be kept (the browser build, whose store is the page's file
    // folder): there a login is remembered by its session token.
    bool KeepsPasswords() const;

    // The backend the next call uses: SecretService until a call finds none answering.
    Backend ActiveBackend() const;
    std::string FilePath() const;

    // Upper bound for one secret-service call; a call that takes longer counts as no answer.
    void SetServiceTimeoutMs(int milliseconds) { serviceTimeoutMs_ = milliseconds; }

    // Class-wide store for game code; until the runtime sets one, a store in
    // KeyValueStore::DefaultDataDir() (secret service first, like any other).
    static CredentialStore& Current();
    static void SetCurrent(CredentialStore* store);

private:
    bool ServiceUsable() const;  // loads libsecret when first asked

    std::string dataDir_;
    bool forceFile_ = false;
    // Set once the service did not answer; the file is used from then on.
    bool serviceFailed_ = false;
    int serviceTimeoutMs_ = 5000;
};

}  // namespace dl
